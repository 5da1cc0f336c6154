#include "transport/Pop3Session.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "common/DataFolder.h"
#include "common/MailDate.h"
#include "common/MailItem.h"
#include "common/PathUtil.h"
#include "common/TextUtil.h"
#include "store/ListIds.h"
#include "transport/ReceiveBatch.h"

namespace fs = std::filesystem;

namespace transport {

namespace {

constexpr uint32_t kRowFlagDigits = common::kDigitHtml | common::kDigitAttachment;

const char* const kFolderMissingText = "メール受信環境(1)のエラーです。プログラムを終了させてください。\n";
const char* const kJunkMoveFailedText = "メール受信環境(2)のエラーです。プログラムを終了させてください";
const char* const kSortMoveFailedText = "メール受信環境(4)のエラーです。プログラムを終了させてください";
const char* const kStoreFailedText =
    "受信したメールを保存できませんでした。メールはサーバーに残っています。\n";
const char* const kCancelledText = "受信をキャンセルしました";
const char* const kReplyMismatchText = "サーバーの応答がコマンドと一致しません";
const char* const kBadListingText = "サーバーのメール一覧が不正です";

bool IsBlank(char c) {
    return c == ' ';
}

bool IsOkReply(std::string_view reply) {
    return common::MatchPrefixNoCase(reply, "+OK") != 0;
}

// A LIST reply "+OK <number> <size>" for mail `number`: false when the number is another or
// either is missing.
bool ParseListReply(std::string_view reply, int number, int64_t& size) {
    reply.remove_prefix(std::min<std::size_t>(3, reply.size()));
    std::size_t pos = 0;
    auto skipBlanks = [&] {
        while (pos < reply.size() && IsBlank(reply[pos]))
            ++pos;
    };
    auto readNumber = [&](int64_t& value) {
        const std::size_t start = pos;
        value = 0;
        while (pos < reply.size() && reply[pos] >= '0' && reply[pos] <= '9' && pos - start < 18)
            value = value * 10 + (reply[pos++] - '0');
        return pos > start;
    };
    int64_t listed = 0;
    skipBlanks();
    if (!readNumber(listed) || listed != number)
        return false;
    skipBlanks();
    return readNumber(size);
}

std::string Command(const char* verb, int number) {
    char text[48];
    std::snprintf(text, sizeof text, "%s %d\r\n", verb, number);
    return text;
}

// How a mail's handling ends the walk.
enum class Next {
    kMail,  // go on with the next line
    kAbort, // an error box was shown: the session body ends, the status line stays
};

class SessionWalk {
    // One line of the UIDL reply.
    struct UidlEntry {
        int number = 0;
        std::string storedId;
        std::string legacyId; // the id as earlier versions named files; empty when the same
    };
    // The replies of a mail asked for ahead, read before another command needed the connection.
    struct TakenReplies {
        std::unique_ptr<ReceivedMailTemp> mail; // none when the server refused it
        bool listRead = false;
        bool retrRead = false;
    };

public:
    SessionWalk(Pop3SessionContext& c, int total, ReceivedMailIndex& index,
                const ReceivedMailSnapshot& snapshot)
        : m_c(c), m_total(total), m_index(index), m_receiveListId(snapshot.receiveListId),
          m_receiveFolder(snapshot.receiveFolder),
          m_account(c.settings.accounts.at(static_cast<std::size_t>(c.account))),
          m_junkFolder(
              common::AccountFolderPath(c.settings.mailRoot, common::kSpamFolder, m_account.identName)),
          m_batch(m_receiveFolder, c.write, c.settings.sealWith) {}

