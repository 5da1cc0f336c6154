// The mail parser on arbitrary bytes in every mode family: no crash, no file outside the
// parse's attachment folder, valid UTF-8 in the header record and in a plain-text result.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

#include "common/MailRecords.h"
#include "common/TextUtil.h"
#include "parser/LoadMailMode.h"
#include "parser/MailParser.h"

namespace fs = std::filesystem;

namespace {

const fs::path& WorkFolder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "velm-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return fs::path(pattern);
    }();
    return folder;
}

void RequireValidUtf8(std::string_view text, const char* what) {
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t length = common::Utf8CharLengthAt(text, pos);
        if (length == 0) {
            std::fprintf(stderr, "%s: invalid UTF-8 at byte %zu\n", what, pos);
            std::abort();
        }
        pos += length;
    }
}

constexpr int kModes[] = {0x20, 0x60, 0x80, 0x1B, 0x2020, 0x28, 0x84, 0x280, 0x8020, 0x4880, 0x2A};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const int mode = kModes[data[0] % (sizeof kModes / sizeof kModes[0])];
    std::string_view mail(reinterpret_cast<const char*>(data) + 1, size - 1);
    const fs::path& work = WorkFolder();
    const fs::path attf = work / "Attf";
    parser::MailParseRequest request;
    request.mode = mode;
    request.mailPath = (work / "mail.eml").string();
    request.textPath = (work / "Temp.txt").string();
    request.attfPath = attf.string();
    common::CMailHeader header;
    common::CParsedMail parsed;
    parser::LoadMailText(request, mail, header, parsed);

    for (const std::string* field :
         {&header.subject, &header.fromAddress, &header.fromName, &header.toLine, &header.ccLine,
          &header.replyTo, &header.receivedLines, &header.messageId})
        RequireValidUtf8(*field, "header field");
    std::error_code ec;
    if (mode == 0x20 || mode == 0x2020 || mode == 0x8020) {
        std::string text;
        if (std::FILE* file = std::fopen(request.textPath.c_str(), "rb")) {
            char buffer[65536];
            std::size_t got;
            while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
                text.append(buffer, got);
            std::fclose(file);
        }
        RequireValidUtf8(text, "text file");
    }
    // Every file the parse wrote lies in one folder directly under the attachment folder.
    for (auto it = fs::recursive_directory_iterator(attf, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it.depth() > 1 || (it.depth() == 0 && !it->is_directory()) ||
            (it.depth() == 1 && it->is_directory())) {
            std::fprintf(stderr, "unexpected entry %s\n", it->path().c_str());
            std::abort();
        }
    }
    for (const common::SubHeader& part : parsed.parts) {
        if (!part.savedPath.empty() && fs::path(part.savedPath).parent_path().parent_path() != attf) {
            std::fprintf(stderr, "saved outside: %s\n", part.savedPath.c_str());
            std::abort();
        }
    }
    fs::remove_all(attf, ec);
    return 0;
}
