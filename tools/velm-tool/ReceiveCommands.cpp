// velm-tool receive: the receive run of the program over a data folder, without a window. The
// lists are read from their list files as the program reads them at start (from the mail files
// where a list has none) while the run connects and logs in, and the list files of the lists the
// run changed are written at its end, so a receive with nothing new opens no stored mail; a missing
// password is read from standard input, one line, in place of the prompt. Options for tests come
// before the positional arguments: the port that means TLS, the connection time-out and the
// communication log.
// Mails stored in a forwarding folder are queued as forwards and sent when the run is over, as the
// program does.

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "Commands.h"
#include "DataStore.h"
#include "ToolLists.h"
#include "ToolText.h"
#include "WriteLock.h"
#include "common/CommLog.h"
#include "common/DataFolder.h"
#include "common/OptionBits.h"
#include "common/PathUtil.h"
#include "compose/ForwardQueue.h"
#include "compose/ForwardReceive.h"
#include "compose/OutgoingMail.h"
#include "platform/WorkerThreads.h"
#include "store/ListFileResult.h"
#include "store/ListFileSave.h"
#include "store/ListIds.h"
#include "store/ListSet.h"
#include "store/MailFlagsUpdate.h"
#include "store/RowFiles.h"
#include "store/StartLists.h"
#include "transport/ReceiveLists.h"
#include "transport/ReceiveRun.h"
#include "transport/RemoteControl.h"
#include "transport/RuleSeams.h"

namespace tool {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: velm-tool receive [--tls-port N] [--timeout-ms N] [--log] DATA_DIR [ACCOUNT]\n";

// The options before the positional arguments.
struct ReceiveOptions {
    int tlsPort = 995;
    int timeoutMs = 0; // 0: the connection's own default
    bool log = false;  // the communication log "Log.txt" of the data folder, as Shift+Ctrl starts it
    Arguments positional;
};

// False (with the usage on standard error) for an unknown option or a bad value.
bool ParseReceiveOptions(const Arguments& args, ReceiveOptions& options) {
    std::size_t i = 0;
    for (; i < args.size() && args[i].starts_with("--"); ++i) {
        const std::string& option = args[i];
        if (option == "--log") {
            options.log = true;
            continue;
        }
        const bool tlsPort = option == "--tls-port";
        if ((!tlsPort && option != "--timeout-ms") || i + 1 == args.size() ||
            !ParsePositive(args[i + 1], tlsPort ? 65535 : 86400000,
                           tlsPort ? options.tlsPort : options.timeoutMs)) {
            std::fputs(kUsage, stderr);
            return false;
        }
        ++i;
    }
    options.positional.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    return true;
}

// The program's lists as its start builds them: the folder table, then on a worker each folder's
// settings, the junk senders and each folder's rows and the trash and junk rows from their list
// files, so that they are read while the run connects and logs in. Until the lists are asked for
// whole, the run reads only the folder table's places, paths, kinds and accounts and the store's
// paths, which the worker leaves as they are.
class ToolLists {
public:
    explicit ToolLists(DataStore& store) : m_store(store) {
        PrepareLists(store, m_lists);
        try {
            m_loader.Run([this] { Fill(); });
        } catch (const std::system_error&) {
            Fill(); // no thread to be had: read them now
        }
    }

    // The folder table and the store's paths, while the rest may still be read.
    const store::ListSet& table() const { return m_lists; }

    // The lists whole, once the worker is done.
    store::ListSet& lists() {
        m_loader.Wait();
        if (m_failure)
            std::rethrow_exception(std::exchange(m_failure, nullptr));
        return m_lists;
    }

    // Writes the list files of the lists the run changed and of those read from their mail files,
    // as the program writes them at its end; a failure is told on standard error.
    void SaveChangedLists() {
        lists();
        std::vector<int> due = m_fromMails;
        for (int listId : {store::kTrashListId, store::kJunkListId})
            if (m_lists.FindList(listId)->rows.modified)
                due.push_back(listId);
        for (int i = 0; i < store::kFolderCount; ++i) {
            const store::ListPane& entry = m_lists.folders().Entry(i);
            if (entry.inUse && entry.rows.modified)
                due.push_back(entry.listId);
        }
        std::sort(due.begin(), due.end());
        due.erase(std::unique(due.begin(), due.end()), due.end());
        for (int listId : due) {
            const std::string message =
                store::ListFileMessage(store::SaveListFile(m_lists, listId, {}, m_store.secrets));
            if (!message.empty())
                std::fprintf(stderr, "%s\n", OneLine(message).c_str());
        }
    }

private:
    void Fill() {
        try {
            m_fromMails = FillListsFromListFiles(m_store, m_lists);
        } catch (...) {
            m_failure = std::current_exception();
        }
    }

