// The mail parser on arbitrary bytes in every mode family, with its text and its parts kept in
// memory, so nothing is written: no crash, every part under a plain name directly in the parts'
// folder, valid UTF-8 in the header record and in a plain-text result.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/MailRecords.h"
#include "common/TextUtil.h"
#include "parser/LoadMailMode.h"
#include "parser/MailParser.h"
#include "parser/PartMemory.h"

namespace fs = std::filesystem;

namespace {

// Only names paths: nothing is made there.
const fs::path kPartFolder = "/velm-fuzz/Attf/p-memory";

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

void RequirePlainPartPath(const std::string& path) {
    const fs::path part(path);
    const std::string name = part.filename().string();
    if (part.parent_path() != kPartFolder || name.empty() || name == "." || name == ".." || name[0] == '.' ||
        name[0] == '-') {
        std::fprintf(stderr, "part outside or badly named: %s\n", path.c_str());
        std::abort();
    }
}

constexpr int kModes[] = {0x20, 0x60, 0x80, 0x1B, 0x2020, 0x28, 0x84, 0x280, 0x8020, 0x4880, 0x2A};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const int mode = kModes[data[0] % (sizeof kModes / sizeof kModes[0])];
    std::string_view mail(reinterpret_cast<const char*>(data) + 1, size - 1);
    parser::PartMemory parts(kPartFolder);
    std::string text;
    parser::MailParseRequest request;
    request.mode = mode;
    request.mailPath = "/velm-fuzz/mail.eml";
    request.textOut = &text;
    request.parts = &parts;
    common::CMailHeader header;
    common::CParsedMail parsed;
    parser::LoadMailText(request, mail, header, parsed);

    for (const std::string* field :
         {&header.subject, &header.fromAddress, &header.fromName, &header.toLine, &header.ccLine,
          &header.replyTo, &header.receivedLines, &header.messageId})
        RequireValidUtf8(*field, "header field");
    if (mode == 0x20 || mode == 0x2020 || mode == 0x8020)
        RequireValidUtf8(text, "text");
    for (const auto& [path, bytes] : parts.parts())
        RequirePlainPartPath(path);
    for (const common::SubHeader& part : parsed.parts) {
        if (!part.savedPath.empty())
            RequirePlainPartPath(part.savedPath);
    }
    return 0;
}
