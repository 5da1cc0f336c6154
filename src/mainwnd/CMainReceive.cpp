// CMain's side of the receive run: the start commands, the worker thread, the cancel, timer 2,
// and the status line, progress bar and receive button that the run's host drives.

#include <sys/resource.h>
#include <unistd.h>

#include <QProgressBar>
#include <QStatusBar>

#include "mainwnd/CMain.h"
#include "mainwnd/MainReceiveHost.h"
#include "mainwnd/MainReceiveSeams.h"
#include "mainwnd/MainSendHost.h"
#include "mainwnd/MessageBox.h"
#include "store/widgets/TrashController.h"
#include "transport/ReceiveRun.h"
#include "transport/TypedPasswords.h"

namespace mainwnd {

namespace {

// The list font's charset value that selects the Japanese receive-button captions in
// SetReceivingLook; every other charset gets the English ones.
constexpr int kShiftJisCharset = 128;

} // namespace

// Builds the receive runner once: a host and seams for it to call back into, the seams starting
// from the trash's deletion queue, and the runner handed the busy, cancel, timer-start and
// hidden-window flags from m_run.flags. StartReceive refuses to run until this has made
// m_receiveRunner.
void CMain::CreateReceiveRunner() {
    m_receiveHost = std::make_unique<MainReceiveHost>(*this);
    m_receiveSeams = std::make_unique<MainReceiveSeams>(m_trash->LoadDeletionQueue());
    transport::ReceiveRunnerOptions options;
    options.typedPasswords = &TypedPasswordStore();
    options.seams = m_receiveSeams.get();
    options.tlsPort = m_options.pop3TlsPort;
    m_receiveRunner = std::make_unique<transport::ReceiveRunner>(
        *m_receiveHost,
        transport::ReceiveFlags{m_run.flags.receiveBusy, m_run.flags.receiveCancelState,
                                m_run.flags.receiveStartedByTimer, m_run.flags.newMailsWhileHidden},
        std::move(options));
    sendServerHost(); // made here, on this thread, so other threads only ever read the pointer
}

// Made on first use and then kept, so the receive options and the send host are given the same
// password store.
transport::TypedPasswords& CMain::TypedPasswordStore() {
    if (!m_typedPasswords)
        m_typedPasswords = std::make_unique<transport::TypedPasswords>();
    return *m_typedPasswords;
}

transport::SendServerHost& CMain::sendServerHost() {
    if (!m_sendHost)
        m_sendHost = std::make_unique<MainSendHost>(*this, TypedPasswordStore());
    return *m_sendHost;
}

// accountPlusOne is 0 for a run over every account, or the account index plus one for a single
// account. It returns false with no runner or when ClaimReceive refuses the busy flag, so a second
// start during a run does nothing.
bool CMain::StartReceive(int accountPlusOne) {
    if (!m_receiveRunner || !transport::ClaimReceive(m_run.flags.receiveBusy))
        return false;
    // The previous job is waited out before the rules and forwarder are replaced, so they are
    // never swapped while an earlier worker is still running.
    JoinReceiveWorker();
    m_receiveSeams->SetRules(MakeRuleSeams());
    // Each run gets fresh rules and forwarder; without a compose service the forwarder is a
    // default-made ForwardBuilder.
    m_receiveSeams->SetForwarder(m_options.services.compose
                                     ? m_options.services.compose->MakeForwardBuilder(composeHost())
                                     : ComposeServices::ForwardBuilder());
    m_receiveJob.Start(*this, [this, accountPlusOne](platform::BackgroundJob::Context&) {
        // The run is background work: it gives way to everything else.
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
        m_receiveRunner->RunReceive(accountPlusOne);
    });
    return true;
}

void CMain::StopReceiveWorker() {
    // The cancel is only sent while a job runs and the busy flag is set, but the wait follows in
    // every case, so no worker is left when this returns.
    if (m_receiveJob.IsRunning() && m_run.flags.receiveBusy) {
        m_run.flags.receiveCancelState = 1;
        m_receiveRunner->RequestCancel();
        m_receiveRunner->RequestCancel(); // the second cancel breaks off the server wait
    }
    JoinReceiveWorker();
}

void CMain::JoinReceiveWorker() {
    // The last steps of a run may still ask this window: the wait answers them until the run ended.
    m_receiveJob.Wait();
}

void CMain::OnReceive() {
    if (m_run.flags.receiveBusy) {
        // The progress bar is set to -1 only when RequestCancel reports true; the cancelling text
        // appears either way.
        if (m_receiveRunner && m_receiveRunner->RequestCancel())
            ShowReceiveProgress(-1);
        SetStatusLine(transport::kReceiveCancellingText);
        return;
    }
    StartReceive(0);
}

void CMain::ReceiveFromAccount(int account) {
    if (m_run.flags.receiveBusy) {
        // Unlike OnReceive, this only sets the cancel state and does not call RequestCancel.
        m_run.flags.receiveCancelState = 1;
        SetStatusLine(transport::kReceiveCancellingText);
        return;
    }
    // account is zero-based: an index outside the account count or an account with no POP server
    // gives a warning and no run, else account 2 starts as 3.
    if (account < 0 || account >= common::kAccountCount ||
        m_run.settings.accounts[static_cast<size_t>(account)].popServer.empty()) {
        ShowMessageBox(this, QString::fromUtf8("受信サーバーが未設定です"), MessageIcon::Warning);
        return;
    }
    StartReceive(account + 1);
}

void CMain::CancelReceive() {
    m_run.flags.receiveCancelState = 1;
    if (m_receiveRunner)
        m_receiveRunner->RequestCancel();
}

void CMain::OnReceiveTimer() {
    // The five busy flags go to the plan's Fire, whose step says whether to rearm, receive
    // everything or do nothing.
    BusyFlags busy{m_run.flags.listBusy != 0, m_run.flags.sendBusy != 0, m_run.flags.receiveBusy != 0,
                   m_run.flags.broadcastBusy != 0, m_run.flags.forwardBusy != 0};
    ApplyReceiveTimerStep(
        m_receiveTimerPlan.Fire(m_run.settings.optionsWord, m_run.settings.checkIntervalMinutes, busy));
}

void CMain::ApplyReceiveTimerStep(const ReceiveTimerStep& step) {
    switch (step.action) {
    case ReceiveTimerAction::None:
        break;
    case ReceiveTimerAction::Rearm:
        m_receiveTimer.start(step.milliseconds);
        break;
    case ReceiveTimerAction::ReceiveAll:
        // The timer-start flag is set before the run starts and cleared again if StartReceive
        // refuses, so a refused start leaves no timer mark for a later run.
        m_run.flags.receiveStartedByTimer = 1;
        if (!StartReceive(0))
            m_run.flags.receiveStartedByTimer = 0;
        break;
    }
}

void CMain::StopReceiveTimer() {
    m_receiveTimer.stop();
}

void CMain::RearmReceiveTimer() {
    // After a run the plan's AfterReceive chooses the next step from the options word and the
    // check interval.
    ApplyReceiveTimerStep(
        m_receiveTimerPlan.AfterReceive(m_run.settings.optionsWord, m_run.settings.checkIntervalMinutes));
}

void CMain::SetReceivingLook(bool receiving) {
    const bool japanese = m_run.settings.listFont.charset == kShiftJisCharset;
    if (receiving)
        m_receiveButtonCaption = japanese ? "中止(&R)" : "Stop(&R)";
    else
        m_receiveButtonCaption = japanese ? "受信&R" : "Recv(&R)";
}

} // namespace mainwnd
