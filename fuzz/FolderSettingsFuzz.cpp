// A list's settings file ("custom.txt": colours, columns, sorting rules, forwarding and its FTP
// block) from outside: no fault, the colours in range, and the settings written again.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FuzzCheck.h"
#include "common/SecretBox.h"
#include "store/FolderSettings.h"

namespace {

void RequireColor(const store::FolderColor& color) {
    for (int part : {color.red, color.green, color.blue})
        if (part < 0 || part > 255)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const common::SecretBox box(fuzzcheck::Scratch());
    const std::filesystem::path file = fuzzcheck::Scratch() / store::kFolderSettingsFileName;
    fuzzcheck::WriteBytes(file, std::string_view(reinterpret_cast<const char*>(data), size));
    store::FolderSettings settings;
    if (!store::LoadFolderSettings(file, settings, box))
        std::abort();
    RequireColor(settings.backColor);
    RequireColor(settings.textColor);
    fuzzcheck::RequireValidUtf8(settings.replyServer, "Server");
    store::FormatFolderSettings(settings, box);
    return 0;
}