    DataStore& m_store;
    store::ListSet m_lists;
    std::vector<int> m_fromMails;
    std::exception_ptr m_failure;
    platform::WorkerGroup m_loader; // last: it waits for the worker before the lists go
};

// The incoming rules, made when the run first asks them, from the lists read whole.
class DeferredRuleSeams : public transport::ReceiveSeams {
public:
    explicit DeferredRuleSeams(std::function<std::unique_ptr<transport::ReceiveSeams>()> make)
        : m_make(std::move(make)) {}

    bool IsServerDeletionMode() override { return Rules().IsServerDeletionMode(); }
    bool TakeFromDeletionQueue(int account, const std::string& storedId) override {
        return Rules().TakeFromDeletionQueue(account, storedId);
    }
    int CountQueuedDeletions(int account) override { return Rules().CountQueuedDeletions(account); }
    void ServerDeletionAnswered(int account, const std::string& storedId, bool accepted) override {
        Rules().ServerDeletionAnswered(account, storedId, accepted);
    }
    void ServerListingWalked(int account) override { Rules().ServerListingWalked(account); }
    void ServerDeletionSessionEnded(int account, bool committed) override {
        Rules().ServerDeletionSessionEnded(account, committed);
    }
    bool IsHeldOnServer(int account, const std::string& storedId) override {
        return Rules().IsHeldOnServer(account, storedId);
    }
    bool ApplyRemoteSwitching(common::CMailHeader& header, int targetListId) override {
        return Rules().ApplyRemoteSwitching(header, targetListId);
    }
    std::optional<transport::SortTarget> FindSortFolder(const common::CMailHeader& header,
                                                        int account) override {
        return Rules().FindSortFolder(header, account);
    }
    int TestJunkMail(const common::CMailHeader& header, const std::string& body) override {
        return Rules().TestJunkMail(header, body);
    }
    void MarkOwnAddressRecipients(common::CMailHeader& header, int targetListId) override {
        Rules().MarkOwnAddressRecipients(header, targetListId);
    }
    void QueueForward(const common::CMailHeader& header, int targetListId) override {
        Rules().QueueForward(header, targetListId);
    }

private:
    // The run may ask from the batch's threads as well.
    transport::ReceiveSeams& Rules() {
        std::call_once(m_made, [this] { m_rules = m_make(); });
        return *m_rules;
    }

    std::function<std::unique_ptr<transport::ReceiveSeams>()> m_make;
    std::once_flag m_made;
    std::unique_ptr<transport::ReceiveSeams> m_rules;
};

// The host of the run in this one thread: texts go to standard error, the question is answered
// with OK, and each account's result is kept for the summary.
class ToolReceiveHost : public transport::ReceiveHost {
public:
    ToolReceiveHost(DataStore& store, ToolLists& lists) : m_store(store), m_lists(lists) {}

