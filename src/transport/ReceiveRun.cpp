/*
 * Runs a receive over one account or over the accounts of the host's run settings, with one POP3
 * session per account, and reports progress, failures and a result line through the ReceiveHost.
 * RunReceive resets the counters and the cancel state, then calls ReceiveAccount for each account.
 * ReceiveAccount gets a password, connects and asks again while the password is refused, hands a
 * logged-in session to RunPop3Session, then sends QUIT and marks the server deletions. Per-account
 * state in m_state.account is added to the run totals by EndAccount when ReceiveAccount's scope
 * ends, on every return. Cancelling takes two steps: the first RequestCancel only sets
 * receiveCancelState, and a second one also breaks off the live session under m_sessionMutex.
 */
#include "transport/ReceiveRun.h"

#include <cstdio>

#include "common/DataFolder.h"

namespace transport {

namespace {

const char* const kNoServerText = "有効なサーバーがありません";
const char* const kRunCancelledText = "受信をキャンセルしました";
const char* const kNoNewMailText = "新しく到着したメールはありません";
const char* const kPasswordNotGivenText = "パスワードが入力されませんでした";

// The text is cut to 255 bytes by snprintf.
std::string Format(const char* format, int value) {
    char text[256];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Runs a function when the scope is left.
template <typename Fn> class OnExit {
public:
    explicit OnExit(Fn fn) : m_fn(std::move(fn)) {}
    ~OnExit() { m_fn(); }
    OnExit(const OnExit&) = delete;
    OnExit& operator=(const OnExit&) = delete;

private:
    Fn m_fn;
};

// The server mail and byte counts are taken from the part, not summed, so the total holds those of
// the account that ended last.
void AddCounters(ReceiveCounters& total, const ReceiveCounters& part) {
    total.accountsConnected += part.accountsConnected;
    total.serverMails = part.serverMails;
    total.serverBytes = part.serverBytes;
    total.fetched += part.fetched;
    total.fetchedBytes += part.fetchedBytes;
    total.held += part.held;
    total.junk += part.junk;
    total.markedRead += part.markedRead;
}

} // namespace

std::string FormatReceiveResult(const ReceiveCounters& counters, int hour, int minute) {
    char prefix[64];
    // Hour and minute are padded to two places with spaces, not zeros.
    std::snprintf(prefix, sizeof prefix, "%2d時%2d分に", hour, minute);
    char text[256];
    // For example, fetched 5 and junk 2 gives the third form with both counts; junk equal to
    // fetched means every new mail was junk.
    if (counters.junk == 0)
        std::snprintf(text, sizeof text, "%s%d 件の新規メールを受信しました", prefix, counters.fetched);
    else if (counters.junk == counters.fetched)
        std::snprintf(text, sizeof text, "%s%d 件の迷惑メールを受信しました", prefix, counters.junk);
    else
        std::snprintf(text, sizeof text, "%s%d 件の新規メールを受信しました(%d 件は迷惑メール)", prefix,
                      counters.fetched, counters.junk);
    return text;
}

// The order of checks decides the text. A cancel wins; a run that connected to no account answers
// an empty text; any fetched mail gives the timed result line; otherwise the text tells whether
// mails were held.
std::string ReceiveResultText(const ReceiveCounters& counters, bool cancelled, std::time_t now) {
    if (cancelled)
        return kRunCancelledText;
    if (counters.accountsConnected == 0)
        return {};
    if (counters.fetched > 0) {
        std::tm local{};
        localtime_r(&now, &local);
        return FormatReceiveResult(counters, local.tm_hour, local.tm_min);
    }
    if (counters.held == 0)
        return kNoNewMailText;
    return Format("新しく到着したメールはありません(受信保留は %d 件)", counters.held);
}

// Succeeds only when receiveBusy was 0 and sets it to 1 in the same step, so of two callers at
// most one claims the run.
bool ClaimReceive(std::atomic<int>& receiveBusy) {
    int idle = 0;
    return receiveBusy.compare_exchange_strong(idle, 1);
}

// Seams, typed passwords and the sequence counter come from the options when given and fall back
// to the runner's own otherwise.
ReceiveRunner::ReceiveRunner(ReceiveHost& host, ReceiveFlags flags, ReceiveRunnerOptions options)
    : m_host(host), m_flags(flags), m_options(std::move(options)),
      m_seams(m_options.seams ? *m_options.seams : m_defaultSeams),
      m_typedPasswords(m_options.typedPasswords ? *m_options.typedPasswords : m_ownTypedPasswords) {
    m_state.twinCounter = m_options.sequence ? m_options.sequence : &m_ownSequence;
}

// An injected clock replaces the wall clock for the result text's time.
std::time_t ReceiveRunner::Now() const {
    return m_options.clock ? m_options.clock() : std::time(nullptr);
}

void ReceiveRunner::SetSwitches(bool status, bool error) {
    m_state.statusSwitch = status;
    m_state.errorSwitch = error;
}

// Both switches are off during a lone session, so it shows no status text and no switched error
// report, and ConnectionFailed returns early. They are turned back on afterwards.
void ReceiveRunner::RunLoneSession(int account) {
    m_breakOff = false;
    SetSwitches(false, false);
    ReceiveAccount(account, false);
    SetSwitches(true, true);
}

// The first call only moves receiveCancelState from 0 to 1 and answers false. A later call sets
// m_breakOff and cancels the current session, if any, under the mutex ReceiveAccount uses to
// publish it, and answers true.
bool ReceiveRunner::RequestCancel() {
    int none = 0;
    if (m_flags.receiveCancelState.compare_exchange_strong(none, 1))
        return false;
    std::lock_guard lock(m_sessionMutex);
    m_breakOff = true;
    if (m_session)
        m_session->Cancel();
    return true;
}

void ReceiveRunner::Report(MessageKind kind, const std::string& text) {
    // A timer's run never interrupts the user; after a cancel the failures are its own doing.
    if (!Automatic() && !Cancelled())
        m_host.ShowMessage(kind, text);
}

// The failure is recorded on the account state in every case; with errorSwitched set it is shown
// only while the error switch is on.
void ReceiveRunner::ReportFailure(MessageKind kind, const std::string& text, bool errorSwitched) {
    m_state.account.failed = true;
    m_state.account.errorText = text;
    if (!errorSwitched || m_state.errorSwitch)
        Report(kind, text);
}

// accountPlusOne of 0 or less runs the run settings' receive order; a positive value receives only
// account accountPlusOne - 1.
void ReceiveRunner::RunReceive(int accountPlusOne) {
    m_flags.receiveBusy = 1;
    m_host.BeginRun();
    SetSwitches(true, true);
    m_counters = {};
    m_flags.receiveCancelState = 0;
    m_breakOff = false;

    if (accountPlusOne > 0) {
        ReceiveAccount(accountPlusOne - 1, false);
    } else {
        m_settings = m_host.GetRunSettings();
        const std::vector<int> order = m_settings.receiveOrder;
        // The loop stops when ReceiveAccount answers 0 or the run was cancelled.
        for (int account : order) {
            if (ReceiveAccount(account, true) == 0 || Cancelled())
                break;
        }
        // An empty order warns only when the window is neither minimised nor in the tray.
        if (order.empty()) {
            const WindowLook look = m_host.GetWindowLook();
            if (!look.minimised && !look.inTray)
                Report(MessageKind::kWarning, kNoServerText);
        }
    }

    ReceiveRunEnd end;
    end.cancelled = Cancelled();
    end.counters = m_counters;
    end.resultText = ReceiveResultText(m_counters, end.cancelled, Now());
    const WindowLook look = m_host.GetWindowLook();
    // For example, fetched 10, junk 3 and markedRead 2 give 5 unseen mails, added to
    // newMailsWhileHidden only for an automatic run or a hidden window.
    const int unseen = m_counters.fetched - m_counters.junk - m_counters.markedRead;
    if ((Automatic() || look.inTray || look.minimised) && unseen > 0) {
        end.newMailsAdded = unseen;
        m_flags.newMailsWhileHidden += unseen;
    }
    end.newMailArrived = m_counters.fetched - m_counters.junk != 0;
    m_host.FinishRun(end);
    // The busy and timer flags are cleared after FinishRun, and the cancel state only after
    // RunEnded.
    m_flags.receiveBusy = 0;
    m_flags.receiveStartedByTimer = 0;
    m_host.RunEnded();
    m_flags.receiveCancelState = 0;
}

int ReceiveRunner::ReceiveAccount(int account, bool askToContinue) {
    // An index outside the account table answers 1, so an all-accounts run goes on to the next
    // account.
    if (account < 0 || account >= common::kAccountCount)
        return 1;
    m_settings = m_host.GetRunSettings();
    const common::CMailAccount& record = m_settings.accounts[static_cast<std::size_t>(account)];
    m_state.account = {};
    m_state.serverDeletions.clear();
    // Declared before the session guard, so it runs after the session pointer is cleared; it also
    // runs on the clash return below.
    OnExit accountEnd([&] { EndAccount(account); });
    // Two accounts that share one folder cannot tell their mails apart: neither receives.
    if (const int other = common::FindAccountFolderClash(m_settings.accounts, account, record.identName);
        other >= 0) {
        ReportFailure(MessageKind::kError,
                      common::AccountFolderClashText(
                          record.identName, m_settings.accounts[static_cast<std::size_t>(other)].identName),
                      false);
        return 1;
    }

    const std::string& server = record.popServer;
    // A stored password is used first, else the one typed earlier in this runner.
    const std::string password =
        record.popPassword.empty() ? m_typedPasswords.Get(account) : record.popPassword;
    CPOP3 pop(server, record.popPort, record.popAccount, password, m_options.connectionFactory);
    pop.SetTlsPort(m_options.tlsPort);
    if (m_options.commandTime.count() > 0)
        pop.SetCommandTime(m_options.commandTime);
    {
        std::lock_guard lock(m_sessionMutex);
        m_session = &pop;
    }
    OnExit sessionEnd([&] {
        std::lock_guard lock(m_sessionMutex);
        m_session = nullptr;
    });
    // A second cancel that came before the session was reachable still reaches it.
    if (m_breakOff.load())
        pop.Cancel();

    if (m_state.statusSwitch)
        m_host.SetStatusText(server + " に接続中です...");
    const WindowLook look = m_host.GetWindowLook();
    const bool iconic = look.minimised || look.inTray;
    bool storePassword = false;

    // The prompt as long as it is confirmed without a password. False when it was aborted.
    auto ask = [&](bool& confirmed) {
        PasswordAnswer answer;
        // A confirmed answer with an empty password asks again. A choice that is neither confirmed
        // nor aborted leaves the password as it was and answers true.
        do {
            answer = m_host.AskPassword(server, iconic);
        } while (answer.choice == PasswordAnswer::kConfirmed && answer.password.empty());
        confirmed = answer.choice == PasswordAnswer::kConfirmed;
        if (answer.choice == PasswordAnswer::kAborted) {
            m_host.SetStatusText("");
            m_state.account.failed = true;
            m_state.account.errorText = kPasswordNotGivenText;
            return false;
        }
        if (confirmed) {
            pop.SetUser(record.popAccount, answer.password);
            m_typedPasswords.Keep(account, answer.password);
            storePassword = answer.store;
        }
        return true;
    };

    bool confirmed = false;
    if (password.empty()) {
        // In server deletion mode an account without a password is passed over without a prompt,
        // and the answer of 0 stops an all-accounts run.
        if (m_seams.IsServerDeletionMode()) {
            m_host.SetStatusText("");
            return 0;
        }
        if (!ask(confirmed))
            return 0;
    }
    int connected = pop.Connect();
    // A refused password asks again; when the prompt was not confirmed the loop ends with the
    // refusal, which ConnectionFailed then reports.
    while (connected == CPOP3::kPasswordRefused) {
        if (!ask(confirmed))
            return 0;
        if (!confirmed)
            break;
        connected = pop.Connect();
    }
    if (connected != CPOP3::kLoggedIn)
        return ConnectionFailed(pop, account, askToContinue);

    m_state.account.connected = true;
    // After a cancel, the session body is skipped but QUIT is still sent.
    if (!Cancelled()) {
        if (storePassword)
            m_host.StorePopPassword(account, pop.GetPassword());
        const int result = ReceiveLoggedIn(pop, account);
        if (result >= 0)
            return result;
    }
    // Server deletions are marked on the rows only after QUIT succeeds; on failure they are
    // dropped with the list cleared below.
    const bool quit = pop.Disconnect() == 1;
    if (m_seams.IsServerDeletionMode())
        m_seams.ServerDeletionSessionEnded(account, quit);
    if (quit)
        MarkServerDeletions(m_host, m_state.serverDeletions);
    else
        ReportFailure(MessageKind::kWarning, "切断に失敗しました。\n" + pop.GetErrorText() + " \n\n" + server,
                      true);
    m_state.serverDeletions.clear();
    return 1;
}

// STAT and the session body; -1 to go on to QUIT, else the answer of ReceiveAccount.
int ReceiveRunner::ReceiveLoggedIn(CPOP3& pop, int account) {
    const common::CMailAccount& record = m_settings.accounts[static_cast<std::size_t>(account)];
    ReceiveCounters& counters = m_state.account.counters;
    ++counters.accountsConnected;
    int64_t totalSize = 0;
    // A negative count is a failed STAT; answering 1 ends the account without the QUIT step, and
    // an all-accounts run goes on.
    const int count = pop.Stat(totalSize);
    counters.serverMails = count;
    counters.serverBytes = totalSize;
    if (count < 0) {
        ReportFailure(MessageKind::kWarning,
                      "通信に失敗しました。\n" + pop.GetErrorText() + " \n\n" + record.popServer, true);
        return 1;
    }
    if (m_state.statusSwitch)
        m_host.SetStatusText(count > 0 ? Format("サーバーに %d 件のメールがあります", count)
                                       : std::string("サーバーにメールがありません"));
    // With no mail on the server the deletion seam is still told that the listing was walked.
    if (count == 0 && m_seams.IsServerDeletionMode())
        m_seams.ServerListingWalked(account);
    if (count > 0) {
        Pop3SessionContext context{
            pop,
            m_host,
            m_seams,
            m_settings,
            account,
            m_flags.receiveCancelState,
            m_state,
            [this] { return Now(); },
            m_options.write,
            [this](const std::string& text) { ReportFailure(MessageKind::kError, text, false); },
            m_options.syncFolder};
        RunPop3Session(context, count);
    }
    // -1 tells ReceiveAccount to go on to QUIT.
    return -1;
}

int ReceiveRunner::ConnectionFailed(CPOP3& pop, int account, bool askToContinue) {
    // The typed password is forgotten so the next try asks again.
    m_typedPasswords.Keep(account, {});
    const std::string& server = m_settings.accounts[static_cast<std::size_t>(account)].popServer;
    const std::string error = pop.GetErrorText();
    m_state.account.failed = true;
    m_state.account.errorText = "接続に失敗しました。\n" + error + " \n\n" + server;
    // With the error switch off (a lone session) the failure is only recorded, and the answer is
    // 0.
    if (!m_state.errorSwitch)
        return 0;
    if (Cancelled()) {
        m_host.SetStatusText("");
        return 0;
    }
    // Only an all-accounts run with receiving accounts left after this one may go on: an automatic
    // run goes on without asking, and otherwise the user decides.
    if (askToContinue && common::CountReceiveAccountsAfter(m_settings.accounts, account) > 0) {
        if (Automatic()) {
            m_host.SetStatusText("");
            return 1;
        }
        return m_host.AskToContinue("接続に失敗しました。\n" + error + " \n" + server +
                                    "\n\n以降の受信を継続しますか？")
                   ? 1
                   : 0;
    }
    // An automatic run ends silently; otherwise the failure is shown and the answer of 0 stops the
    // run.
    if (Automatic()) {
        m_host.SetStatusText("");
        return 0;
    }
    m_host.ShowMessage(MessageKind::kWarning, m_state.account.errorText);
    return 0;
}

// Runs on every way out of ReceiveAccount, so a failed or skipped account still reaches the totals
// and the host.
void ReceiveRunner::EndAccount(int account) {
    AddCounters(m_counters, m_state.account.counters);
    m_host.AccountFinished(account, m_state.account);
}

} // namespace transport
