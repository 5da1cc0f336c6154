/*
 * Runs the POP3 work of the server-operations dialog: listing the mails on each account's server,
 * fetching the headers of mails not yet received, deleting selected mails and fetching one mail
 * for viewing. Each action connects through RunAccountOperation, which handles the password prompt
 * and connection errors. It then dispatches to FetchList, FetchHeaders, DeleteOnServer or
 * RetrieveViewMail, each of which first maps UIDL message numbers to uids. The shared m_rows is
 * guarded by m_rowsMutex, and readers take copies through Rows(). Rows are matched by the number
 * m_nextNumber hands out once per listing, and hold markers in the data folder record which mails
 * stay on the server.
 */
#include "transport/ServerOperations.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "common/TextUtil.h"
#include "parser/LoadMailMode.h"
#include "parser/MailParser.h"
#include "store/HoldMarkers.h"
#include "transport/Pop3Session.h"
#include "transport/ReceivedMailIndex.h"
#include "transport/ReceivedMailStore.h"

namespace fs = std::filesystem;

namespace transport {

namespace {

std::string StatusText(const char* pattern, int value) {
    char text[160];
    // snprintf cuts a text longer than the 160-byte buffer instead of writing past it.
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string Command(const char* verb, int number, const char* tail = "") {
    char text[64];
    // Command("TOP", 5, " 0") gives "TOP 5 0" followed by CR LF.
    std::snprintf(text, sizeof text, "%s %d%s\r\n", verb, number, tail);
    return text;
}

bool IsOk(std::string_view reply) {
    // Only the start of the reply is tested, so "+OK" followed by any text counts as success.
    return common::MatchPrefixNoCase(reply, "+OK") != 0;
}

// The header of a mail file: date, sender, subject.
common::CMailHeader ReadHeader(const fs::path& path) {
    common::CMailHeader header;
    parser::MailParseRequest request;
    request.mode = parser::LMF_HEADERONLY;
    request.mailPath = path.string();
    // Header-only mode leaves the body out, which is all the rows need.
    parser::LoadMailFile(request, header);
    return header;
}

} // namespace

ServerOperations::ServerOperations(ServerOperationsHost& host, ServerOperationsSettings settings,
                                   TypedPasswords* typedPasswords)
    : m_host(host), m_settings(std::move(settings)),
      m_typedPasswords(typedPasswords ? *typedPasswords : m_ownTypedPasswords) {}

ServerOperations::~ServerOperations() = default;

int ServerOperations::RunAccountOperation(int account, bool askToContinue, ServerOperation operation) {
    // An account outside the table answers 1, which callers treat as "go on", not as a stop.
    if (account < 0 || account >= common::kAccountCount)
        return 1;
    const common::CMailAccount& record = m_settings.accounts[static_cast<std::size_t>(account)];
    const std::string& server = record.popServer;
    // The stored password wins; otherwise one typed earlier in this run is tried.
    std::string password = record.popPassword.empty() ? m_typedPasswords.Get(account) : record.popPassword;
    CPOP3 pop(server, record.popPort, record.popAccount, password, m_settings.connectionFactory);
    pop.SetTlsPort(m_settings.tlsPort);
    if (m_settings.commandTime.count() > 0)
        pop.SetCommandTime(m_settings.commandTime);
    m_host.SetStatusText(server + " に接続中です...");

    bool storePassword = false;
    // The prompt repeats on an empty confirmed password. Aborting stops the run with 0, while a
    // closed prompt goes on to connect without a password.
    if (password.empty()) {
        PasswordAnswer answer;
        do {
            answer = m_host.AskPassword(server);
        } while (answer.choice == PasswordAnswer::kConfirmed && answer.password.empty());
        if (answer.choice == PasswordAnswer::kConfirmed) {
            pop.SetLogin(record.popAccount, answer.password);
            m_typedPasswords.Keep(account, answer.password);
            storePassword = answer.store;
        } else if (answer.choice == PasswordAnswer::kAborted) {
            m_host.SetStatusText("");
            return 0;
        }
    }

    if (pop.Connect() != CPOP3::kLoggedIn) {
        // A failed login forgets any typed password, so the next attempt asks again.
        m_typedPasswords.Keep(account, "");
        m_host.SetStatusText("");
        // The continue question is asked only when receiving accounts follow this one. A No
        // answers 0 and stops the caller's loop; otherwise a warning is shown, and 1 lets the
        // caller go on.
        if (askToContinue && common::CountReceiveAccountsAfter(m_settings.accounts, account) > 0) {
            if (!m_host.AskToContinue("接続に失敗しました。\n" + pop.GetErrorText() + "\n" + server +
                                      "\n\n以降の受信を継続しますか？"))
                return 0;
        } else {
            m_host.ShowMessage(MessageKind::kWarning,
                               "接続に失敗しました。\n" + pop.GetErrorText() + " \n\n" + server);
        }
        return 1;
    }
    // The password is stored only after a successful login, so a refused password is never saved.
    if (storePassword)
        m_host.StorePopPassword(account, pop.GetPassword());

    bool listed = false;
    int64_t totalSize = 0;
    // Stat answers the mail count, which is negative on failure. With zero mails a listing still
    // counts as complete, so stale markers are removed.
    const int total = pop.Stat(totalSize);
    if (total < 0) {
        m_host.ShowMessage(MessageKind::kWarning,
                           "通信に失敗しました。\n" + pop.GetErrorText() + " \n\n" + server);
    } else if (total == 0) {
        listed = operation == ServerOperation::kList;
    } else {
        switch (operation) {
        case ServerOperation::kList:
            listed = FetchList(pop, account, total);
            break;
        case ServerOperation::kDelete:
            DeleteOnServer(pop, account);
            break;
        case ServerOperation::kView:
            RetrieveViewMail(pop, account);
            break;
        case ServerOperation::kHeaders:
            FetchHeaders(pop, account);
            break;
        }
    }
    if (pop.Disconnect() == 0)
        m_host.ShowMessage(MessageKind::kWarning,
                           "切断に失敗しました。\n" + pop.GetErrorText() + " \n\n" + server);
    // Stale markers are removed only after a listing that ran to its end, since a partial listing
    // lacks rows for mails still on the server.
    if (listed)
        RemoveStaleMarkers(account);
    // A stop request answers 0, so a loop over accounts ends here.
    if (Stopping())
        return 0;
    if (operation == ServerOperation::kList) {
        const int rows = static_cast<int>(Rows().size());
        m_host.SetStatusText(rows > 0 ? StatusText("サーバーに %d 件のメールがあります", rows)
                                      : std::string("サーバーにメールがありません"));
    } else if (operation != ServerOperation::kHeaders) {
        m_host.SetStatusText("");
    }
    return 1;
}

bool ServerOperations::ReadUidl(CPOP3& pop, std::vector<UidLine>& lines) {
    std::string reply;
    // UIDL comes as one multi-line reply. Each line other than the +OK status line and the
    // terminating dot line gives a message number and a uid.
    if (!pop.SendCommand("UIDL\r\n", reply, CPOP3::kMultiLine) || !IsOk(reply)) {
        m_host.ShowMessage(MessageKind::kError, "UIDL Error");
        return false;
    }
    std::size_t pos = 0;
    std::string uid;
    while (pos < reply.size()) {
        std::size_t next = reply.find('\n', pos);
        next = next == std::string::npos ? reply.size() : next + 1;
        const std::string_view line = std::string_view(reply).substr(pos, next - pos);
        if (!IsOk(line) && !line.starts_with('.')) {
            UidLine entry;
            // Lines whose parsed number is not positive are dropped.
            ParseUidlLine(pos, reply, uid, entry.number);
            // storedId is the form looked up in the received-mail index; uid is the form kept in
            // the rows and the hold markers.
            entry.storedId = EncodeUidForFileName(uid);
            entry.uid = store::CutServerUid(uid);
            if (entry.number > 0)
                lines.push_back(std::move(entry));
        }
        pos = next;
    }
    return true;
}

bool ServerOperations::FetchList(CPOP3& pop, int account, int total) {
    std::vector<UidLine> lines;
    if (!ReadUidl(pop, lines))
        return false;
    const common::CMailAccount& record = m_settings.accounts[static_cast<std::size_t>(account)];
    const ReceivedMailSnapshot snapshot = m_host.TakeReceivedMailSnapshot(account);
    const ReceivedMailIndex index(snapshot.rows, account);
    const store::HoldMarkers markers(m_settings.dataFolder);
    int seen = 0;
    for (const UidLine& line : lines) {
        ++seen;
        m_host.SetStatusText(StatusText("%d/", seen) + StatusText("%d を受信中...", total));
        if (Stopping())
            return false;
        ServerRow row;
        row.account = account;
        row.accountName = record.identName;
        row.uid = line.uid;
        // A mail already received is described from its local file. Otherwise LIST gives only its
        // size, and the uid is shown as its address.
        const ReceivedMailIndex::Match match = index.Find(line.storedId);
        if (match.row && !match.row->filePath.empty()) {
            const common::CMailHeader header = ReadHeader(match.row->filePath);
            std::error_code ec;
            const auto size = fs::file_size(match.row->filePath, ec);
            // A size that cannot be read becomes -1.
            row.size = ec ? -1 : static_cast<int64_t>(size);
            row.date = header.date;
            row.address = header.fromAddress;
            row.senderName = header.fromName;
            row.subject = header.subject;
            row.filePath = match.row->filePath;
            row.flags = match.row->flags;
            row.image = kServerImageReceived;
        } else {
            std::string reply;
            if (!pop.SendCommand(Command("LIST", line.number), reply, CPOP3::kSingleLine) || !IsOk(reply)) {
                m_host.ShowMessage(MessageKind::kError, "LIST Error");
                return false;
            }
            // Trailing CR and LF are stripped so that the last space-separated field, the size,
            // parses: "+OK 3 1200" gives 1200, and a reply without a space gives -1.
            while (!reply.empty() && (reply.back() == '\n' || reply.back() == '\r'))
                reply.pop_back();
            const std::size_t blank = reply.rfind(' ');
            row.size =
                reply.empty() || blank == std::string::npos ? -1 : std::atoll(reply.c_str() + blank + 1);
            row.flags = kServerRowNotReceived;
            row.date = kNotReceivedDateText;
            row.address = line.uid;
            // When a query-mode write answers true, the row is marked as held.
            if (markers.Write(record.identName, line.uid, store::HoldMarkers::kQuery)) {
                row.flags |= kServerRowHeld;
                row.image = kServerImageHeld;
            } else {
                row.image = kServerImageNotReceived;
            }
        }
        {
            // Numbers are handed out under the lock, so each row's number is unique within a
            // listing; deleting and header updates find rows by it.
            std::lock_guard lock(m_rowsMutex);
            row.number = m_nextNumber++;
            m_rows.push_back(std::move(row));
        }
        Changed();
    }
    return true;
}

void ServerOperations::RemoveStaleMarkers(int account) {
    // The marker names of this account's not-received rows are kept; the account's other markers
    // go.
    std::set<std::string> keep;
    {
        std::lock_guard lock(m_rowsMutex);
        for (const ServerRow& row : m_rows) {
            if (row.account == account && row.NotReceived())
                keep.insert(store::HoldMarkerName(row.uid));
        }
    }
    store::HoldMarkers(m_settings.dataFolder)
        .RemoveStale(m_settings.accounts[static_cast<std::size_t>(account)].identName, keep);
}

void ServerOperations::ListAccounts(int accountPlusOne) {
    // A listing starts from no rows and restarts numbering at 1.
    m_workerState = kServerRunning;
    {
        std::lock_guard lock(m_rowsMutex);
        m_rows.clear();
        m_nextNumber = 1;
    }
    Changed();
    // An accountPlusOne of 0 lists every receiving account that has a POP server; n lists account
    // n-1 alone, so 3 lists account 2.
    if (accountPlusOne > 0) {
        RunAccountOperation(accountPlusOne - 1, false, ServerOperation::kList);
    } else {
        for (int slot = 0; slot < common::kAccountCount && !Stopping(); ++slot) {
            const common::CMailAccount& record = m_settings.accounts[static_cast<std::size_t>(slot)];
            if (record.popServer.empty() || !(record.options & common::kAccountReceives))
                continue;
            // A 0 from one account, from an abort or a declined continue, ends the whole listing.
            if (RunAccountOperation(slot, true, ServerOperation::kList) == 0)
                break;
        }
    }
}

int ServerOperations::CountPendingRows() const {
    std::lock_guard lock(m_rowsMutex);
    return static_cast<int>(std::count_if(m_rows.begin(), m_rows.end(), [](const ServerRow& row) {
        // A row is pending while it is not received, not held and has no fetched header.
        return row.NotReceived() && !row.Held() && !row.HeaderFetched();
    }));
}

fs::path ServerOperations::NextHeaderWorkFile() const {
    // The first free name among Tempd0.txt, Tempd1.txt and so on is used, so each fetched header
    // keeps its own file.
    for (int n = 0;; ++n) {
        const fs::path path = m_settings.workFolder / ("Tempd" + std::to_string(n) + ".txt");
        std::error_code ec;
        if (!fs::exists(path, ec))
            return path;
    }
}

int ServerOperations::FetchToFile(CPOP3& pop, const std::string& command, int64_t size,
                                  const fs::path& path) {
    // Answers -1 when sending, reading or writing fails, 0 when the server refused the command,
    // and 1 when the mail was written to `path`.
    if (!pop.SendCommandOnly(command))
        return -1;
    std::string mail;
    std::string status;
    int64_t bytes = 0;
    const CPOP3::MailReply reply = pop.ReadMailReply(
        status, [&mail](std::string_view piece) { mail.append(piece); }, size, bytes);
    if (reply == CPOP3::MailReply::kFailed)
        return -1;
    if (reply == CPOP3::MailReply::kRefused)
        return 0;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    // The file is truncated, so a reused path loses its old contents.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(mail.data(), static_cast<std::streamsize>(mail.size()));
    return out ? 1 : -1;
}

bool ServerOperations::FetchHeaders(CPOP3& pop, int account) {
    m_host.SetStatusText("情報を取得中です...");
    std::vector<UidLine> lines;
    if (!ReadUidl(pop, lines))
        return false;
    // remaining counts pending rows over all accounts; when it reaches zero the worker state is
    // set to stop.
    int remaining = CountPendingRows();
    bool topRefused = false; // the server has no TOP: whole mails are fetched instead
    bool fetchedAny = false;
    for (const UidLine& line : lines) {
        if (Stopping())
            break;
        std::vector<ServerRow> rows = Rows();
        // The copy is scanned from the newest row, and each pending row of this account with this
        // uid gets its header.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            if (it->account != account || !it->NotReceived() || it->Held() || it->HeaderFetched() ||
                !common::EqualsNoCase(it->uid, line.uid))
                continue;
            const fs::path path = NextHeaderWorkFile();
            // After one refused TOP, every later mail goes straight to RETR; a refused RETR skips
            // just that row.
            int got = topRefused ? 0 : FetchToFile(pop, Command("TOP", line.number, " 0"), it->size, path);
            if (got == 0) {
                topRefused = true;
                got = FetchToFile(pop, Command("RETR", line.number), it->size, path);
            }
            if (got < 0) {
                m_host.ShowMessage(MessageKind::kError, "RETR Error");
                return false;
            }
            if (got == 0)
                continue;
            const common::CMailHeader header = ReadHeader(path);
            {
                // The row is found again by number under the lock, because `rows` is only a copy.
                std::lock_guard lock(m_rowsMutex);
                for (ServerRow& row : m_rows) {
                    if (row.number != it->number)
                        continue;
                    row.date = header.date;
                    row.subject = header.subject;
                    row.address = header.fromAddress;
                    row.senderName = common::FormatDisplayAddress(header.fromName, header.fromAddress);
                    row.filePath = path.string();
                    row.flags |= kServerRowHeaderFetched;
                }
            }
            fetchedAny = true;
            Changed();
            if (--remaining <= 0)
                m_workerState = kServerStop;
        }
    }
    // An account that yielded no header is recorded, so FetchPendingHeaders does not pick it
    // again.
    if (!fetchedAny)
        m_fetchFailedAccounts.insert(account);
    m_host.SetStatusText(m_workerState.load() == kServerCancel ? "キャンセルしました" : "終了しました");
    return true;
}

