// velm-tool set-flags: one mail's coded state changed through its file name, as the main window
// changes it.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "Commands.h"
#include "common/MailItem.h"
#include "common/MailRecords.h"
#include "common/PathUtil.h"
#include "store/MailFlagsUpdate.h"

namespace tool {

namespace {

// A whole argument as an unsigned 32-bit number, decimal or "0x" hexadecimal.
std::optional<uint32_t> ParseNumber(const std::string& text) {
    // The "0x" prefix is stripped only when at least one character follows it, so "0x" alone stays
    // base 10 and fails at the 'x'. For example, "0x1000" gives 4096 and "4096" gives the same.
    std::string_view digits = text;
    int base = 10;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
        base = 16;
    }
    uint32_t value = 0;
    // A value too large for 32 bits returns result_out_of_range. For an unsigned target, a sign
    // character is not accepted, so "-1" and "+1" are refused.
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    // The whole argument must be digits: "12z" parses "12" but leaves `end` short of the end, so
    // it is refused. Empty text is refused as well.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

// Exit code 2 marks a bad command line, while 1 is kept for a missing file or a failed rename.
int Usage(const char* problem) {
    std::fprintf(stderr, "%s\nusage: velm-tool set-flags FILE MASK VALUE\n", problem);
    return 2;
}

int RunSetFlags(const Arguments& args) {
    if (args.size() != 3)
        return Usage("three arguments expected");
    const std::optional<uint32_t> mask = ParseNumber(args[1]);
    const std::optional<uint32_t> value = ParseNumber(args[2]);
    if (!mask || !value)
        return Usage("MASK and VALUE are decimal or 0x-hexadecimal numbers");
    // The mark and reply-state branches below apply only when MASK is exactly one of those
    // constants. A MASK combining them with other bits is merged into the flags word like any
    // other bit.
    if (*mask == 0 || (*mask & ~common::kAllFlagDigits) != 0)
        return Usage("MASK takes only the flag digit bits 0x1 0x1000 0x8000 0x8 0x4000000 0x40000 0x20 0x10");
    if (*mask == common::kDigitMark && *value > 8)
        return Usage("a mark is 0 to 8");
    if (*mask == common::kDigitReplyState && *value > 6)
        return Usage("a reply state is 0 to 6");

    const std::string& file = args[0];
    std::error_code ec;
    // The error_code overload keeps a missing or unreadable path from throwing, so it simply ends
    // with exit 1.
    if (!std::filesystem::is_regular_file(file, ec)) {
        std::fprintf(stderr, "no mail file %s\n", file.c_str());
        return 1;
    }

    common::CMailHeader header;
    header.filePath = file;
    // The current state is read from the file name alone, not from the mail's contents, so it must
    // be decoded before any part is changed.
    header.flags = common::DecodeMailFileNameFlags(common::GetFileNameOfPath(file), 0, header.replyState,
                                                   header.mark, false);
    if (*mask == common::kDigitMark)
        header.mark = static_cast<int>(*value);
    else if (*mask == common::kDigitReplyState)
        header.replyState = static_cast<int>(*value);
    else
        header.flags = (header.flags & ~*mask) | (*value & *mask);

    // The expected name is computed before the rename so that an unchanged path can be told apart
    // from a change that was never needed.
    const std::string wantedName = common::SetMailFileNameFlags(common::GetFileNameOfPath(file), header.flags,
                                                                header.replyState, header.mark, *mask);
    store::RenameMailFileFlags(header, nullptr, -1, *mask, store::MailFlagsContext{});
    // A rename that failed leaves the header's path as it was although the name had to change.
    if (header.filePath == file && wantedName != common::GetFileNameOfPath(file)) {
        std::fprintf(stderr, "cannot rename %s\n", file.c_str());
        return 1;
    }
    // The printed path is the header's path after the rename, so a caller can follow the file to
    // its new name.
    std::printf("%s\n", header.filePath.c_str());
    return 0;
}

const Command kSetFlags{"set-flags",
                        "set-flags FILE MASK VALUE      change a mail's flag digits (MASK 0x8: mark 0-8, "
                        "0x1000: reply state 0-6, else flags-word bits); prints the new path",
                        RunSetFlags};

} // namespace
} // namespace tool