    transport::ReceiveRunSettings GetRunSettings() override {
        transport::ReceiveRunSettings settings;
        settings.accounts = m_store.settings.accounts;
        settings.receiveOrder =
            transport::ListReceiveAccounts(m_lists.table().folders(), m_store.settings.accounts);
        settings.junkFlagWord = m_store.settings.spamRules.flagWord;
        settings.mailRoot = m_lists.table().paths().mailRoot;
        if (m_store.settings.optionsWord & common::kOptionScrambleMailFiles)
            settings.sealWith = &m_store.secrets;
        return settings;
    }
    transport::WindowLook GetWindowLook() override { return {}; }
    void FinishRun(const transport::ReceiveRunEnd&) override {}
    void SetStatusText(const std::string&) override {}
    void ShowProgress(const std::string&, int) override {}
    void ShowMessage(transport::MessageKind, const std::string& text) override {
        std::fprintf(stderr, "%s\n", OneLine(text).c_str());
    }
    bool AskToContinue(const std::string& text) override {
        std::fprintf(stderr, "%s\n", OneLine(text).c_str());
        return true;
    }
    transport::PasswordAnswer AskPassword(const std::string& server, bool) override {
        std::fprintf(stderr, "password for %s: ", server.c_str());
        std::fflush(stderr);
        std::string line;
        if (!std::getline(std::cin, line)) {
            // No one is there to answer: this account goes without a password (and fails), the
            // run goes on with the next one.
            std::fputc('\n', stderr);
            return {transport::PasswordAnswer::kClosed, "", false};
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return {transport::PasswordAnswer::kConfirmed, line, false};
    }
    void StorePopPassword(int account, const std::string& password) override {
        m_store.settings.accounts[static_cast<std::size_t>(account)].popPassword = password;
        m_store.Save();
    }
    transport::ReceivedMailSnapshot TakeReceivedMailSnapshot(int account) override {
        return transport::BuildReceivedMailSnapshot(m_lists.lists(), m_store.settings.accounts, account, true,
                                                    [](const std::string& path) {
                                                        common::CMailHeader header;
                                                        transport::ReadStoredMailHeader(path, header);
                                                        return header.date;
                                                    });
    }
    int AddReceivedMailRow(common::CMailHeader& header, int listId) override {
        return transport::AddReceivedMailRow(m_lists.lists(), m_store.settings.accounts, header, listId);
    }
    bool RenameMailFlags(common::CMailHeader& header, int listId, int row, uint32_t mask) override {
        return transport::RenameReceivedMailFlags(m_lists.lists(), m_store.settings.accounts, header, listId,
                                                  row, mask, FlagsContext());
    }
    bool MarkDeletedOnServer(const transport::StoredMailRow& row) override {
        return transport::MarkRowDeletedOnServer(m_lists.lists(), m_store.settings.accounts, row,
                                                 FlagsContext());
    }
    void AccountFinished(int account, const transport::AccountOutcome& outcome) override {
        m_outcomes.emplace_back(account, outcome);
    }

    const std::vector<std::pair<int, transport::AccountOutcome>>& outcomes() const { return m_outcomes; }

private:
    store::MailFlagsContext FlagsContext() const {
        store::MailFlagsContext context;
        context.otherStoreDir = m_store.settings.otherMailStoreDir;
        return context;
    }

    DataStore& m_store;
    ToolLists& m_lists;
    std::vector<std::pair<int, transport::AccountOutcome>> m_outcomes;
};

// The incoming rules of the program with its forwarding: each stored mail of a forwarding
// folder is queued.
// A remote switch goes into the folder's pane as well as its settings file, as in the window, so
// the settings file written with the list file at the end keeps it.
class ForwardingRuleSeams : public transport::RuleSeams {
public:
    ForwardingRuleSeams(store::ListSet& lists, const common::AppSettings& settings,
                        const common::SecretBox& box, compose::ReceiveForwarder forwarder)
        : RuleSeams(lists, settings, box,
                    [&lists, &box](int listId, const std::filesystem::path& settingsFile, bool forwardingOn) {
                        return transport::SaveFolderForwardingSwitch(lists, listId, settingsFile,
                                                                     forwardingOn, box);
                    }),
          m_forwarder(std::move(forwarder)) {}