    // Walks the lines of the UIDL reply.
    void Run(std::string_view reply) {
        const bool deletionMode = m_c.seams.IsServerDeletionMode();
        int deleted = 0;
        m_entries = ParseUidlReply(reply);
        // A line without a message number is no listing this session can act on.
        if (std::any_of(m_entries.begin(), m_entries.end(),
                        [](const UidlEntry& entry) { return entry.number < 1; })) {
            m_c.pop.Abandon(kBadListingText);
            ReportFailure("UIDL Error");
            return;
        }
        for (std::size_t i = 0; i < m_entries.size() && m_c.cancelState.load() == 0; ++i) {
            const UidlEntry& entry = m_entries[i];
            if (deletionMode) {
                // A mail an earlier version stored is queued under the id its name carries.
                const std::string* queued = &entry.storedId;
                if (!m_c.seams.TakeFromDeletionQueue(m_c.account, entry.storedId))
                    queued = !entry.legacyId.empty() &&
                                     m_c.seams.TakeFromDeletionQueue(m_c.account, entry.legacyId)
                                 ? &entry.legacyId
                                 : nullptr;
                const int remaining = m_c.seams.CountQueuedDeletions(m_c.account);
                if (queued) {
                    std::string answer;
                    const bool read =
                        m_c.pop.SendCommand(Command("DELE", entry.number), answer, CPOP3::kSingleLine);
                    m_c.seams.ServerDeletionAnswered(m_c.account, *queued, read && IsOkReply(answer));
                    ShowDeletionStep(++deleted, remaining);
                }
                if (remaining == 0)
                    break;
                continue;
            }
            ShowProgress(static_cast<int>(i) + 1);
            if (HandleMail(i) == Next::kAbort) {
                // The mails received whole before a broken connection are kept all the same.
                if (m_connectionBroken)
                    StoreBatch(true);
                return;
            }
        }
        if (deletionMode && m_c.cancelState.load() == 0)
            m_c.seams.ServerListingWalked(m_c.account);
        // Mails received before a cancel are whole: they are stored too.
        if (StoreBatch(true) == Next::kAbort)
            return;
        m_c.host.SetStatusText(m_c.cancelState.load() != 0 ? kCancelledText : "");
    }

    // Reads the replies of the mails asked for ahead and not taken, so that the next command
    // (QUIT) meets its own reply.
    void DrainRequestedMails() {
        while (!m_requested.empty() && TakeRequestedReplies()) {
        }
        m_requested.clear();
        m_taken.clear();
    }

private:
    // The bar moves with each mail deleted, over the mails this session was to delete; the status
    // line keeps the deletion's own text.
    void ShowDeletionStep(int deleted, int remaining) {
        m_c.host.ShowProgressBar(static_cast<int>(deleted * 100LL / (deleted + remaining)));
    }

    void ShowProgress(int n) {
        if (!m_c.state.statusSwitch)
            return;
        char text[64];
        std::snprintf(text, sizeof text, "%d/%d [", n, m_total);
        m_c.host.ShowProgress(text + m_account.popServer + "]を読み込み中...",
                              m_total > 0 ? static_cast<int>(n * 100LL / m_total) : -1);
    }

    ReceiveCounters& counters() { return m_c.state.account.counters; }

    // Sends a command and reads its reply; false when the reply could not be read. The replies
    // of a mail asked for ahead are read first and kept for it.
    bool Send(const std::string& command, std::string& reply, int mode) {
        while (!m_requested.empty()) {
            if (!TakeRequestedReplies())
                return false;
        }
        return m_c.pop.SendCommand(command, reply, mode);
    }

    // The lines of the UIDL reply: message number and the id as it stands in a file name.
    static std::vector<UidlEntry> ParseUidlReply(std::string_view reply) {
        std::vector<UidlEntry> entries;
        std::size_t pos = 0;
        std::string uid;
        while (pos < reply.size()) {
            const std::size_t cr = reply.find('\r', pos);
            const std::size_t next =
                cr == std::string_view::npos ? reply.size() : std::min(reply.size(), cr + 2);
            const std::string_view line = reply.substr(pos, next - pos);
            if (!IsOkReply(line) && !line.starts_with('.')) {
                UidlEntry entry;
                ParseUidlLine(pos, reply, uid, entry.number);
                entry.storedId = EncodeUidForFileName(uid);
                entry.legacyId = LegacyUidForFileName(uid);
                entries.push_back(std::move(entry));
            }
            pos = next;
        }
        return entries;
    }

