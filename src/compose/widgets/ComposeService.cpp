/*
 * Owns the one compose window and runs background walks that send queued forward mails or mails
 * the user chose from the held list. Creating a window replaces any window still held, and closing
 * asks first whether to abandon an open edit. Only one walk runs at a time: StartWalk sets the
 * run's forwardBusy flag to 1, and both send entry points return while a walk runs or that flag is
 * nonzero. When a walk ends, FinishWalk clears the flag, reloads the lists and reports. For held
 * mail it can offer to go on with the items after the one that failed, which starts a new walk.
 * EditForwardSettings runs the forward settings dialog with hooks for the address picker and the
 * FTP site editor.
 */
#include "compose/widgets/ComposeService.h"
#include "frame/widgets/DialogRunner.h"

#include <QLoggingCategory>
#include <QMetaObject>

#include "common/DataFolder.h"
#include "compose/ComposeIds.h"
#include "compose/ForwardMail.h"
#include "compose/ForwardReceive.h"
#include "compose/widgets/CForwardDlg.h"
#include "compose/widgets/CMReply.h"
#include "compose/widgets/ComposeAddressController.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/ComposeHost.h"
#include "frame/widgets/MainWindowPort.h"
#include "frame/widgets/Services.h"
#include "store/ListIds.h"
#include "store/SendItemRecordFile.h"
#include "transport/SendServerHost.h"
#include "transport/widgets/CFtpDlg.h"

namespace compose {

namespace {

// Off unless QT_LOGGING_RULES turns it on ("velmarquist.compose.info=true"): what windows opened.
Q_LOGGING_CATEGORY(composeLog, "velmarquist.compose", QtWarningMsg)

constexpr const char* kReplaceQuestion = "現在の編集を中止して、新しい編集を開始しますか?";

// An OK/Cancel question with the information icon; true for OK.
bool AskPromptsOkCancel(frame::UserPrompts& prompts, const std::string& text) {
    frame::Question question;
    question.text = text;
    question.icon = frame::MessageIcon::Information;
    // Any answer other than Ok counts as no.
    return prompts.Ask(question) == frame::QuestionAnswer::Ok;
}

} // namespace

ComposeService::ComposeService() = default;

ComposeService::~ComposeService() {
    // A walk still running ends with the service: its end reports to nothing any more.
    m_walk.Stop();
}

void ComposeService::CreateComposeWindow(frame::ComposeHost& host, const common::SendItemRecord& record) {
    // The caller asked CloseComposeWindow first; a window still here is replaced.
    m_window.reset();
    // The previous window is already destroyed here, so only one compose window exists at a time.
    m_window = std::make_unique<CMReply>(host, m_state, windowOptions, record, record.restrictedWindow);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    // One line of what the window starts with, for the run's log (the line breaks of the body as
    // "\n").
    std::string body;
    // Example: a body "a\r\nb" is logged as a\nb, on one line.
    for (char c : record.body) {
        if (c == '\n')
            body += "\\n";
        else if (c != '\r')
            body += c;
    }
    // Logged only when the category's info level is enabled.
    qCInfo(composeLog,
           "compose window opened: kind %d to \"%s\" cc \"%s\" bcc \"%s\" subject \"%s\" attachments \"%s\" "
           "body \"%s\"",
           record.replyKind, record.to.c_str(), record.cc.c_str(), record.bcc.c_str(), record.subject.c_str(),
           record.attachments.c_str(), body.c_str());
}

bool ComposeService::CloseComposeWindow(frame::ComposeHost&) {
    // True means no window is left. A window the user refuses to abandon is restored if minimized,
    // raised, and kept, and false is answered. A window that reports itself closed is destroyed
    // without a question.
    if (!m_window)
        return true;
    if (!m_window->IsClosed()) {
        if (!AskPromptsOkCancel(m_window->context().prompts, kReplaceQuestion)) {
            if (m_window->isMinimized())
                m_window->showNormal();
            else
                m_window->show();
            m_window->raise();
            m_window->activateWindow();
            return false;
        }
    }
    m_window.reset();
    return true;
}

void ComposeService::DestroyComposeWindow() {
    // Destroys the window without asking.
    m_window.reset();
}

} // namespace compose

