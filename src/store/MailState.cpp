/*
 * Maps a mail's mark number, reply state and flags word to what its list row shows: the mark
 * symbol and colour, the reply symbol and icon, the mark column text and the row icon. The two
 * tables below are read by index through the mark and reply-state functions. The column and icon
 * functions test flag bits in a fixed order, so the first bit that matches decides.
 */
#include "store/MailState.h"

#include <array>

#include "common/MailItem.h"

namespace store {

namespace {

// Marks 1-8 sit at indices 0-7; the ninth entry is the empty mark that MarkSymbol returns for any
// number out of range.
constexpr std::array<Mark, 9> kMarks = {{
    {"★", 0x0084FF},
    {"▲", 0x800000},
    {"＃", 0x008000},
    {"》", 0xFF0000},
    {"￥", 0x434284},
    {"＠", 0x808080},
    {"♪", 0x008080},
    {"℡", 0x800080},
    {"", 0},
}};

// Indexed by reply state; index 0 is empty, so ReplyStateFromSymbol starts its search at 1 and an
// empty text gives 0.
constexpr std::array<const char*, 6> kReplySymbols = {"", "→", "⇒", "↑", "↓", "⇔"};

} // namespace

const Mark& MarkSymbol(int mark) {
    // Marks 0, 9 and -1 all land on kMarks[8]; mark 3 gives kMarks[2], "＃".
    if (mark < 1 || mark > 8)
        return kMarks[8];
    return kMarks[static_cast<size_t>(mark - 1)];
}

int MarkIndexFromSymbol(std::string_view text) {
    // Only the first eight entries are compared, so an empty text never matches the empty mark and
    // gives 0.
    for (int i = 0; i < 8; ++i) {
        if (text == kMarks[static_cast<size_t>(i)].symbol)
            return i + 1;
    }
    return 0;
}

int ReplyStateFromSymbol(std::string_view text) {
    for (size_t i = 1; i < kReplySymbols.size(); ++i) {
        if (text == kReplySymbols[i])
            return static_cast<int>(i);
    }
    return 0;
}

ReplyStateLook ReplyStateSymbol(int replyState) {
    switch (replyState) {
    case 1:
        return {"→", 12};
    case 2:
        return {"⇒", 13};
    case 3:
        return {"↑", 14};
    case 4:
        return {"↓", 22};
    case 5:
        return {"⇔", 23};
    // State 6 shows no symbol but fixes icon 0, while an unknown state gives icon -1 so the flags
    // choose the icon.
    case 6:
        return {"", 0};
    default:
        return {"", -1};
    }
}

int ReplyStateFromSendKind(int sendKind) {
    switch (sendKind) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 3:
        return 3;
    case 9:
        return 4;
    case 10:
        return 5;
    case 5:
        return 6;
    default:
        return 0;
    }
}

std::string BuildMarkColumnText(const common::CMailHeader& header) {
    // A mark 1-8 wins over every flag; with mark 0 and both own-address bits set the text is "○",
    // because Cc is tested before To.
    if (header.mark >= 1 && header.mark <= 8)
        return MarkSymbol(header.mark).symbol;
    uint32_t flags = header.flags;
    if (flags & kFlagOwnAddressInCc)
        return "○";
    if (flags & kFlagOwnAddressInTo)
        return "◎";
    if (flags & common::kHeaderReceiptRequested)
        return "▽";
    if (flags & common::kHeaderLowPriority)
        return "∨";
    if (flags & common::kHeaderHighPriority)
        return "∧";
    return {};
}

int MailIconIndex(const common::CMailHeader& header, bool signedIcon) {
    uint32_t flags = header.flags;
    // The trash-row and encrypted bits come before the read state; a read mail prefers the signed
    // icon, then attachment, then HTML, while an unread one tests HTML before attachment.
    if (flags & kFlagOtherStoreTrashRow)
        return 26;
    if (flags & common::kHeaderEncrypted)
        return 35;
    if (flags & common::kMailFlagRead) {
        if (signedIcon && (flags & common::kHeaderSigned))
            return 33;
        if (flags & common::kHeaderHasAttachment)
            return 2;
        if (flags & common::kHeaderHasHtml)
            return 3;
        return 0;
    }
    if (flags & common::kHeaderHasHtml)
        return 4;
    if (flags & common::kHeaderHasAttachment)
        return 1;
    return 5;
}

bool IsMailFileScrambled(std::string_view path) {
    // The reply state and mark are not used here; only the scrambled bit of the returned flags
    // counts.
    int replyState = 0, mark = 0;
    return (common::DecodeMailFileNameFlags(path, 0, replyState, mark, false) & common::kMailFlagScrambled) !=
           0;
}

} // namespace store