    // True when the line's mail is new and would be fetched now.
    bool WouldFetch(const UidlEntry& entry) const {
        return !m_index.Find(entry.storedId).row &&
               (entry.legacyId.empty() || !m_index.Find(entry.legacyId).row) &&
               !m_batch.Contains(entry.storedId) && !m_c.seams.IsHeldOnServer(m_c.account, entry.storedId);
    }

    // Asks the server for the next mails after line `i` that will be fetched, before the mail in
    // hand is written and stored: the server sends them meanwhile.
    void RequestNextMails(std::size_t i) {
        m_lookahead = std::max(m_lookahead, i + 1);
        while (m_requested.size() < kMailsAhead && m_lookahead < m_entries.size()) {
            const UidlEntry& entry = m_entries[m_lookahead++];
            if (!WouldFetch(entry))
                continue;
            if (!AskForMail(entry.number))
                return;
            m_requested.push_back(entry.number);
        }
    }

    // Sends LIST and RETR of a mail without waiting for the replies, in one write (the log
    // still shows each command on its own).
    bool AskForMail(int number) {
        return m_c.pop.SendCommandsOnly({Command("LIST", number), Command("RETR", number)});
    }

    // Reads the LIST and RETR replies of the first mail asked for ahead into m_taken, the mail
    // into its temporary file as it arrives; false when they could not be read whole or do not
    // fit their commands (the session is then abandoned).
    bool TakeRequestedReplies() {
        const int number = m_requested.front();
        TakenReplies& taken = m_taken[number];
        m_requested.pop_front();
        std::string list;
        taken.listRead = m_c.pop.SendCommand({}, list, CPOP3::kSingleLine);
        if (!taken.listRead)
            return false;
        const bool listed = IsOkReply(list);
        int64_t size = 0;
        if (listed && !ParseListReply(list, number, size)) {
            m_c.pop.Abandon(kReplyMismatchText);
            taken.listRead = false;
            return false;
        }
        std::unique_ptr<ReceivedMailTemp> mail = m_batch.NewMail();
        const std::string receivedLine = "Received: " + common::FormatRfc822Date(true, m_c.clock()) + "\r\n";
        // The size the server listed is the mail's as it stands, without its dot-stuffing.
        mail->Reserve(receivedLine.size() + static_cast<std::uint64_t>(std::max<int64_t>(size, 0)));
        mail->Append(receivedLine);
        std::string status;
        int64_t mailBytes = 0;
        const CPOP3::MailReply reply = m_c.pop.ReadMailReply(
            status, [&mail](std::string_view piece) { mail->Append(piece); }, size, mailBytes);
        if (reply == CPOP3::MailReply::kFailed)
            return false;
        if (reply == CPOP3::MailReply::kMail && !listed) {
            // A mail the server did not list under this number is not this command's.
            m_c.pop.Abandon(kReplyMismatchText);
            return false;
        }
        taken.retrRead = true;
        if (reply == CPOP3::MailReply::kMail)
            taken.mail = std::move(mail);
        return true;
    }

    // The RETR reply of mail `number`: asked for ahead, or asked for now. `mail` stays empty
    // when the server refused it.
    Next FetchMail(int number, std::unique_ptr<ReceivedMailTemp>& mail) {
        if (m_taken.count(number) == 0) {
            if (std::find(m_requested.begin(), m_requested.end(), number) == m_requested.end()) {
                if (!AskForMail(number)) {
                    ReportFailure("LIST Error");
                    return Next::kAbort;
                }
                m_requested.push_back(number);
            }
            while (m_taken.count(number) == 0) {
                if (!TakeRequestedReplies())
                    break;
            }
        }
        const auto it = m_taken.find(number);
        if (it == m_taken.end() || !it->second.retrRead) {
            ReportFailure(it != m_taken.end() && !it->second.listRead ? "LIST Error" : "RETR Error");
            return Next::kAbort;
        }
        mail = std::move(it->second.mail);
        m_taken.erase(it);
        return Next::kMail;
    }

    // A failed command, with the session's words for why.
    void ReportFailure(const char* command) {
        m_c.reportError(std::string(command) + "\n" + m_c.pop.GetErrorText());
    }

