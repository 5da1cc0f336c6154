/*
 * Sets up a fake receive host for the transport tests. It owns a temporary data folder with its
 * mail root, shared trash and spam folders, and a ListSet whose panes are prepared as at start.
 * The ReceiveHost callbacks that touch rows call the same transport list functions the window
 * uses, so added, renamed and server-deleted rows land in real panes that tests can inspect
 * afterwards. Prompts are answered from public script fields, and each callback appends what it
 * was given to a public record vector. An account must be added, or Rebuild called, before a run,
 * because the receive order and ReceiveList both come from the folder table.
 */
#pragma once
// A receive host over a real data folder and real list panes, for the receive tests: it does what
// the main window does with the lists (through transport/ReceiveLists.h), answers the password
// prompt and the continue question from a script, and records every text it was shown.

#include <algorithm>
#include <atomic>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/DataFolder.h"
#include "common/DisplayItems.h"
#include "common/MailDate.h"
#include "common/MailItem.h"
#include "store/FolderTable.h"
#include "store/ListIds.h"
#include "store/ListSet.h"
#include "store/StartLists.h"
#include "support/DotStuffing.h"
#include "support/FakeConnection.h"
#include "support/TempDir.h"
#include "transport/ReceiveHost.h"
#include "transport/ReceiveLists.h"
#include "transport/ReceiveRun.h"

namespace testsupport {

// The mail text in a RETR reply: "+OK", the mail dot-stuffed, the closing line.
inline std::string RetrReply(std::string_view mail) {
    // The closing ".\r\n" is what ends the reply, so the mail is dot-stuffed first; a line of its
    // own that starts with "." would otherwise be read as the end.
    return "+OK message follows\r\n" + DotStuffed(mail) + ".\r\n";
}

// The LIST reply for mail `number` holding `mail`.
inline std::string ListReply(int number, std::string_view mail) {
    // The size is the byte count of the mail as given, before any stuffing; for example, number 2
    // with a 40-byte mail gives "+OK 2 40\r\n".
    return "+OK " + std::to_string(number) + " " + std::to_string(mail.size()) + "\r\n";
}

// A simple mail with a subject.
inline std::string SimpleMail(const std::string& subject) {
    // The body repeats the subject, so mails with different subjects also differ in their bytes.
    return "From: a@example.jp\r\nSubject: " + subject + "\r\n\r\nbody of " + subject + "\r\n";
}

// Queues a login: greeting, USER, PASS.
inline FakeServer& ScriptLogin(FakeServer& server) {
    // The greeting is queued first, then one reply each for USER and PASS in the order the client
    // sends them; the server is returned so that more replies can be chained.
    return server.Reply("+OK ready\r\n").Reply("+OK\r\n").Reply("+OK logged in\r\n");
}

// Implements ReceiveHost for tests: row work goes to real panes, and questions are answered from
// the script fields below.
class ReceiveTestHost : public transport::ReceiveHost {
public:
    ReceiveTestHost() {
        // As the main window does before its first rebuild, which keeps the entries' columns.
        store::InitListPanes(m_lists, m_catalogue);
        // The panes' paths point into the temporary folder, so the list functions read and write
        // files there.
        m_lists.paths().dataFolder = dataFolder();
        m_lists.paths().mailRoot = mailRoot();
        // Only the shared trash and spam roots are made here; the per-account folders under them
        // come from Rebuild.
        std::filesystem::create_directories(mailRoot() / common::kDustFolder);
        std::filesystem::create_directories(mailRoot() / common::kSpamFolder);
    }

    std::filesystem::path dataFolder() const { return m_dir.path(); }
    std::filesystem::path mailRoot() const { return common::MailRoot(m_dir.path()); }
    // The account's receive folder under the mail root; Rebuild creates it for each account in
    // use.
    std::filesystem::path receiveFolder(const std::string& account) const {
        return common::AccountFolderPath(mailRoot(), common::kRecvFolder, account);
    }

