#pragma once
// The receive run: one account, or every receiving account in folder order, each through login,
// STAT, the session body (Pop3Session) and QUIT, with the password prompt, the question whether
// to go on after a failed connection, the result text and the end-of-run bookkeeping. It runs on
// a worker thread and reaches the program only through a ReceiveHost.

#include <array>
#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>

#include "platform/Connection.h"
#include "transport/CPOP3.h"
#include "transport/Pop3Session.h"
#include "transport/ReceiveHost.h"
#include "transport/ReceiveSeams.h"
#include "transport/ReceivedMailStore.h"
#include "transport/TypedPasswords.h"

namespace transport {

// The flags of a run that the user-interface thread and the worker share without a lock.
struct ReceiveFlags {
    std::atomic<int>& receiveBusy;
    std::atomic<int>& receiveCancelState;    // 0 none, 1 a cancel was asked for
    std::atomic<int>& receiveStartedByTimer; // no message box while set
    std::atomic<int>& newMailsWhileHidden;
};

// What a runner is built from besides the host and the flags; tests replace each.
struct ReceiveRunnerOptions {
    platform::ConnectionFactory connectionFactory; // empty: real connections
    ReceiveSeams* seams = nullptr;                 // null: every mail let through
    std::function<std::time_t()> clock;            // empty: the system clock
    MailWriteFn write;                             // empty: plain writes
    FolderSyncFn syncFolder;                       // empty: SyncMailFolder
    int tlsPort = 995;                             // the POP3 port that means TLS
    std::chrono::milliseconds commandTime{0};      // each POP3 command's time; 0: CPOP3's own
    TypedPasswords* typedPasswords = nullptr;      // null: the runner keeps its own
    // The name counter the run shares with the rest of the program ("SeqNo"); null: its own.
    common::SequenceCounter* sequence = nullptr;
};

// Status line text of a cancel asked for while a run is under way.
inline constexpr const char* kReceiveCancellingText = "受信をキャンセルします";

// "%2d時%2d分に" and the count of new mails, junk mails among them, as a run that fetched mail reports it.
std::string FormatReceiveResult(const ReceiveCounters& counters, int hour, int minute);
// The result text of a run: cancelled, nothing connected (empty), mails fetched, none new (with
// the number held on the server when there are).
std::string ReceiveResultText(const ReceiveCounters& counters, bool cancelled, std::time_t now);

// Claims the right to start a run from the user-interface thread: true when no run was busy, and
// the busy flag is set then, so a second start cannot slip in before the worker runs.
bool ClaimReceive(std::atomic<int>& receiveBusy);

class ReceiveRunner {
public:
    ReceiveRunner(ReceiveHost& host, ReceiveFlags flags, ReceiveRunnerOptions options = {});
    ReceiveRunner(const ReceiveRunner&) = delete;
    ReceiveRunner& operator=(const ReceiveRunner&) = delete;

    // The run on the worker: 0 every receiving account, else account accountPlusOne - 1.
    void RunReceive(int accountPlusOne);
    // One account: password, login, STAT, session, QUIT. 1: go on with the next account, 0: stop.
    int ReceiveAccount(int account, bool askToContinue);

    // From the user-interface thread. The first cancel sets the cancel state, which the run reads
    // between accounts and mails; a second one also breaks off the server wait in hand. True for
    // the second (the caller hides the progress bar).
    bool RequestCancel();

    // The status and error switches (the server-deletion queue clears both before ReceiveAccount).
    void SetSwitches(bool status, bool error);
    // One account's session outside a run, as the server-deletion queue runs it: both switches
    // off while it works, and no break-off left over from the cancel of an earlier run.
    void RunLoneSession(int account);

private:
    // (see ReceiveRun.cpp)
    void Report(MessageKind kind, const std::string& text);
    void ReportFailure(MessageKind kind, const std::string& text, bool errorSwitched);
    int ReceiveLoggedIn(CPOP3& pop, int account);
    int ConnectionFailed(CPOP3& pop, int account, bool askToContinue);
    bool Automatic() const { return m_flags.receiveStartedByTimer.load() != 0; }
    bool Cancelled() const { return m_flags.receiveCancelState.load() != 0; }
    std::time_t Now() const;
    void EndAccount(int account);

    ReceiveHost& m_host;
    ReceiveFlags m_flags;
    ReceiveRunnerOptions m_options;
    ReceiveSeams m_defaultSeams;
    ReceiveSeams& m_seams;
    ReceiveRunSettings m_settings;
    ReceiveCounters m_counters;
    ReceiveRunState m_state;
    common::SequenceCounter m_ownSequence;
    // Passwords typed at the prompt, kept for later runs of this program run and never saved.
    TypedPasswords m_ownTypedPasswords;
    TypedPasswords& m_typedPasswords;
    // The session in hand, for a second cancel from the other thread.
    std::mutex m_sessionMutex;
    CPOP3* m_session = nullptr;
    std::atomic<bool> m_breakOff{false}; // a second cancel: every session of the run fails at once
};

} // namespace transport
