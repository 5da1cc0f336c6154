/*
 * Runs mail receiving for the main window on a single background job. The receive button,
 * per-account receive, the check timer and the trash's server-deletion sessions all first claim
 * the shared receiveBusy flag, then start the ReceiveRunner with rules and a forward builder made
 * fresh on this thread. The previous job's final steps may still be reaching the window, so a
 * start made while the job runs is kept as one deferred start and launched from the job's end
 * callback. A cancel drops a deferred start before it touches a running one. StopReceiveWorker
 * cancels and waits out the job and must run before the window goes.
 */
#include "mainwnd/widgets/ReceiveController.h"

#include <sys/resource.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QString>

#include "common/AccountRecords.h"
#include "frame/RunContext.h"
#include "frame/widgets/AccessibleNames.h"
#include "frame/widgets/ComposeHost.h"
#include "frame/widgets/MainWindowPort.h"
#include "frame/widgets/MessageBox.h"
#include "frame/widgets/Services.h"
#include "frame/widgets/UiThreadCall.h"
#include "mainwnd/MainCommandIds.h"
#include "mainwnd/widgets/MainReceiveHost.h"
#include "mainwnd/widgets/MainReceiveSeams.h"
#include "mainwnd/widgets/MainSendHost.h"
#include "platform/SoundPlayer.h"
#include "store/widgets/TrashController.h"
#include "transport/ReceiveLists.h"
#include "transport/ReceiveRun.h"
#include "transport/RemoteControl.h"
#include "transport/RuleSeams.h"
#include "transport/TypedPasswords.h"