    // Account `slot` named `name` on `server`, receiving; the folders are made and the table rebuilt.
    common::CMailAccount& AddAccount(int slot, const std::string& name,
                                     const std::string& server = "pop.example.jp",
                                     const std::string& password = "secret") {
        // The slot indexes the table directly, so it must lie within it.
        common::CMailAccount& account = accounts[static_cast<std::size_t>(slot)];
        account.identName = name;
        account.popServer = server;
        account.popPort = 110;
        account.popAccount = "user" + std::to_string(slot);
        account.popPassword = password;
        // Only the receive option is set, replacing any others; a test that wants keep-days or
        // delete options sets them on the returned account.
        account.options = common::kAccountReceives;
        // Rebuild is needed so that the folder table includes the new account, which both
        // ReceiveList and the run's receive order rely on.
        Rebuild();
        return account;
    }

    // Makes the receive, trash and spam folders for every account in use, then rebuilds the folder
    // table from the accounts. Call it again after changing accounts so that the table matches
    // them.
    void Rebuild() {
        for (const common::CMailAccount& account : accounts) {
            if (!account.IsInUse())
                continue;
            for (const char* kind : {common::kRecvFolder, common::kDustFolder, common::kSpamFolder})
                std::filesystem::create_directories(
                    common::AccountFolderPath(mailRoot(), kind, account.identName));
        }
        store::FolderRebuildInput input;
        input.dataFolder = dataFolder();
        input.mailRoot = mailRoot();
        input.catalogue = &m_catalogue;
        store::OutsideFolderSlots registered;
        store::RebuildFolderTable(m_lists.folders(), accounts, input, registered);
    }

    // The pane must exist, because the lookup's pointer is dereferenced as is; add the account
    // first.
    store::ListPane& ReceiveList(int account) {
        return *m_lists.folders().FindReceiveFolderByAccount(account);
    }
    store::ListPane& List(int listId) { return *m_lists.FindList(listId); }
    store::ListSet& lists() { return m_lists; }

    // A row for an existing mail file in list `listId`, with a sent date in the list form.
    int AddStoredRow(int listId, const std::filesystem::path& file, const std::string& date) {
        // Flags, reply state and mark are read from the file name, as for a mail found on disk.
        // The row goes in through transport::AddReceivedMailRow directly, so onAddRow is not
        // called and no "row" event is recorded.
        common::CMailHeader header;
        header.filePath = file.string();
        header.date = date;
        header.fromAddress = "a@example.jp";
        header.flags = common::DecodeMailFileNameFlags(file.filename().string(), 0, header.replyState,
                                                       header.mark, false);
        return transport::AddReceivedMailRow(m_lists, accounts, header, listId);
    }

    // Names of the files in a folder, sorted.
    static std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
        return testsupport::FileNamesIn(folder);
    }