void ServerOperations::FetchPendingHeaders() {
    m_workerState = kServerRunning;
    m_fetchFailedAccounts.clear();
    // Each round takes the account of the first pending row whose account has not failed, so
    // accounts are done one at a time until none remain.
    while (!Stopping()) {
        int account = -1;
        for (const ServerRow& row : Rows()) {
            if (row.NotReceived() && !row.Held() && !row.HeaderFetched() &&
                !m_fetchFailedAccounts.count(row.account)) {
                account = row.account;
                break;
            }
        }
        if (account < 0)
            break;
        const int before = CountPendingRows();
        if (RunAccountOperation(account, true, ServerOperation::kHeaders) == 0)
            break;
        // A pass that left the pending count unchanged also marks the account as failed, which
        // keeps the loop from choosing it again.
        if (CountPendingRows() == before)
            m_fetchFailedAccounts.insert(account);
    }
}

bool ServerOperations::DeleteOnServer(CPOP3& pop, int account) {
    std::vector<UidLine> lines;
    if (!ReadUidl(pop, lines))
        return false;
    std::vector<ServerRow> rows = Rows();
    int selected = 0;
    // selected counts this account's selected rows for the remaining-count status.
    for (const ServerRow& row : rows)
        selected += row.account == account && m_selected.count(row.number);
    for (const UidLine& line : lines) {
        if (m_host.DeleteCancelled())
            break;
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            if (it->account != account || !m_selected.count(it->number) ||
                !common::EqualsNoCase(it->uid, line.uid))
                continue;
            // Deleting a mail that is not received and has no fetched header needs the user's
            // confirmation; a refusal stops deleting in every account.
            if (it->NotReceived() && !it->HeaderFetched() && !m_host.ConfirmDeleteNotReceived(it->number)) {
                m_deleteStopped = true;
                return false;
            }
            std::string reply;
            if (!pop.SendCommand(Command("DELE", line.number), reply, CPOP3::kSingleLine) || !IsOk(reply)) {
                m_host.ShowMessage(MessageKind::kError, "DELE Error");
                m_deleteStopped = true;
                return false;
            }
            {
                std::lock_guard lock(m_rowsMutex);
                // The row is removed by number under the lock; the iterator points into the copy,
                // so it stays valid.
                std::erase_if(m_rows, [&](const ServerRow& row) { return row.number == it->number; });
            }
            m_selected.erase(it->number);
            m_deletedAny = true;
            m_host.SetStatusText(StatusText("残り %d件", selected));
            --selected;
            Changed();
            // At most one row is deleted per UIDL line before the next line is taken.
            break;
        }
    }
    return true;
}