    Next HandleMail(std::size_t i) {
        const int number = m_entries[i].number;
        const std::string& storedId = m_entries[i].storedId;
        const std::time_t now = m_c.clock();
        ReceivedMailMatch match = FindReceivedMail(m_index, storedId, m_account, m_c.settings.junkFlagWord,
                                                   LocalTimeToListMinutes(now));
        if (!match.found && !m_entries[i].legacyId.empty()) {
            // A mail an earlier version stored under the id cut at its first ".".
            ReceivedMailMatch legacy =
                FindReceivedMail(m_index, m_entries[i].legacyId, m_account, m_c.settings.junkFlagWord,
                                 LocalTimeToListMinutes(now));
            if (legacy.found)
                match = std::move(legacy);
        }
        if (match.found)
            return match.deleteNow ? DeleteEarlierMail(number, *match.row) : Next::kMail;
        if (m_batch.Contains(storedId))
            return Next::kMail; // listed twice by the server: one copy is on its way to the folder
        if (m_c.seams.IsHeldOnServer(m_c.account, storedId)) {
            ++counters().held;
            return Next::kMail;
        }
        std::unique_ptr<ReceivedMailTemp> mail;
        if (FetchMail(number, mail) == Next::kAbort) {
            m_connectionBroken = true;
            return Next::kAbort;
        }
        if (!mail)
            return Next::kMail; // refused by the server: it stays there
        RequestNextMails(i);

        m_batch.Add(number, storedId, match.caseTwin || m_batch.ContainsCaseTwin(storedId), now,
                    std::move(mail));
        return m_batch.Full() ? StoreBatch(false) : Next::kMail;
    }

    // Stores mails of the batch whose bytes are on disk by now, in the order received: all of
    // them when `all`, else those ready at its front, so the session reads on while the rest are
    // written. Each takes its name (the id in the name makes it count as received), then is
    // placed. A mail is deleted on the server only in its placing, after its name.
    Next StoreBatch(bool all) {
        if (m_batch.Empty())
            return Next::kMail;
        std::string error;
        std::vector<ReceiveBatch::Mail> mails = m_batch.Take(all, error);
        for (ReceiveBatch::Mail& mail : mails) {
            // The folder is forced to disk once, before a deletion on the server needs it (or at
            // the end), not once for every mail: for a mailbox kept on the server that sync
            // would cost more than all the rest of the storing.
            const StoredMailFile stored =
                CommitReceivedMail(*mail.temp, m_receiveFolder, mail.storedId, mail.caseTwin,
                                   *m_c.state.twinCounter, false, mail.header.flags);
            if (!stored.stored) {
                error = stored.error;
                break;
            }
            m_namesUnsynced = true;
            m_index.Add({m_receiveListId, stored.path.string(), 0, mail.storedId,
                         LocalTimeToListDate(mail.receivedAt), m_c.account});
            ++counters().fetched;
            counters().fetchedBytes += static_cast<int64_t>(stored.size);
            mail.header.filePath = stored.path.string();
            if (PlaceMail(mail.number, mail.storedId, mail.header, mail.body) == Next::kAbort)
                return Next::kAbort;
            mail.temp.reset();
        }
        if (!error.empty()) {
            // The mail stays on the server; the next mails would meet the same disk.
            m_c.reportError(kStoreFailedText + error + "\n\n" + m_receiveFolder.string());
            return Next::kAbort;
        }
        return Next::kMail;
    }

    // A mail fetched in an earlier run whose rules now delete it on the server; the row shows it
    // only once the server confirmed. (It may be a copy of this session under the same id.)
    Next DeleteEarlierMail(int number, const StoredMailRow& row) {
        if (!SyncStoredNames())
            return Next::kAbort;
        std::string reply;
        if (!Send(Command("DELE", number), reply, CPOP3::kSingleLine)) {
            m_c.reportError("DELE3 Error");
            return Next::kMail;
        }
        if (IsOkReply(reply)) {
            ServerDeletion deletion;
            deletion.earlierMail = true;
            deletion.storedRow = row;
            m_c.state.serverDeletions.push_back(std::move(deletion));
        }
        return Next::kMail;
    }

