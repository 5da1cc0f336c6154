/*
 * Turns a stored send-item record into a complete mail file inside a folder, built the same way as
 * a mail about to be sent. ExportItemFile reads the record and rebuilds it with RecordForSending.
 * It then builds and formats the outgoing message and writes header plus body to a hidden
 * temporary file that is forced to disk. ReadsBackWhole checks that file before it is moved under
 * its final name without replacing anything. Every failure leaves a reason in the result's error,
 * and the temporary file is removed on each failure after it was created.
 */
#include "compose/ItemExport.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "common/AtomicFile.h"
#include "common/DataFolder.h"
#include "common/MailItem.h"
#include "common/MailRecords.h"
#include "common/TextUtil.h"
#include "compose/OutgoingMail.h"
#include "compose/SendItemCollect.h"
#include "parser/LoadMailMode.h"
#include "parser/MailParser.h"
#include "platform/FileDescriptor.h"
#include "platform/FileMove.h"
#include "store/AccountResolve.h"
#include "store/FolderTable.h"
#include "store/MailTransfer.h"
#include "store/SendItemRecordFile.h"

namespace compose {

namespace fs = std::filesystem;

namespace {

// Compares against the exact lines PriorityLine gives for High and Low; any other text, including
// an empty line, counts as Normal.
Importance ImportanceOf(const std::string& priorityLine) {
    if (priorityLine == PriorityLine(Importance::High))
        return Importance::High;
    if (priorityLine == PriorityLine(Importance::Low))
        return Importance::Low;
    return Importance::Normal;
}

// The record as the compose window would hold it when its send operation runs.
common::SendItemRecord RecordForSending(const common::SendItemRecord& stored, const std::string& recordPath,
                                        const common::AccountTable& accounts) {
    // Every stored field goes back into compose fields so that CollectSendItem resolves the
    // account and rebuilds the record along the same path the compose window uses.
    ComposeFields fields;
    fields.from = stored.from;
    fields.replyTo = stored.replyTo;
    fields.accountName = stored.server;
    fields.to = stored.to;
    fields.cc = stored.cc;
    fields.bcc = stored.bcc;
    fields.subject = stored.subject;
    fields.attachments = stored.attachments;
    fields.body = stored.body;
    fields.importance = ImportanceOf(stored.priority);
    fields.forward = stored.forward;
    fields.inReplyTo = stored.inReplyTo;
    fields.references = stored.references;
    fields.mode = stored.replyKind;
    fields.listId = stored.listId;
    fields.flagWord = stored.flagWord;
    // A body that is an HTML document goes as an HTML mail, its images from the item's folder.
    fields.html = stored.htmlFlag != 0 || common::IsHtmlDocument(stored.body);
    // The item folder is the record path without its extension, e.g. "x/42.ext" gives "x/42".
    fields.itemFolder = fs::path(recordPath).replace_extension();
    common::SendItemRecord record = CollectSendItem(fields, accounts).record;
    // The defaults below come from the account CollectSendItem chose, so missing sender details
    // fall back to that account's settings.
    const common::CMailAccount& account = accounts[static_cast<std::size_t>(record.accountIndex)];
    // From counts as empty when it holds only spaces; reply-to and the envelope sender only when
    // they are truly empty.
    if (common::TrimSpaces(record.from).empty())
        record.from = common::FormatDisplayAddress(account.senderName, account.senderAddress);
    if (record.replyTo.empty())
        record.replyTo = account.replyAddress;
    if (record.mailFrom.empty())
        record.mailFrom = account.senderAddress;
    return record;
}

// Writes `bytes` into a new hidden file of `folder`, forced to disk; its path, or empty.
fs::path WriteTemporary(const fs::path& folder, const std::string& bytes, std::string& error) {
    // mkostemp rewrites the trailing XXXXXX of `pattern` in place, so afterwards `pattern` is the
    // created file's path; the leading dot hides it, and O_CLOEXEC keeps the descriptor out of
    // child processes.
    std::string pattern = (folder / ".export-XXXXXX").string();
    platform::FileDescriptor out(::mkostemp(pattern.data(), O_CLOEXEC));
    if (out.get() < 0) {
        error = std::strerror(errno);
        return {};
    }
    const bool written = platform::WriteAll(out.get(), bytes) && ::fsync(out.get()) == 0;
    // errno is saved before Close can overwrite it; the message then uses Close's errno only when
    // writing and fsync succeeded.
    const int writeError = errno;
    if (!out.Close() || !written) {
        error = std::strerror(written ? errno : writeError);
        std::error_code ec;
        // `pattern` names the real file now, so the partial file is removed; a failed removal is
        // ignored through `ec`.
        fs::remove(pattern, ec);
        return {};
    }
    return pattern;
}

// The written file holds the whole mail and its header reads back as the one that was built.
bool ReadsBackWhole(const fs::path& file, const std::string& bytes, const std::string& messageId) {
    const std::optional<std::string> back = common::ReadFileBytes(file);
    if (!back || *back != bytes)
        return false;
    parser::MailParseRequest request;
    request.mode = parser::LMF_HEADERONLY;
    request.mailPath = file.string();
    common::CMailHeader header;
    // Only the header is parsed; an empty expected id leaves the byte comparison as the whole
    // check, and a substring match lets the parsed value carry characters around the id.
    parser::LoadMailFile(request, header);
    return messageId.empty() || header.messageId.find(messageId) != std::string::npos;
}

std::string NumberedName(int number) {
    char name[32];
    // %02d is a minimum width: 7 gives "07_00000000.eml", 123 gives "123_00000000.eml".
    std::snprintf(name, sizeof name, "%02d_00000000.eml", number);
    return name;
}

} // namespace

store::ItemMailFile ExportItemFile(const std::string& recordPath, const fs::path& folder, int startNumber,
                                   const ItemExportContext& context) {
    store::ItemMailFile result;
    std::error_code ec;
    // A missing path and a failed status check both give false here.
    if (!fs::is_regular_file(recordPath, ec)) {
        result.error = "アイテムを読み込めませんでした\n" + recordPath;
        return result;
    }
    store::SendItemFileEnv env;
    env.mailRoot = common::MailRoot(context.dataFolder);
    env.dataFolder = context.dataFolder;
    common::SendItemRecord stored;
    stored.recordPath = recordPath;
    store::ReadSendItemRecord(recordPath, stored, env);
    common::SendItemRecord record = RecordForSending(stored, recordPath, context.settings.accounts);

    OutgoingMail mail = BuildOutgoingMail(
        record, MakeOutgoingMailSettings(context.settings, context.dataFolder, context.secrets));
    if (!mail.message) {
        result.error = mail.errorText;
        return result;
    }
    if (!mail.message->FormatMessage()) {
        result.error = mail.message->m_errorText;
        return result;
    }
    const std::string bytes = mail.message->m_header + mail.message->m_body;
    // WriteTemporary fills result.error itself, so an empty path only needs to return.
    const fs::path temporary = WriteTemporary(folder, bytes, result.error);
    if (temporary.empty())
        return result;
    if (!ReadsBackWhole(temporary, bytes, mail.message->m_messageId)) {
        fs::remove(temporary, ec);
        result.error = "書き出したメールを読み戻せませんでした\n" + folder.string();
        return result;
    }
    // The name is taken only while it is free, so no file of the folder is ever replaced.
    for (int attempt = 0; attempt < 10000; ++attempt) {
        const fs::path target = startNumber > 0
                                    ? folder / NumberedName(startNumber + attempt)
                                    : fs::path(common::MakeMailFileName(record.subject, folder, "eml", ""));
        const platform::MoveResult moved = platform::MoveNoReplace(temporary, target);
        if (moved == platform::MoveResult::kMoved) {
            // The folder is synced after the move so that the new directory entry is on disk too.
            store::SyncFolder(folder);
            result.path = target;
            return result;
        }
        if (moved == platform::MoveResult::kFailed) {
            result.error = std::strerror(errno);
            break;
        }
    }
    // Reached after a failed move or after every attempt found its name taken; the hidden file is
    // not left behind.
    fs::remove(temporary, ec);
    if (result.error.empty())
        result.error = "ファイル名を決められませんでした\n" + folder.string();
    return result;
}

} // namespace compose