    void QueueForward(const common::CMailHeader& header, int targetListId) override {
        m_forwarder(header, targetListId);
    }

private:
    compose::ReceiveForwarder m_forwarder;
};

// Sending forwards asks for no password: one that is not stored fails the forward.
class ToolSendHost : public transport::SendServerHost {
public:
    transport::PasswordAnswer AskPassword(const std::string&) override {
        return {transport::PasswordAnswer::kClosed, "", false};
    }
    std::string GetTypedPassword(int) override { return {}; }
    void KeepTypedPassword(int, const std::string&) override {}
    void StorePopPassword(int, const std::string&) override {}
};

// Sends the queued forwards and marks the mails they were made of; one line on standard output
// when any was queued: "forwarded", the number sent and the number that stay queued.
void SendForwards(DataStore& store, store::ListSet& lists, std::chrono::milliseconds timeout,
                  std::string& out) {
    if (compose::ListUnsentItems(store.folder, 'N').empty())
        return;
    ToolSendHost host;
    compose::QueueEnvironment env;
    env.dataFolder = store.folder;
    env.accounts = store.settings.accounts;
    env.mail = compose::MakeOutgoingMailSettings(store.settings, store.folder, &store.secrets);
    env.host = &host;
    env.connectionTimeout = timeout;
    env.keepSentRecords = store.settings.displayItems.IsTreeItemShown(store::kSentListId) != 0;
    compose::SentItemMemory memory;
    const compose::QueueRunResult run = compose::SendQueuedForwardMails(env, memory);
    for (const std::string& mail : run.forwardedMails) {
        store::ListPane* pane = lists.folders().FindFolderByPath(common::GetFolderOfPath(mail));
        if (!pane)
            continue;
        store::MailFlagsContext context;
        context.otherStoreDir = store.settings.otherMailStoreDir;
        store::SetFileFlagsByPath(
            *pane, mail, compose::kForwardItemKind,
            [&](int row) { return store::GetListRowFilePath(lists, store.settings.accounts, *pane, row); },
            context);
    }
    for (const auto& [record, error] : run.failures)
        std::fprintf(stderr, "%s: %s\n", record.c_str(), OneLine(error).c_str());
    out += "forwarded\t" + std::to_string(run.sent) + "\t" + std::to_string(run.failures.size()) + "\n";
}

int RunReceive(const Arguments& arguments) {
    ReceiveOptions options;
    if (!ParseReceiveOptions(arguments, options))
        return 2;
    const Arguments& args = options.positional;
    if (args.empty() || args.size() > 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::error_code ec;
    if (!fs::is_directory(args[0], ec)) {
        std::fprintf(stderr, "no data folder %s\n", args[0].c_str());
        return 2;
    }
    const auto writeLock = LockForWriting(args[0]);
    if (!writeLock)
        return 1;
    DataStore store(args[0]);
    int accountPlusOne = 0;
    if (args.size() == 2) {
        for (int i = 0; i < common::kAccountCount && accountPlusOne == 0; ++i) {
            if (store.settings.accounts[static_cast<std::size_t>(i)].IsInUse() &&
                store.settings.accounts[static_cast<std::size_t>(i)].identName == args[1])
                accountPlusOne = i + 1;
        }
        if (accountPlusOne == 0) {
            std::fprintf(stderr, "no account named %s\n", args[1].c_str());
            return 2;
        }
        if (store.settings.accounts[static_cast<std::size_t>(accountPlusOne - 1)].popServer.empty()) {
            std::fprintf(stderr, "受信サーバーが未設定です\n");
            return 1;
        }
    }
    // The program makes its store folders at every start; a data folder holding only its
    // settings file receives as well.
    for (const std::string& message : common::CreateMailStoreFolders(
             store.folder, common::ResolveBackupFolder(store.settings.backupFolder, store.folder),
             store.settings.accounts))
        std::fprintf(stderr, "%s\n", OneLine(message).c_str());
    ToolLists lists(store);
    ToolReceiveHost host(store, lists);
    std::atomic<int> busy{0}, cancel{0}, timer{0}, hidden{0};
    transport::ReceiveRunnerOptions runnerOptions;
    runnerOptions.tlsPort = options.tlsPort;
    if (options.timeoutMs > 0) {
        platform::ConnectionOptions connection;
        connection.timeout = std::chrono::milliseconds(options.timeoutMs);
        runnerOptions.connectionFactory = [connection] { return platform::MakeConnection(connection); };
        runnerOptions.commandTime = 2 * connection.timeout; // as the program's own times stand
    }
    if (options.log && !common::BeginCommLog(store.folder, true))
        std::fprintf(stderr, "cannot start the log in %s\n", store.folder.string().c_str());
    // The incoming rules of the program: remote switching, sorting, the junk tests, forwarding.
    compose::ForwardEnvironment forwarding;
    forwarding.dataFolder = store.folder;
    forwarding.accounts = store.settings.accounts;
    forwarding.optionsWord = store.settings.optionsWord;
    forwarding.secrets = &store.secrets;
    DeferredRuleSeams rules([&] {
        return std::make_unique<ForwardingRuleSeams>(
            lists.lists(), store.settings, store.secrets,
            compose::MakeReceiveForwarder(lists.lists(), forwarding));
    });
    runnerOptions.seams = &rules;
    transport::ReceiveRunner runner(host, {busy, cancel, timer, hidden}, runnerOptions);
    runner.RunReceive(accountPlusOne);
    common::EndCommLog();

    bool failed = host.outcomes().empty();
    std::string out;
    for (const auto& [account, outcome] : host.outcomes()) {
        transport::ReceiveCounters counters = outcome.counters;
        const std::string result = outcome.failed
                                       ? outcome.errorText
                                       : transport::ReceiveResultText(counters, false, std::time(nullptr));
        out += OneLine(store.settings.accounts[static_cast<std::size_t>(account)].identName) + "\t" +
               std::to_string(counters.fetched) + "\t" + std::to_string(counters.fetchedBytes) + "\t" +
               OneLine(result) + "\n";
        failed = failed || outcome.failed;
    }
    SendForwards(store, lists.lists(), std::chrono::milliseconds(options.timeoutMs), out);
    lists.SaveChangedLists();
    std::fwrite(out.data(), 1, out.size(), stdout);
    if (std::fflush(stdout) != 0)
        return 1;
    return failed ? 1 : 0;
}

const Command kReceive{
    "receive",
    "receive [--tls-port N] [--timeout-ms N] [--log] DATA_DIR [ACCOUNT]   receive the mail of every "
    "receiving account (or of one) into DATA_DIR; one line per account: name, mails received, bytes, "
    "result text; then, when mails were forwarded, \"forwarded\", the number sent and the number left "
    "queued. --tls-port: the port that means TLS (995); --timeout-ms: the time-out of each read "
    "(each command gets twice as long); --log: write Log.txt",
    RunReceive};

} // namespace
} // namespace tool