    // Where a stored mail goes, its row, and its deletion on the server.
    // `header` and `body` come from the parse of the mail stored at header.filePath.
    Next PlaceMail(int number, const std::string& storedId, common::CMailHeader& header,
                   const std::string& body) {
        int target = m_receiveListId;
        bool deleteOnServer = false;
        if (body.empty())
            deleteOnServer = m_c.seams.ApplyRemoteSwitching(header, target);

        bool junk = false;
        bool stays = false;
        int row = -1;
        if (const std::optional<SortTarget> sort = m_c.seams.FindSortFolder(header, m_c.account)) {
            target = sort->listId;
            m_c.seams.MarkOwnAddressRecipients(header, target);
            const std::optional<fs::path> moved =
                MoveToSortFolder(header.filePath, sort->folderPath, storedId);
            if (!moved) {
                m_c.reportError(kSortMoveFailedText);
                return Next::kAbort;
            }
            header.filePath = moved->string();
            row = AddRow(header, target);
            if (sort->sortFlagWord & kSortMarkRead)
                MarkRead(header, target, row);
            else
                m_c.host.UnreadMailArrived();
            deleteOnServer = deleteOnServer || (sort->sortFlagWord & kSortDeleteOnServer);
        } else if (const int reason = m_c.seams.TestJunkMail(header, body); reason != 0) {
            const std::optional<fs::path> moved =
                MoveToJunkFolder(header.filePath, m_junkFolder, storedId, reason);
            if (!moved) {
                m_c.reportError(kJunkMoveFailedText);
                return Next::kAbort;
            }
            header.filePath = moved->string();
            target = store::kJunkListId;
            row = AddRow(header, target);
            ++counters().junk;
            junk = true;
            if (m_c.settings.junkFlagWord & kJunkMarkRead)
                MarkRead(header, target, row);
        } else {
            m_c.seams.MarkOwnAddressRecipients(header, target);
            row = AddRow(header, target);
            m_c.host.UnreadMailArrived();
            stays = true;
        }

        if (!m_connectionBroken && ((junk && (m_c.settings.junkFlagWord & kJunkDeleteOnServer)) ||
                                    deleteOnServer || (m_account.options & common::kAccountDeleteReceived))) {
            // The file carries the id under its final name by now, so the mail cannot be lost
            // once that name is on disk.
            if (!SyncStoredNames())
                return Next::kAbort;
            std::string reply;
            if (!Send(Command("DELE", number), reply, CPOP3::kSingleLine)) {
                m_c.reportError("DELE2 Error");
                return Next::kAbort;
            }
            if (IsOkReply(reply))
                m_c.state.serverDeletions.push_back({header, target, row, false, {}});
        }
        m_c.seams.QueueForward(header, target);
        if (stays && !m_treeRepainted) {
            m_treeRepainted = true;
            m_c.host.NewMailInReceiveFolder();
        }
        return Next::kMail;
    }

public:
    // Forces the names of the mails stored since the last call to disk; one sync serves them all.
    // A failure is reported (no mail may then be deleted on the server) when `report` is set.
    bool SyncStoredNames(bool report = true) {
        if (!m_namesUnsynced)
            return true;
        const bool synced =
            m_c.syncFolder ? m_c.syncFolder(m_receiveFolder) : SyncMailFolder(m_receiveFolder);
        if (!synced) {
            if (report)
                m_c.reportError(kStoreFailedText + common::GetLastErrorText() + "\n\n" +
                                m_receiveFolder.string());
            return false;
        }
        m_namesUnsynced = false;
        return true;
    }

private:
    int AddRow(common::CMailHeader& header, int listId) {
        const int row = m_c.host.AddReceivedMailRow(header, listId);
        m_c.host.RenameMailFlags(header, listId, row, kRowFlagDigits);
        return row;
    }

    void MarkRead(common::CMailHeader& header, int listId, int row) {
        header.flags |= common::kMailFlagRead;
        m_c.host.RenameMailFlags(header, listId, row, common::kDigitRead);
        ++counters().markedRead;
    }

