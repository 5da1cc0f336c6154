/*
 * Sends the queued items of the unsent folder and then clears them out. SendStoredMail reads one
 * record, builds an HTML body's MIME parts, applies the forward preparation and sends through a
 * hook or the host. After a send it keeps a sent copy, removes a sent draft and removes the
 * pending mail copy. The two walkers take items in name order. SendAndRemove records each sent
 * item in a shared SentItemMemory before deleting its record, and TakeRememberedItem finishes any
 * item whose deletion failed earlier instead of sending it again. Forwards also publish a web copy
 * of a cut mail after sending.
 */
#include "compose/ForwardQueue.h"

#include <algorithm>
#include <system_error>

#include "common/DataFolder.h"
#include "common/PathUtil.h"
#include "common/StoredPath.h"
#include "common/TextUtil.h"
#include "compose/ForwardMail.h"
#include "compose/MimeBody.h"
#include "parser/MailPage.h"
#include "parser/MailParser.h"
#include "store/AccountResolve.h"
#include "store/FolderSettings.h"
#include "store/ListIds.h"
#include "store/MailState.h"
#include "store/SendItemRecordFile.h"
#include "store/SendRecordNames.h"
#include "store/TrashItemFiles.h"
#include "transport/FtpUpload.h"

namespace compose {

namespace fs = std::filesystem;

namespace {

// The parse mode of a web copy's page: attachment links and HTML line breaks.
constexpr int kWebCopyParseMode = 0x19;

store::SendItemFileEnv FileEnv(const QueueEnvironment& env) {
    store::SendItemFileEnv fileEnv;
    fileEnv.mailRoot = common::MailRoot(env.dataFolder);
    fileEnv.dataFolder = env.dataFolder;
    return fileEnv;
}

bool RemoveRecord(const fs::path& record, const QueueEnvironment& env) {
    // A removeRecord hook replaces the file removal. Without it, success needs the file to be
    // removed with no error, so a missing record counts as not removed.
    if (env.removeRecord)
        return env.removeRecord(record);
    std::error_code ec;
    return fs::remove(record, ec) && !ec;
}

bool StopAsked(const QueueEnvironment& env) {
    // Only the value 2 asks for a stop; other values do not.
    return env.stop && env.stop->load() == 2;
}

// An HTML body goes as its built MIME body, split into the MIME header lines and the body.
void PrepareHtmlBody(common::SendItemRecord& record, const fs::path& recordPath) {
    if (!common::IsHtmlDocument(record.body))
        return;
    MimeBodyInput input;
    input.html = record.body;
    // The MIME builder works in the item's folder, which is the record path without its extension:
    // "Resv/NU000000" for "Resv/NU000000.txt".
    input.folder = recordPath.parent_path() / recordPath.stem();
    input.attachments = record.attachments;
    input.headerLine1 = record.priority;
    const MimeBodyResult built = BuildMimeBody(input);
    // The built text is split at its first empty line: the header keeps its final CR-LF and the
    // body starts after the empty line. With no empty line it is all header and the body is empty.
    const std::size_t cut = built.text.find("\r\n\r\n");
    record.saveHeader = cut == std::string::npos ? built.text : built.text.substr(0, cut + 2);
    record.mimeBody = cut == std::string::npos ? std::string() : built.text.substr(cut + 4);
}

// The web copy of a cut forward's mail: its page made and handed to the upload. True when it
// was uploaded.
bool PublishWebCopy(const std::string& mailFile, const std::string& webAddress, const QueueEnvironment& env) {
    store::FolderSettings settings;
    // The upload settings come from the folder the mail lies in; without a SecretBox or those
    // settings nothing is uploaded.
    if (!env.mail.secrets ||
        !store::LoadFolderSettings(common::GetFolderOfPath(mailFile), settings, *env.mail.secrets))
        return false;
    parser::MailParseRequest request;
    std::string text;
    request.mode = kWebCopyParseMode;
    request.mailPath = mailFile;
    request.textOut = &text;
    request.countAttachmentsOnly = true;
    request.isScrambled = [](const std::string& path) { return store::IsMailFileScrambled(path); };
    request.secrets = env.mail.secrets;
    common::CMailHeader header;
    parser::LoadMailFile(request, header);
    const fs::path work = parser::GetTempTextPath(env.dataFolder).parent_path();
    int counter = 0;
    const fs::path page = parser::RenderTextMailAsHtml(text, header, request.page, work, counter);
    // The file name is the address after its last "/", or the whole address when it has none; the
    // rendered page is renamed to it before the upload.
    const std::string fileName = webAddress.substr(webAddress.rfind('/') + 1);
    const fs::path named = page.parent_path() / fileName;
    std::error_code ec;
    fs::rename(page, named, ec);
    // A failed rename removes the page and reports no upload.
    if (ec) {
        fs::remove(page, ec);
        return false;
    }
    const bool uploaded = transport::UploadWebCopy(settings.forwarding.ftp, named, fileName, nullptr);
    // The local page is removed whether or not the upload succeeded.
    fs::remove(named, ec);
    return uploaded;
}

} // namespace

StoredSendResult SendStoredMail(const fs::path& recordPath, bool forward, const QueueEnvironment& env) {
    StoredSendResult result;
    std::error_code ec;
    if (!fs::is_regular_file(recordPath, ec)) {
        result.errorText = "送信するアイテムが見つかりません\n" + recordPath.string();
        return result;
    }
    const store::SendItemFileEnv fileEnv = FileEnv(env);
    common::SendItemRecord record;
    store::ReadSendItemRecord(recordPath.string(), record, fileEnv);
    record.recordPath = recordPath.string();
    // A record with only blanks in To is refused before sending, and no file is touched.
    if (common::TrimSpaces(record.to).empty()) {
        result.errorText = "メールの必須項目（宛先、本文）が無指定";
        return result;
    }
    PrepareHtmlBody(record, recordPath);
    // The forward preparation comes after the HTML body is built, so that build sees the record's
    // own priority field.
    if (forward)
        PrepareForwardForSending(record);

    SendEnvironment sendEnv;
    sendEnv.mail = env.mail;
    // The account comes from the record's server name, then the first receiving account, then slot
    // 0.
    sendEnv.slot = store::FindAccountByName(env.accounts, record.server)
                       .value_or(store::FirstReceivingAccount(env.accounts).value_or(0));
    sendEnv.account = env.accounts[static_cast<std::size_t>(sendEnv.slot)];
    sendEnv.noPrompt = true;
    sendEnv.tlsPort = env.tlsPort;
    sendEnv.connectionTimeout = env.connectionTimeout;
    SendResult sent;
    // A send hook takes precedence over the host; with neither, the send fails with an error text.
    if (env.send)
        sent = env.send(record, sendEnv);
    else if (env.host)
        sent = SendMailItem(record, sendEnv, *env.host, env.status, env.cancel);
    else
        sent.errorText = "送信できません";
    if (!sent.success) {
        result.errorText = sent.errorText.empty() ? std::string("送信に失敗しました。") : sent.errorText;
        return result;
    }
    result.success = true;

    const std::string name = recordPath.filename().string();
    if (env.keepSentRecords) {
        const fs::path sentFolder = fileEnv.mailRoot / common::kSendFolder;
        fs::create_directories(sentFolder, ec);
        // The sent record keeps the kind letter, the name's second character: "NU000000.txt" gives
        // "U", and a one-character name gives "X".
        const std::string prefix = name.size() > 1 ? std::string(1, name[1]) : std::string("X");
        const std::string sentPath = store::ClaimSendRecordPath(sentFolder, prefix);
        common::SendItemRecord kept = record;
        kept.listId = store::kSentListId;
        // Removing a sent record removes the mail file it names: a forward's is the received mail.
        if (forward)
            kept.mailFile.clear();
        if (!sentPath.empty() &&
            store::WriteSendItemRecord(recordPath.string(), sentPath, kept, store::kSentListId, fileEnv)) {
            result.sentRecord = sentPath;
        } else if (!sentPath.empty()) {
            fs::remove(sentPath, ec);
            store::RemoveEmptyItemFolders(sentPath);
        }
    }
    // A draft the item was made from goes now that it has been sent.
    const std::string startName = common::GetFileNameOfPath(record.startFile);
    // Only a file whose name starts with "N" and that lies in the drafts list is removed, and its
    // empty folders go only after that removal succeeds.
    if (!startName.empty() && startName[0] == 'N' &&
        store::SendItemListIdOfPath(record.startFile) == store::kDraftsListId &&
        fs::remove(record.startFile, ec))
        store::RemoveEmptyItemFolders(record.startFile);
    if (!record.forward.empty())
        fs::remove(common::MapStoredPath(record.forward, env.dataFolder), ec);
    // mailFile and webAddress let the caller publish a cut forward's web copy.
    result.mailFile = record.mailFile;
    result.webAddress = record.ftpName;
    return result;
}

bool SentItemMemory::Contains(const std::string& path) const {
    // Each member takes the mutex, so walkers on different threads can share one memory.
    std::lock_guard lock(m_mutex);
    return m_paths.count(path) != 0;
}

void SentItemMemory::Add(const std::string& path) {
    std::lock_guard lock(m_mutex);
    m_paths.insert(path);
}

void SentItemMemory::Remove(const std::string& path) {
    std::lock_guard lock(m_mutex);
    m_paths.erase(path);
}

std::vector<fs::path> ListUnsentItems(const fs::path& dataFolder, char letter) {
    std::vector<fs::path> items;
    std::error_code ec;
    for (fs::directory_iterator it(common::MailRoot(dataFolder) / common::kResvFolder, ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Names must start with the letter, be longer than four characters and end in ".txt".
        if (name.size() > 4 && name[0] == letter && common::GetFileExtOfPath(name) == "txt" &&
            it->is_regular_file(ec))
            items.push_back(it->path());
    }
    // Sorting makes every walk take items in name order.
    std::sort(items.begin(), items.end());
    return items;
}

int CountHeldMails(const fs::path& dataFolder) {
    // Held mails are the unsent items whose names start with "A".
    return static_cast<int>(ListUnsentItems(dataFolder, 'A').size());
}

namespace {

// Sends one item of a walk and takes it out of the unsent folder. Remembered as sent before its
// record goes, so a record that cannot be deleted is never sent twice.
StoredSendResult SendAndRemove(const fs::path& item, bool forward, const QueueEnvironment& env,
                               SentItemMemory& memory, QueueRunResult& run) {
    StoredSendResult sent = SendStoredMail(item, forward, env);
    if (!sent.success) {
        run.failures.emplace_back(item.string(), sent.errorText);
        return sent;
    }
    memory.Add(item.string());
    ++run.sent;
    if (!sent.sentRecord.empty())
        run.sentRecords.push_back(sent.sentRecord);
    // The received mail is reported only for a forward.
    if (!sent.mailFile.empty() && forward)
        run.forwardedMails.push_back(sent.mailFile);
    // When the removal fails the path stays remembered, and the next walk only retries the
    // removal.
    if (RemoveRecord(item, env)) {
        memory.Remove(item.string());
        store::RemoveEmptyItemFolders(item);
        run.removedItems.push_back(item.string());
    }
    return sent;
}

// An item that went before but kept its record: the record is tried once more, never the send.
bool TakeRememberedItem(const fs::path& item, const QueueEnvironment& env, SentItemMemory& memory,
                        QueueRunResult& run) {
    if (!memory.Contains(item.string()))
        return false;
    if (RemoveRecord(item, env)) {
        memory.Remove(item.string());
        store::RemoveEmptyItemFolders(item);
        run.removedItems.push_back(item.string());
    }
    // Returns true even when the removal fails again, so the item is skipped either way.
    return true;
}

} // namespace

QueueRunResult SendQueuedForwardMails(const QueueEnvironment& env, SentItemMemory& memory) {
    QueueRunResult run;
    for (const fs::path& item : ListUnsentItems(env.dataFolder, 'N')) {
        // A stop is checked before each item; items already sent stay sent.
        if (StopAsked(env)) {
            run.stopped = true;
            break;
        }
        if (TakeRememberedItem(item, env, memory, run))
            continue;
        const StoredSendResult sent = SendAndRemove(item, true, env, memory, run);
        // The forwards after a failed one would most likely meet the same server: they wait for
        // the next run.
        if (!sent.success)
            break;
        // A web copy is published only after a cut forward was sent; a failed upload is counted
        // and is not treated as a send failure.
        if (!sent.mailFile.empty() && !sent.webAddress.empty() &&
            !PublishWebCopy(sent.mailFile, sent.webAddress, env))
            ++run.webCopiesNotUploaded;
    }
    return run;
}

QueueRunResult SendHeldMails(const std::vector<fs::path>& items, const QueueEnvironment& env,
                             SentItemMemory& memory) {
    QueueRunResult run;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (StopAsked(env)) {
            run.stopped = true;
            break;
        }
        if (TakeRememberedItem(items[i], env, memory, run))
            continue;
        // A held item whose name starts with "N" is sent as a forward.
        const bool forward = items[i].filename().string().rfind('N', 0) == 0;
        const StoredSendResult sent = SendAndRemove(items[i], forward, env, memory, run);
        // The callback is asked only when items remain. Without a callback the walk goes on after
        // a failure, and a callback returning false stops it.
        if (!sent.success && i + 1 < items.size() && env.continueAfterFailure &&
            !env.continueAfterFailure(sent.errorText)) {
            run.stopped = true;
            break;
        }
    }
    return run;
}

} // namespace compose