namespace mainwnd {

namespace {

// Compared with the list font's charset in SetReceivingLook to choose the Japanese button
// captions.
constexpr int kShiftJisCharset = 128;

} // namespace

ReceiveController::ReceiveController(frame::RunContext& run, frame::MainWindowPort& window,
                                     store::TrashController& trash, frame::ComposeHost& compose,
                                     int pop3TlsPort)
    : m_run(run), m_window(window), m_compose(compose) {
    // Single-shot: after each firing, the timer plan's step decides whether it is started again.
    m_receiveTimer.setSingleShot(true);
    QObject::connect(&m_receiveTimer, &QTimer::timeout, &m_receiveTimer, [this] { OnReceiveTimer(); });
    m_receiveHost = std::make_unique<MainReceiveHost>(run, window, trash, *this);
    // The seams keep the trash's deletion queue by reference, so a session takes exactly the mails
    // the trash has queued.
    m_receiveSeams = std::make_unique<MainReceiveSeams>(trash.LoadDeletionQueue());
    transport::ReceiveRunnerOptions options;
    options.typedPasswords = &TypedPasswordStore();
    options.seams = m_receiveSeams.get();
    options.tlsPort = pop3TlsPort;
    // The runner is given the settings' own sequence number by address, not a copy of its value.
    options.sequence = &m_run.settings.sequenceNumber;
    m_receiveRunner = std::make_unique<transport::ReceiveRunner>(
        *m_receiveHost,
        transport::ReceiveFlags{m_run.flags.receiveBusy, m_run.flags.receiveCancelState,
                                m_run.flags.receiveStartedByTimer, m_run.flags.newMailsWhileHidden},
        std::move(options));
    sendServerHost(); // made here, on this thread, so other threads only ever read the pointer
}

ReceiveController::~ReceiveController() = default;

void ReceiveController::RegisterCommands(frame::CommandTable& table) {
    table.Add(kBtnReceive, "receive", [this] { OnReceive(); });
}

// Made on first use. The runner options and the send host both take it from here, so receive and
// send share one store of typed passwords.
transport::TypedPasswords& ReceiveController::TypedPasswordStore() {
    if (!m_typedPasswords)
        m_typedPasswords = std::make_unique<transport::TypedPasswords>();
    return *m_typedPasswords;
}

transport::SendServerHost& ReceiveController::sendServerHost() {
    if (!m_sendHost)
        m_sendHost = std::make_unique<MainSendHost>(m_run, m_window, TypedPasswordStore());
    return *m_sendHost;
}

// Returns false when nothing was started: there is no runner, a take-out is in progress, or
// receiveBusy was already claimed. On true, receiveBusy stays held until the run ends or the
// deferred start is dropped.
bool ReceiveController::StartReceive(int accountPlusOne) {
    // While the mail environment is copied out, new mails would change the folders being copied.
    if (!m_receiveRunner || m_run.flags.takeOutBusy || !transport::ClaimReceive(m_run.flags.receiveBusy))
        return false;
    // The last run's final steps may still be on their way to the window: this run starts at that
    // run's end instead of the window waiting for it.
    if (m_receiveJob.IsRunning()) {
        // Only one start can be waiting, because receiveBusy is already claimed and refuses any
        // later start.
        m_deferredStart = DeferredStart{accountPlusOne, m_run.flags.receiveStartedByTimer != 0, std::nullopt};
        return true;
    }
    LaunchReceive(accountPlusOne);
    return true;
}

void ReceiveController::LaunchReceive(int accountPlusOne) {
    // Rules and forwarder are replaced here on the user-interface thread, while no job runs, as
    // the seams require.
    m_receiveSeams->SetRules(MakeRuleSeams());
    frame::ComposeServices* compose = m_window.services().compose;
    // Without compose services an empty forward builder is set.
    m_receiveSeams->SetForwarder(compose ? compose->MakeForwardBuilder(m_compose)
                                         : frame::ComposeServices::ForwardBuilder());
    m_receiveJob.Start(
        *m_window.DialogParent(),
        [this, accountPlusOne](platform::BackgroundJob::Context&) {
            // The run is background work: it gives way to everything else.
            ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
            m_receiveRunner->RunReceive(accountPlusOne);
        },
        [this] { OnReceiveJobEnded(); });
}

// Called once the job has ended; without a deferred start there is nothing to launch. A deferred
// deletion is launched in place of a receive, and the record's receive fields are then unused.
void ReceiveController::OnReceiveJobEnded() {
    if (!m_deferredStart)
        return;
    // The deferred start is moved out and cleared before launching, so the new job can in turn
    // record a deferred start.
    DeferredStart next = std::move(*m_deferredStart);
    m_deferredStart.reset();
    if (next.deletion) {
        LaunchDeletion(std::move(*next.deletion));
        return;
    }
    // The last run cleared the timer's mark on its way out.
    m_run.flags.receiveStartedByTimer = next.byTimer ? 1 : 0;
    LaunchReceive(next.accountPlusOne);
}

// Cancels a start that has not begun. It clears the timer and busy marks the start held and hands
// a deferred deletion's callback a cancelled receipt; it returns false when nothing was waiting.
bool ReceiveController::DropDeferredStart() {
    if (!m_deferredStart)
        return false;
    std::optional<DeletionStart> deletion = std::move(m_deferredStart->deletion);
    m_deferredStart.reset();
    m_run.flags.receiveStartedByTimer = 0;
    m_run.flags.receiveBusy = 0;
    // A session stopped before it began leaves its mails queued, as a cancel does.
    if (deletion && deletion->done) {
        store::DeletionReceipt receipt;
        receipt.cancelled = true;
        deletion->done(receipt);
    }
    return true;
}

void ReceiveController::StopReceiveWorker() {
    // What the last run's end starts (the trash's next session) must not outlive the window.
    m_workerStopped = true;
    DropDeferredStart();
    // Cancels are sent only while a run still holds receiveBusy; a job that is only finishing its
    // end steps is simply waited for.
    if (m_receiveJob.IsRunning() && m_run.flags.receiveBusy) {
        m_run.flags.receiveCancelState = 1;
        m_receiveRunner->RequestCancel();
        m_receiveRunner->RequestCancel(); // the second cancel breaks off the server wait
    }
    // The last steps of a run may still ask the window: the wait answers them until the run ended.
    m_receiveJob.Wait();
}

void ReceiveController::OnReceive() {
    // While busy, the receive command cancels instead of starting.
    if (m_run.flags.receiveBusy) {
        // A run that has not begun yet is stopped by not beginning it.
        if (DropDeferredStart())
            return;
        // Progress is set to -1 only when the runner accepts the cancel request; the cancelling
        // text is shown in either case.
        if (m_receiveRunner && m_receiveRunner->RequestCancel())
            m_window.ShowReceiveProgress(-1);
        m_window.SetStatusLine(transport::kReceiveCancellingText);
        return;
    }
    StartReceive(0);
}

void ReceiveController::ReceiveFromAccount(int account) {
    if (m_run.flags.receiveBusy) {
        if (DropDeferredStart())
            return;
        // Unlike OnReceive, a busy per-account request only sets the cancel state and does not
        // call the runner.
        m_run.flags.receiveCancelState = 1;
        m_window.SetStatusLine(transport::kReceiveCancellingText);
        return;
    }
    // Accounts are counted from 0 here but passed to StartReceive plus one, where 0 means all
    // accounts; account 2, for example, starts run 3.
    if (account < 0 || account >= common::kAccountCount ||
        m_run.settings.accounts[static_cast<size_t>(account)].popServer.empty()) {
        frame::ShowMessageBox(m_window.DialogParent(), QString::fromUtf8("受信サーバーが未設定です"),
                              frame::MessageIcon::Warning);
        return;
    }
    StartReceive(account + 1);
}

void ReceiveController::CancelReceive() {
    if (DropDeferredStart())
        return;
    m_run.flags.receiveCancelState = 1;
    if (m_receiveRunner)
        m_receiveRunner->RequestCancel();
}

void ReceiveController::OnReceiveTimer() {
    // A snapshot of which tasks are busy now, from which the plan chooses to receive, wait again
    // or do nothing.
    BusyFlags busy{m_run.flags.listBusy != 0, m_run.flags.sendBusy != 0, m_run.flags.receiveBusy != 0,
                   m_run.flags.broadcastBusy != 0, m_run.flags.forwardBusy != 0};
    ApplyReceiveTimerStep(
        m_receiveTimerPlan.Fire(m_run.settings.optionsWord, m_run.settings.checkIntervalMinutes, busy));
}

void ReceiveController::ApplyReceiveTimerStep(const ReceiveTimerStep& step) {
    switch (step.action) {
    case ReceiveTimerAction::None:
        break;
    case ReceiveTimerAction::Rearm:
        m_receiveTimer.start(step.milliseconds);
        break;
    case ReceiveTimerAction::ReceiveAll:
        m_run.flags.receiveStartedByTimer = 1;
        // The timer mark is set before starting so the run sees it, and taken back when nothing
        // started.
        if (!StartReceive(0))
            m_run.flags.receiveStartedByTimer = 0;
        break;
    }
}

void ReceiveController::ArmReceiveTimer() {
    ApplyReceiveTimerStep(
        m_receiveTimerPlan.Start(m_run.settings.optionsWord, m_run.settings.checkIntervalMinutes));
}

void ReceiveController::StopReceiveTimer() {
    m_receiveTimer.stop();
}

void ReceiveController::RearmReceiveTimer() {
    ApplyReceiveTimerStep(
        m_receiveTimerPlan.AfterReceive(m_run.settings.optionsWord, m_run.settings.checkIntervalMinutes));
}

void ReceiveController::SetReceivingLook(bool receiving) {
    // The caption language follows the list font's charset, not the system's language.
    const bool japanese = m_run.settings.listFont.charset == kShiftJisCharset;
    if (receiving)
        m_receiveButtonCaption = japanese ? "中止(&R)" : "Stop(&R)";
    else
        m_receiveButtonCaption = japanese ? "受信&R" : "Recv(&R)";
    // The button is how a receive is stopped: it says so while one runs.
    if (auto* button = qobject_cast<QAbstractButton*>(m_window.Control(kBtnReceive))) {
        const QString caption = QString::fromStdString(m_receiveButtonCaption);
        button->setText(caption);
        button->setAccessibleName(frame::AccessibleCaption(caption));
    }
    // The observer, when one is set, hears every change of look, including those made by deletion
    // sessions.
    if (m_lookObserver)
        m_lookObserver(receiving);
}

bool ReceiveController::PlayNewMailSound() {
    return platform::PlaySoundFile(m_run.settings.newMailSound);
}

void ReceiveController::SendQueuedForwardMails() {
    if (frame::ComposeServices* compose = m_window.services().compose)
        compose->SendQueuedForwardMails(m_compose);
}

transport::ReceivedMailSnapshot ReceiveController::ReceivedMailSnapshotFor(int account) {
    return m_receiveHost->TakeReceivedMailSnapshot(account);
}

// Built on the user-interface thread from the run's lists, settings and secrets; a forwarding
// switch the worker saves is routed back through SaveRemoteSwitch.
std::unique_ptr<transport::RuleSeams> ReceiveController::MakeRuleSeams() {
    return std::make_unique<transport::RuleSeams>(
        m_run.lists, m_run.settings, m_run.secrets,
        [this](int listId, const std::filesystem::path& settingsFile, bool forwardingOn) {
            return SaveRemoteSwitch(listId, settingsFile, forwardingOn);
        });
}

bool ReceiveController::SaveRemoteSwitch(int listId, const std::filesystem::path& settingsFile,
                                         bool forwardingOn) {
    // The worker waits on this call, so the by-reference captures stay valid until the save
    // returns its result.
    return frame::CallOnUiThread(*m_window.DialogParent(), [&] {
        return transport::SaveFolderForwardingSwitch(m_run.lists, listId, settingsFile, forwardingOn,
                                                     m_run.secrets);
    });
}

// Claims and defers the same way StartReceive does, but is also refused after StopReceiveWorker;
// on false, `done` is never called.
bool ReceiveController::StartDeletionSession(int account, const std::string& statusText,
                                             store::DeleteHost::DeletionDone done) {
    if (m_workerStopped || !m_receiveRunner || !transport::ClaimReceive(m_run.flags.receiveBusy))
        return false;
    DeletionStart start{account, statusText, std::move(done)};
    // The last run's final steps may still be on their way: the session starts at that run's end.
    if (m_receiveJob.IsRunning()) {
        // The receive fields are not used, because OnReceiveJobEnded launches a deferred deletion
        // before looking at them.
        m_deferredStart = DeferredStart{0, false, std::move(start)};
        return true;
    }
    LaunchDeletion(std::move(start));
    return true;
}

void ReceiveController::LaunchDeletion(DeletionStart start) {
    // Deletion mode and the session's account are set, and the outcome flags cleared, before the
    // job starts, so the worker's seam calls see this session.
    m_receiveSeams->BeginDeletionSession(start.account);
    m_run.flags.receiveCancelState = 0;
    m_window.SetStatusLine(start.statusText);
    m_window.ShowReceiveProgress(0);
    // The receive button stops the session as it stops a run.
    SetReceivingLook(true);
    const int account = start.account;
    m_receiveJob.Start(
        *m_window.DialogParent(),
        [this, account](platform::BackgroundJob::Context&) {
            ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
            // The session speaks only through the trash's own messages.
            m_receiveRunner->RunLoneSession(account);
            // The outcome is read from the seams on the worker before deletion mode is switched
            // off; whether the session was cancelled is added on the window's side.
            store::DeletionReceipt receipt;
            receipt.committed = m_receiveSeams->committed();
            receipt.listingWalked = m_receiveSeams->listingWalked();
            m_receiveSeams->EndDeletionSession();
            return receipt;
        },
        [this, done = std::move(start.done)](store::DeletionReceipt receipt) {
            OnDeletionEnded(done, receipt);
        });
}

void ReceiveController::OnDeletionEnded(const store::DeleteHost::DeletionDone& done,
                                        store::DeletionReceipt receipt) {
    // A session counts as cancelled when the user cancelled or the window is closing, whatever the
    // seams recorded.
    receipt.cancelled = m_run.flags.receiveCancelState != 0 || m_run.flags.closing != 0;
    m_run.flags.receiveCancelState = 0;
    // receiveBusy is released only here, after the job has ended, so no receive or other session
    // can start while this one runs.
    m_run.flags.receiveBusy = 0;
    m_window.SetStatusLine("");
    m_window.ShowReceiveProgress(-1);
    SetReceivingLook(false);
    if (done)
        done(receipt);
}

} // namespace mainwnd