bool ServerOperations::DeleteSelected() {
    m_deleteStopped = false;
    m_deletedAny = false;
    std::set<int> accounts;
    for (const ServerRow& row : Rows()) {
        if (m_selected.count(row.number))
            accounts.insert(row.account);
    }
    // Each account with a selected row is connected once; a refused confirmation or a DELE error
    // ends the loop.
    for (int account : accounts) {
        RunAccountOperation(account, false, ServerOperation::kDelete);
        if (m_deleteStopped)
            break;
    }
    return m_deletedAny;
}

bool ServerOperations::RetrieveViewMail(CPOP3& pop, int account) {
    std::vector<UidLine> lines;
    if (!ReadUidl(pop, lines))
        return false;
    const std::vector<ServerRow> rows = Rows();
    for (const UidLine& line : lines) {
        for (const ServerRow& row : rows) {
            if (row.account != account || !m_selected.count(row.number) ||
                !common::EqualsNoCase(row.uid, line.uid))
                continue;
            // The view file always has the same name, so each view overwrites the previous one.
            const fs::path path = m_settings.workFolder / "Tempd.txt";
            const int got = FetchToFile(pop, Command("RETR", line.number), row.size, path);
            if (got < 0) {
                m_host.ShowMessage(MessageKind::kError, "RETR Error");
                return false;
            }
            if (got > 0)
                m_viewFile = path;
            // Only the first selected row that matches a UIDL line is fetched.
            return got > 0;
        }
    }
    return false;
}

