#pragma once
// The receive run of the window: command 1021 and one account's run on a worker, timer 2 of
// automatic receiving, the cancel, the receive button's look, the passwords typed in this run and
// the send server's host that shares them, the incoming rules each run is given, and the
// server-deletion sessions the trash runs through the receiver on the same worker.

#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "frame/CommandTable.h"
#include "mainwnd/ReceiveTimer.h"
#include "platform/BackgroundJob.h"
#include "store/widgets/DeleteHost.h"

namespace frame {
class ComposeHost;
class MainWindowPort;
struct RunContext;
} // namespace frame

namespace store {
class TrashController;
}

namespace transport {
class ReceiveRunner;
class RuleSeams;
class SendServerHost;
class TypedPasswords;
struct ReceivedMailSnapshot;
} // namespace transport

namespace mainwnd {

class MainReceiveHost;
class MainReceiveSeams;
class MainSendHost;

class ReceiveController : public frame::CommandOwner {
public:
    ReceiveController(frame::RunContext& run, frame::MainWindowPort& window, store::TrashController& trash,
                      frame::ComposeHost& compose, int pop3TlsPort);
    ~ReceiveController() override;

    void RegisterCommands(frame::CommandTable& table) override;

    // 1021: a run of every account, or the cancel of the one under way (a second press breaks off
    // the server wait).
    void OnReceive();
    // One account's run (a double click on its receive folder).
    void ReceiveFromAccount(int account);
    // The first cancel of a run under way, as a close asks for it.
    void CancelReceive();
    // Waits for a running receive worker to end (asking it to stop first).
    void StopReceiveWorker();

    // Timer 2: armed at the start of a run, stopped while a run or a rebuild works, and armed for
    // the next period after a run.
    void ArmReceiveTimer();
    void StopReceiveTimer();
    void RearmReceiveTimer();
    const QTimer& receiveTimer() const { return m_receiveTimer; }

    // The receive button's caption while a run works and after it.
    void SetReceivingLook(bool receiving);
    // Told of each change of the receiving look (the tray's tip follows it).
    void SetLookObserver(std::function<void(bool receiving)> observer) {
        m_lookObserver = std::move(observer);
    }
    const std::string& receiveButtonCaption() const { return m_receiveButtonCaption; }

    // The passwords typed in this run (the receive run, the send runs and the server dialog share
    // them), made on first use.
    transport::TypedPasswords& TypedPasswordStore();
    // What opening an account's send server needs of the window; for any thread.
    transport::SendServerHost& sendServerHost();
    // The snapshot of received mails a server listing looks the mails of `account` up in (from
    // any thread).
    transport::ReceivedMailSnapshot ReceivedMailSnapshotFor(int account);

    // The incoming rules of a receive run from the settings and lists as they stand now.
    std::unique_ptr<transport::RuleSeams> MakeRuleSeams();
    // A keyword mail switched the forwarding of folder `listId`: its settings take the bit and are
    // written at once (from any thread). False when they could not be written.
    bool SaveRemoteSwitch(int listId, const std::filesystem::path& settingsFile, bool forwardingOn);

    // One account's server-deletion session on the receive worker, with `statusText` shown while
    // it works and the progress bar and stop button of a run; `done` gets what it left on this
    // thread. False (done never called) when a run is under way or the worker was stopped.
    bool StartDeletionSession(int account, const std::string& statusText,
                              store::DeleteHost::DeletionDone done);

    // The end of a run: the new-mail sound (false when no player could play it) and the queued
    // automatic forwards.
    bool PlayNewMailSound();
    void SendQueuedForwardMails();

private:
    void OnReceiveTimer();
    void ApplyReceiveTimerStep(const ReceiveTimerStep& step);
    // Claims the receive and starts its run, at once or, while the last run's end is still on its
    // way to the window, from that end.
    bool StartReceive(int accountPlusOne);
    void LaunchReceive(int accountPlusOne);
    struct DeletionStart {
        int account = 0;
        std::string statusText;
        store::DeleteHost::DeletionDone done;
    };
    void LaunchDeletion(DeletionStart start);
    void OnDeletionEnded(const store::DeleteHost::DeletionDone& done, store::DeletionReceipt receipt);
    void OnReceiveJobEnded();
    // A claimed run that waits for the last one's end is given up; false when none waits.
    bool DropDeferredStart();

    frame::RunContext& m_run;
    frame::MainWindowPort& m_window;
    frame::ComposeHost& m_compose;
    std::unique_ptr<transport::TypedPasswords> m_typedPasswords;
    std::unique_ptr<MainReceiveHost> m_receiveHost;
    std::unique_ptr<MainSendHost> m_sendHost;
    std::unique_ptr<MainReceiveSeams> m_receiveSeams;
    std::unique_ptr<transport::ReceiveRunner> m_receiveRunner;
    platform::BackgroundJob m_receiveJob; // the receive run; its calls to the window go through it
    struct DeferredStart {
        int accountPlusOne = 0;
        bool byTimer = false;
        std::optional<DeletionStart> deletion; // a server-deletion session in place of a run
    };
    std::optional<DeferredStart> m_deferredStart; // claimed while the last run still ended
    bool m_workerStopped = false;                 // the window ends: no session starts any more
    QTimer m_receiveTimer;                        // timer 2: automatic receiving
    ReceiveTimer m_receiveTimerPlan;
    std::string m_receiveButtonCaption = "受信&R";
    std::function<void(bool receiving)> m_lookObserver;
};

} // namespace mainwnd