    Pop3SessionContext& m_c;
    const int m_total;
    ReceivedMailIndex& m_index;
    const int m_receiveListId;
    const fs::path m_receiveFolder;
    const common::CMailAccount& m_account;
    const fs::path m_junkFolder;
    bool m_treeRepainted = false;
    bool m_namesUnsynced = false; // mails were stored since the folder was last forced to disk

    ReceiveBatch m_batch;
    bool m_connectionBroken = false; // a reply could not be read: no further command is sent
    std::vector<UidlEntry> m_entries;
    // Mails asked for ahead: at most this many wait on the server's side.
    static constexpr std::size_t kMailsAhead = 4;
    std::size_t m_lookahead = 0;         // the lines before it were looked at for mails to ask for
    std::deque<int> m_requested;         // mails whose LIST and RETR were sent, replies unread
    std::map<int, TakenReplies> m_taken; // replies read, not yet taken by their mail
};

} // namespace

std::size_t ParseUidlLine(std::size_t position, std::string_view text, std::string& uid, int& number) {
    uid.clear();
    number = 0;
    std::size_t pos = position;
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    long long value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        if (value < 1000000000)
            value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    number = static_cast<int>(value);
    auto endsLine = [&](std::size_t at) { return at >= text.size() || text[at] == '\r' || text[at] == '\n'; };
    while (!endsLine(pos) && !IsBlank(text[pos]))
        ++pos;
    if (endsLine(pos))
        return pos;
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    const std::size_t start = pos;
    while (!endsLine(pos) && !IsBlank(text[pos]))
        ++pos;
    uid.assign(text.substr(start, pos - start));
    return pos;
}

void MarkServerDeletions(ReceiveHost& host, std::vector<ServerDeletion>& deletions) {
    for (ServerDeletion& deletion : deletions) {
        if (deletion.earlierMail) {
            host.MarkDeletedOnServer(deletion.storedRow);
        } else {
            deletion.header.flags |= common::kMailFlagDeletedOnServer;
            host.RenameMailFlags(deletion.header, deletion.listId, deletion.row,
                                 common::kDigitDeletedOnServer);
        }
    }
    deletions.clear();
}

void RunPop3Session(Pop3SessionContext& context, int total) {
    // The server lists its mails while the mails stored here are gathered: the reply is read after.
    const bool uidlSent = context.pop.SendCommandOnly("UIDL\r\n");
    ReceivedMailSnapshot snapshot = context.host.TakeReceivedMailSnapshot(context.account);
    std::string reply;
    // An account without its receive list or folder fails: "no new mail" would hide its mail.
    if (snapshot.receiveListId == 0 || !common::DirectoryExists(snapshot.receiveFolder)) {
        context.reportError(kFolderMissingText + snapshot.receiveFolder);
        // The listing is read all the same, so that QUIT gets its own reply.
        if (uidlSent)
            context.pop.SendCommand({}, reply, CPOP3::kMultiLine);
        return;
    }
    RemoveLeftoverReceiveFiles(snapshot.receiveFolder);
    ReceivedMailIndex index(std::move(snapshot.rows), context.account);
    if (!uidlSent || !context.pop.SendCommand({}, reply, CPOP3::kMultiLine)) {
        context.reportError("UIDL Error\n" + context.pop.GetErrorText());
        return;
    }
    if (!IsOkReply(reply)) {
        // No listing, not an empty one: the account fails with the server's words.
        std::string_view line = reply;
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.remove_suffix(1);
        context.reportError(
            "通信に失敗しました。\n" + std::string(line) + " \n\n" +
            context.settings.accounts.at(static_cast<std::size_t>(context.account)).popServer);
        return;
    }
    SessionWalk walk(context, total, index, snapshot);
    walk.Run(reply);
    walk.DrainRequestedMails();
    // Mails kept on the server: the names are forced to disk once for the whole session. A
    // failure loses nothing, as the server still has every mail whose name might not last.
    walk.SyncStoredNames(false);
}

} // namespace transport