fs::path ServerOperations::RetrieveForView() {
    m_viewFile.clear();
    const std::vector<ServerRow> rows = Rows();
    const auto first = std::find_if(rows.begin(), rows.end(),
                                    [&](const ServerRow& row) { return m_selected.count(row.number); });
    if (first == rows.end())
        return {};
    // The selection is narrowed to the first selected row for the view run and restored
    // afterwards.
    const std::set<int> selected = m_selected;
    m_selected = {first->number};
    RunAccountOperation(first->account, false, ServerOperation::kView);
    m_selected = selected;
    return m_viewFile;
}

int ServerOperations::ToggleHold(bool& held) {
    const store::HoldMarkers markers(m_settings.dataFolder);
    int changed = 0;
    bool decided = false;
    std::lock_guard lock(m_rowsMutex);
    for (ServerRow& row : m_rows) {
        // Only rows that are not received, held or header-fetched can toggle. The first such row
        // decides the direction for all of them: if it is held, every selected row is released.
        if (!m_selected.count(row.number) || !(row.NotReceived() || row.Held() || row.HeaderFetched()))
            continue;
        if (!decided) {
            held = !row.Held();
            decided = true;
        }
        if (held) {
            row.flags |= kServerRowHeld;
            row.image = kServerImageHeld;
            // Each change is written to the hold markers at once, under the same lock as the row
            // update.
            markers.Write(row.accountName, row.uid, store::HoldMarkers::kHold);
        } else {
            row.flags &= ~kServerRowHeld;
            row.image = kServerImageNotReceived;
            markers.Write(row.accountName, row.uid, store::HoldMarkers::kRelease);
        }
        ++changed;
    }
    return changed;
}

std::vector<ServerRow> ServerOperations::Rows() const {
    std::lock_guard lock(m_rowsMutex);
    return m_rows;
}

void ServerOperations::SetSelected(const std::set<int>& numbers) {
    m_selected = numbers;
}

bool ServerOperations::WriteCacheEntry(std::string_view accountName, std::string_view uid, int mode) const {
    return store::HoldMarkers(m_settings.dataFolder)
        .Write(accountName, uid, static_cast<store::HoldMarkers::Mode>(mode));
}

void ServerOperations::RemoveWorkFiles() {
    std::lock_guard lock(m_rowsMutex);
    for (const ServerRow& row : m_rows) {
        // Only header-fetched rows have their own work file; the view file is removed by its fixed
        // name.
        if (row.HeaderFetched()) {
            std::error_code ec;
            fs::remove(row.filePath, ec);
        }
    }
    std::error_code ec;
    fs::remove(m_settings.workFolder / "Tempd.txt", ec);
}

} // namespace transport