    // --- ReceiveHost
    transport::ReceiveRunSettings GetRunSettings() override {
        transport::ReceiveRunSettings settings;
        settings.accounts = accounts;
        // The order is taken from the folder table, so only accounts that Rebuild has put there
        // take part.
        settings.receiveOrder = transport::ListReceiveAccounts(m_lists.folders(), accounts);
        settings.junkFlagWord = junkFlagWord;
        settings.mailRoot = mailRoot();
        return settings;
    }
    transport::WindowLook GetWindowLook() override { return look; }
    // BeginRun, FinishRun and RunEnded write into the same events list as row adds and server
    // deletes, so a test can check the order of all of them together.
    void BeginRun() override { events.push_back("begin"); }
    void FinishRun(const transport::ReceiveRunEnd& end) override {
        finished.push_back(end);
        events.push_back("finish");
    }
    void RunEnded() override { events.push_back("ended"); }
    void SetStatusText(const std::string& text) override { statusTexts.push_back(text); }
    void ShowProgress(const std::string& text, int percent) override {
        // The text and the percent are joined by a blank; for example, "Receiving" at 40 is
        // recorded as "Receiving 40".
        progress.push_back(text + " " + std::to_string(percent));
    }
    void ShowProgressBar(int percent) override { progressBar.push_back(percent); }
    // The message kind is dropped; only the text is recorded.
    void ShowMessage(transport::MessageKind, const std::string& text) override { messages.push_back(text); }
    bool AskToContinue(const std::string& text) override {
        questions.push_back(text);
        // Every question gets the same answer, so set continueAnswer before the run.
        return continueAnswer;
    }
    transport::PasswordAnswer AskPassword(const std::string& server, bool iconic) override {
        // Recorded as the server name, with " iconic" added when iconic is true, for example
        // "pop.example.jp iconic".
        prompts.push_back(server + (iconic ? " iconic" : ""));
        // Once the queue is empty, every prompt is answered as aborted, with an empty password and
        // false.
        if (passwordAnswers.empty())
            return {transport::PasswordAnswer::kAborted, "", false};
        // Each queued answer is used once, in queue order.
        transport::PasswordAnswer answer = passwordAnswers.front();
        passwordAnswers.pop_front();
        return answer;
    }
    void StorePopPassword(int account, const std::string& password) override {
        // The password goes into the account itself, so later settings carry it, and into
        // storedPasswords for checks.
        accounts[static_cast<std::size_t>(account)].popPassword = password;
        storedPasswords.push_back(password);
    }
    transport::ReceivedMailSnapshot TakeReceivedMailSnapshot(int account) override {
        // junkListShown is passed through, so a test can build snapshots with the junk list
        // hidden.
        return transport::BuildReceivedMailSnapshot(m_lists, accounts, account, junkListShown);
    }
    int AddReceivedMailRow(common::CMailHeader& header, int listId) override {
        // The hook runs before the row is added and sees the header exactly as the run passed it
        // in.
        if (onAddRow)
            onAddRow(header);
        // Only the file name is recorded, for example "row abc00_00000000.eml".
        events.push_back("row " + std::filesystem::path(header.filePath).filename().string());
        return transport::AddReceivedMailRow(m_lists, accounts, header, listId);
    }
    bool RenameMailFlags(common::CMailHeader& header, int listId, int row, uint32_t mask) override {
        return transport::RenameReceivedMailFlags(m_lists, accounts, header, listId, row, mask, {});
    }
    bool MarkDeletedOnServer(const transport::StoredMailRow& row) override {
        // The event is recorded before the row is marked, whether or not marking succeeds.
        events.push_back("deleted " + std::filesystem::path(row.filePath).filename().string());
        return transport::MarkRowDeletedOnServer(m_lists, accounts, row, {});
    }
    void AccountFinished(int account, const transport::AccountOutcome& outcome) override {
        // Outcomes are kept in call order, each paired with its account slot.
        outcomes.emplace_back(account, outcome);
    }

    // Script and settings.
    common::AccountTable accounts;
    // The junk flag word handed to the run in its settings.
    uint32_t junkFlagWord = common::kDefaultSpamFlag;
    bool junkListShown = true;
    transport::WindowLook look;
    bool continueAnswer = true;
    std::deque<transport::PasswordAnswer> passwordAnswers;
    // Optional; when it is empty, adding rows runs without a hook.
    std::function<void(const common::CMailHeader&)> onAddRow;

    // Records.
    std::vector<std::string> events;
    std::vector<std::string> statusTexts;
    std::vector<std::string> progress;
    std::vector<int> progressBar;
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::vector<std::string> prompts;
    std::vector<std::string> storedPasswords;
    std::vector<transport::ReceiveRunEnd> finished;
    // One entry for each AccountFinished call, in order.
    std::vector<std::pair<int, transport::AccountOutcome>> outcomes;

private:
    // Declared first, so the temporary folder exists before the panes are built and is removed
    // only after they are destroyed.
    TempDir m_dir;
    // Shared by InitListPanes and every Rebuild.
    common::DisplayItemCatalogue m_catalogue;
    store::ListSet m_lists;
};

// The run's shared flags, owned by the test.
struct TestFlags {
    // All four flags start at zero.
    std::atomic<int> busy{0}, cancel{0}, timer{0}, hidden{0};
    transport::ReceiveFlags flags() { return {busy, cancel, timer, hidden}; }
};

} // namespace testsupport
