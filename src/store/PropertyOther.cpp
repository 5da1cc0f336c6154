/*
 * Builds the plain text of the states page of a received mail from MailStateFacts. It writes
 * titled blocks for storage, backup, reply, mark and read state, then one note for each parser bit
 * that is set. ReplyStateLine and the MailState symbol tables supply the reply and mark wording.
 */
#include "store/PropertyOther.h"

#include "common/MailItem.h"
#include "common/MailRecords.h"
#include "store/MailState.h"

namespace store {

namespace {

// Reply states 1 to 5 have a line; 0 and any other value give nullptr, which the builder shows as
// not replied.
const char* ReplyStateLine(int replyState) {
    switch (replyState) {
    case 1:
        return "返信しました。\r\n";
    case 2:
        return "全員へ返信しました。\r\n";
    case 3:
        return "転送しました。\r\n";
    case 4:
        return "回送しました。\r\n";
    case 5:
        return "自動回送しました。\r\n";
    default:
        return nullptr;
    }
}

} // namespace

std::string BuildOtherText(const MailStateFacts& facts) {
    std::string text = "暗号化\r\n";
    text += facts.scrambled ? "     暗号化されて保存しています。\r\n" : "     暗号化されていません。\r\n";
    // The backup block is left out for the backup list, where the flag says nothing.
    if (!facts.inBackupList) {
        text += "バックアップ\r\n";
        text += (facts.flags & common::kMailFlagBackedUp) ? "     バックアップされました。\r\n"
                                                          : "     バックアップされていません。\r\n";
    }
    text += "返信\r\n";
    if (const char* line = ReplyStateLine(facts.replyState))
        text += std::string("     [") + ReplyStateSymbol(facts.replyState).symbol + "]" + line;
    else
        text += "     返信していません。\r\n";
    text += "マーク\r\n";
    const Mark& mark = MarkSymbol(facts.mark);
    // An empty symbol text is shown as no mark.
    if (*mark.symbol)
        text += std::string("     ") + mark.symbol + " が付加されています。\r\n";
    else
        text += "     マークは付加されていません。\r\n";
    text += "未既読\r\n";
    text += (facts.flags & common::kMailFlagRead) ? "     既読です。\r\n" : "     未読です。\r\n";
    // Each of these notes is preceded by a blank line and appears only when its bit is set in the
    // flags word.
    if (facts.flags & kFlagOwnAddressInTo)
        text += "\r\n宛先に自分が指定されています。\r\n";
    if (facts.flags & kFlagOwnAddressInCc)
        text += "\r\nCCに自分が指定されています。\r\n";
    if (facts.flags & common::kHeaderAllAscii)
        text += "\r\n英語メールです。\r\n";
    if (facts.flags & common::kHeaderHasHtml)
        text += "\r\nHTMLメールです。\r\n";
    return text;
}

} // namespace store
