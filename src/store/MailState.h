#pragma once
// How a mail's state shows in its list row: the eight marks, the reply-state symbols, the text
// of the mark column and the row's icon, all derived from the mail flags word, the reply state
// and the mark that the file name codes.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/MailRecords.h"

namespace store {

// Mail flags word bits besides the parser's (common/MailRecords.h) and the file-name digits
// (common/MailItem.h).
inline constexpr uint32_t kFlagOtherStoreTrashRow = 0x400; // trash row of the other program's store
inline constexpr uint32_t kFlagOwnAddressInTo = 0x2000;
inline constexpr uint32_t kFlagOwnAddressInCc = 0x4000;
inline constexpr uint32_t kFlagDraftItem = 0x10000;      // trash row of a deleted draft or template
inline constexpr uint32_t kFlagPendingItem = 0x20000;    // trash row of a deleted pending item
inline constexpr uint32_t kFlagGroupListItem = 0x100000; // trash row of a deleted group list
inline constexpr uint32_t kFlagAddressItem = 0x200000;   // trash row of a deleted address entry
inline constexpr uint32_t kFlagSentItem = 0x400000;      // trash row of a deleted sent item
// The item-origin bits: a trash row with one of them holds a deleted item, not a mail.
inline constexpr uint32_t kItemOriginMask = 0x730000;

// One of the eight list marks: its symbol and its text colour (COLORREF 0x00BBGGRR).
struct Mark {
    const char* symbol;
    uint32_t color;
};

// Mark 1-8; the empty mark {"", 0} for any other number.
const Mark& MarkSymbol(int mark);
// 1-8 for one of the eight symbols, else 0.
int MarkIndexFromSymbol(std::string_view text);

// "→" 1, "⇒" 2, "↑" 3, "↓" 4, "⇔" 5, anything else 0.
int ReplyStateFromSymbol(std::string_view text);

// The symbol of a reply state and the row icon it gives (-1: the flags decide the icon).
struct ReplyStateLook {
    const char* symbol;
    int icon;
};
ReplyStateLook ReplyStateSymbol(int replyState);

// The reply state a sent answer gives the mail it answers, by the send item's kind: 1 -> 1,
// 2 -> 2, 3 -> 3, 9 -> 4, 10 -> 5, 5 -> 6, any other kind 0.
int ReplyStateFromSendKind(int sendKind);

// The mark column of a mail row: the mark's symbol for marks 1-8, else the first of "○" (own
// address in Cc), "◎" (in To), "▽" (receipt asked), "∨" (low priority), "∧" (high priority)
// that applies; empty when none does.
std::string BuildMarkColumnText(const common::CMailHeader& header);

// The row icon of a mail. `signedIcon`: signed mails get their own icon when read (the
// certificate viewer is there to show the signer).
int MailIconIndex(const common::CMailHeader& header, bool signedIcon = true);

// True when a trash row's flags have none of the item-origin bits: the row holds a mail.
inline bool HasNoMoveFlags(uint32_t flags) {
    return (flags & kItemOriginMask) == 0;
}

// True when the file's name (or path) ends in the flag field ("_" and eight digits before a
// four-character extension) and its third digit is "1": the mail text is stored sealed. Every
// sealed file the program writes is named so; a name without the field is never sealed.
bool IsMailFileScrambled(std::string_view path);

} // namespace store
