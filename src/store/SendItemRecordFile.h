#pragma once
// The send-item record file: one "Key: value" line per filled field of a SendItemRecord (drafts,
// templates, pending items, notes of sent mails, broadcast bodies) and the item folder beside it
// with the body "Mail.txt" and the item's own copies of attachments, inline images and the
// redirected mail. The file is CP932 with CR-LF line ends.

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

#include "common/MailRecords.h"

namespace store {

// What the reader and writer need from their caller.
struct SendItemFileEnv {
    std::filesystem::path mailRoot;   // paths below it are stored relative to it
    std::filesystem::path dataFolder; // drive-letter paths map below its mount; empty: the mail root's parent
    // The local time the writer stamps; empty: the clock.
    std::function<std::tm()> now;
    // The body file could not be written: asked with "<path> の書き込みに失敗しました、再試行しますか?";
    // true tries again. Empty: no retry.
    std::function<bool(const std::string& question)> askRetry;
    // The text of a redirected mail for an item without a body: the body text, and `hasHtml` set
    // when the mail has an HTML part. Empty: the body stays empty.
    std::function<std::string(const std::string& mailPath, bool& hasHtml)> loadRedirectedText;
};

// The kind letter of an item kind (the "Reply: " value): 1 R, 2 A, 3 T, 4 N, 5 S, 9 F, 10 U, 11 I,
// any other X.
char SendItemKindLetter(int kind);

// The list a record file belongs to by its folder: "Ysnd" 1033, "Resv" 1038, "Send" 1034, else 0.
int SendItemListIdOfPath(const std::filesystem::path& recordPath);

// The first free name "<folder>/<prefix>NNNNNN.txt" (six digits from 0).
std::string MakeSendItemRecordPath(const std::filesystem::path& folder, const std::string& prefix);

// Writes `record` to `recordPath` for list `listId` (1033 drafts keep the user's attachment paths
// and HTML images; other lists copy them into the item folder). `sourceRecordPath` is the record
// the item was edited from (a new item passes `recordPath` again). Stamps the record's date, and
// sets its text-file path and (for HTML images) its body. True when the record and its body file
// were written.
bool WriteSendItemRecord(const std::string& sourceRecordPath, const std::string& recordPath,
                         common::SendItemRecord& record, int listId, const SendItemFileEnv& env);

// Fills `record` from the file; a file that cannot be opened leaves the record untouched. A path
// the file names for an attachment, the body, the redirected or referred mail or the start file
// is kept only inside the item folder or the mail root; a draft's own attachment paths excepted,
// and an absolute attachment path whose file is gone, kept as written so the send asks about it.
void ReadSendItemRecord(const std::string& recordPath, common::SendItemRecord& record,
                        const SendItemFileEnv& env);

// The text of a record or body file: CP932, or UTF-8 after a byte-order mark when the text held a
// character CP932 lacks (so nothing the user wrote is lost).
std::string EncodeSendItemText(const std::string& utf8);
std::string DecodeSendItemText(std::string_view bytes);

} // namespace store
