// The settings files ("IniFile.txt" with the accounts, keyword rules and junk-mail words, and
// "IniFilev.txt") from outside: no fault, and the settings written again. The same bytes serve as
// both files.

#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "common/AppSettings.h"
#include "common/SecretBox.h"
#include "common/SettingsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& folder = fuzzcheck::Scratch();
    static const common::SecretBox box(folder);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzzcheck::WriteBytes(common::GetSettingsFilePath(0, folder), bytes);
    fuzzcheck::WriteBytes(common::GetSettingsFilePath(1, folder), bytes);
    common::AppSettings settings;
    common::LoadSettings(folder, settings, box);
    for (const common::CMailAccount& account : settings.accounts)
        fuzzcheck::RequireValidUtf8(account.identName, "account name");
    common::FormatIniFile(settings, box, true, "fuzz");
    common::FormatIniFilev(settings);
    return 0;
}