namespace compose {

namespace {

constexpr const char* kHeldFailedContinue = "メール送信が失敗しました、以降の処理を継続しますか？";
constexpr const char* kHeldFailed = "メール送信が失敗しました";
constexpr const char* kSentCount = "%1 件送信しました";
// The mode given to SetFileFlagsByPath for each mail that a walk forwarded.
constexpr int kForwardedSendKind = 10;

// The same first-line rule as the send controller's, taking a std::string.
QString FirstLine(const std::string& text) {
    return QString::fromStdString(text).section(u'\n', 0, 0).remove(u'\r');
}

} // namespace

ComposeService::ForwardBuilder ComposeService::MakeForwardBuilder(frame::ComposeHost& host) {
    frame::RunContext& run = host.run();
    ForwardEnvironment env;
    env.dataFolder = run.dataFolder;
    env.accounts = run.settings.accounts;
    env.optionsWord = run.settings.optionsWord;
    env.secrets = &run.secrets;
    // A mail that is not forwarded only leaves its reason in the info log.
    return MakeReceiveForwarder(run.lists, env, [](const std::string& reason) {
        qCInfo(composeLog) << "no forward:" << QString::fromStdString(reason);
    });
}

QueueEnvironment ComposeService::MakeQueueEnvironment(frame::ComposeHost& host) {
    frame::RunContext& run = host.run();
    QueueEnvironment env;
    env.dataFolder = run.dataFolder;
    env.accounts = run.settings.accounts;
    env.mail = MakeOutgoingMailSettings(run.settings, run.dataFolder, &run.secrets);
    env.host = &host.sendServerHost();
    // Sent records are kept only while the sent list is shown in the tree.
    env.keepSentRecords = run.settings.displayItems.IsTreeItemShown(store::kSentListId) != 0;
    // The walk gets forwardBusy as its stop flag; FinishWalk reads the value 2 as a stop request.
    env.stop = &run.flags.forwardBusy;
    env.send = walkSender;
    return env;
}

void ComposeService::StartWalk(frame::ComposeHost& host, std::function<QueueRunResult()> walk, bool held,
                               std::vector<std::string> items) {
    // The flag is set on this thread before the job starts, so a second send call in between is
    // refused.
    host.run().flags.forwardBusy = 1;
    frame::ComposeHost* window = &host;
    // The window receives the end: a walk that outlives it reports to nothing.
    m_walk.Start(
        *host.port().DialogParent(),
        [walk = std::move(walk)](platform::BackgroundJob::Context&) { return walk(); },
        [this, window, held, items = std::move(items)](const QueueRunResult& run) {
            FinishWalk(*window, run, held, items);
        });
}

void ComposeService::SendQueuedForwardMails(frame::ComposeHost& host) {
    // The queue goes whether or not the unsent folder is shown in the tree.
    if (m_walk.IsRunning() || host.run().flags.forwardBusy != 0)
        return;
    QueueEnvironment env = MakeQueueEnvironment(host);
    // No walk starts when there are no unsent items of kind 'N'.
    if (ListUnsentItems(env.dataFolder, 'N').empty())
        return;
    // Remembered so that FinishWalk can leave out the message box when the timer started the
    // receive.
    m_forwardsAfterTimer = host.run().flags.receiveStartedByTimer != 0;
    StartWalk(host,
              [this, env = std::move(env)] { return compose::SendQueuedForwardMails(env, m_sentMemory); },
              false, {});
}

void ComposeService::SendHeldMails(frame::ComposeHost& host, const std::vector<std::string>& items) {
    if (m_walk.IsRunning() || host.run().flags.forwardBusy != 0 || items.empty())
        return;
    std::vector<std::filesystem::path> paths(items.begin(), items.end());
    QueueEnvironment env = MakeQueueEnvironment(host);
    // A failure ends the walk on its thread; the question whether to go on is asked here.
    env.continueAfterFailure = [](const std::string&) { return false; };
    // The count starts at 0 for each call, continuations included; FinishWalk keeps the running
    // total across them.
    m_heldSent = 0;
    StartWalk(
        host,
        [this, env = std::move(env), paths = std::move(paths)] {
            return compose::SendHeldMails(paths, env, m_sentMemory);
        },
        true, items);
}

void ComposeService::FinishWalk(frame::ComposeHost& host, const QueueRunResult& run, bool held,
                                const std::vector<std::string>& items) {
    frame::MainWindowPort& main = host.port();
    frame::RunFlags& flags = host.run().flags;
    for (const std::string& mail : run.forwardedMails)
        host.SetFileFlagsByPath(0, mail, kForwardedSendKind);
    // The stop request is read before the flag is cleared.
    const bool stopAsked = flags.forwardBusy == 2;
    flags.forwardBusy = 0;
    if (!run.sentRecords.empty())
        host.ReloadSendItemList(store::kSentListId);
    // The pending list is always reloaded; the sent list only when the walk wrote sent records.
    host.ReloadSendItemList(store::kPendingListId);
    main.RefreshTreeCounts();
    if (!held) {
        // The status line tells of a failure; a box too, unless the timer started the receive.
        if (!run.failures.empty()) {
            main.SetStatusLine("自動回送に失敗しました: " +
                               FirstLine(run.failures.front().second).toStdString());
            if (!m_forwardsAfterTimer)
                host.run().prompts->ShowMessage(run.failures.front().second, frame::MessageIcon::Warning);
        }
        return;
    }
    // The continuation walk's sent count is added to the total kept from the earlier walks.
    m_heldSent += run.sent;
    // After a stop request no continuation is offered. Example: items {a, b, c} with b failed
    // gives rest {c}. If c failed, or the failed item is not among the items, rest is empty and
    // only the failure message is shown.
    if (!run.failures.empty() && !stopAsked) {
        const std::string& failed = run.failures.back().first;
        main.SetStatusLine(FirstLine(run.failures.back().second).toStdString());
        std::vector<std::string> rest;
        bool after = false;
        for (const std::string& item : items) {
            if (after)
                rest.push_back(item);
            after = after || item == failed;
        }
        if (rest.empty()) {
            Tell(host, QString::fromUtf8(kHeldFailed));
        } else if (Ask(host, QString::fromUtf8(kHeldFailedContinue))) {
            // SendHeldMails sets the count back to 0, so the total so far is saved and restored.
            // With 3 sent, the next walk then adds to 3.
            const int sentBefore = m_heldSent;
            SendHeldMails(host, rest);
            m_heldSent = sentBefore;
            return;
        }
    }
    // The total is shown once, when no further walk follows, and also after a stop or a refused
    // continuation.
    if (m_heldSent > 0)
        Tell(host, QString::fromUtf8(kSentCount).arg(m_heldSent));
}

bool ComposeService::EditForwardSettings(frame::ComposeHost& host, common::CAutoForwardSettings& settings,
                                         const std::string& accountAddress) {
    frame::UserPrompts& prompts = *host.run().prompts;
    CForwardDlg dialog(settings, QString::fromStdString(accountAddress), prompts, host.port().DialogParent());
    const frame::Services& services = host.port().services();
    // The hook captures locals by reference, so it is only usable while the dialog runs. It
    // answers empty when no picker service is set or the picker is cancelled.
    dialog.pickAddresses = [&host, &dialog, &services, &prompts] {
        // The picker in text mode for the To box: the chosen addresses joined by ",".
        if (!services.newAddressPicker)
            return QString();
        std::unique_ptr<frame::AddressPicker> picker(
            services.newAddressPicker(host.run(), host.port(), frame::AddressPicker::kModeTo, true, &dialog));
        if (frame::RunDialog(prompts, *picker) != QDialog::Accepted)
            return QString();
        return QString::fromStdString(picker->resultText());
    };
    dialog.newConfirm = services.newRecipientsConfirm;
    const std::filesystem::path dataFolder = host.run().dataFolder;
    // The site dialog edits a copy; the caller's settings change only when the dialog reported
    // applied.
    dialog.editFtp = [dataFolder, &dialog, &prompts](common::CFtpSettings& ftp) {
        common::CFtpSettings edited = ftp;
        transport::CFtpDlg ftpDialog(edited, &edited, common::GetWorkTempFolder(dataFolder), &dialog);
        bool applied = false; // the site dialog has no OK: what it applied is kept
        QObject::connect(&ftpDialog, &transport::CFtpDlg::applied, &ftpDialog,
                         [&applied] { applied = true; });
        frame::RunDialog(prompts, ftpDialog);
        if (applied)
            ftp = edited;
        return applied;
    };
    if (frame::RunDialog(prompts, dialog) != QDialog::Accepted)
        return false;
    settings = dialog.settings();
    return true;
}

// Ask shows an OK/Cancel question with the information icon and is true only for OK; Tell shows an
// information message.
bool ComposeService::Ask(frame::ComposeHost& host, const QString& text) {
    return AskPromptsOkCancel(*host.run().prompts, text.toStdString());
}

void ComposeService::Tell(frame::ComposeHost& host, const QString& text) {
    host.run().prompts->ShowMessage(text.toStdString(), frame::MessageIcon::Information);
}

} // namespace compose
