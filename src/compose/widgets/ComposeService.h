#pragma once
// The composition subsystem's services to the main window: it keeps the one compose window,
// makes and shows it for a record, and closes or replaces it (asking first about an open edit).

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

#include "compose/ForwardQueue.h"
#include "compose/widgets/ComposeWindowOptions.h"
#include "compose/widgets/ComposeWindowState.h"
#include "platform/BackgroundJob.h"

#include "frame/widgets/Services.h"

class QWidget;

namespace compose {

class CMReply;

class ComposeService : public frame::ComposeServices {
public:
    ComposeService();
    ~ComposeService() override;

    void CreateComposeWindow(frame::ComposeHost& host, const common::SendItemRecord& record) override;
    // A window the user closed is deleted silently; an open one only after the user agreed to
    // stop its edit (else it comes back to the front and the answer is false).
    bool CloseComposeWindow(frame::ComposeHost& host) override;
    bool HasComposeWindow() const override { return m_window != nullptr; }
    void DestroyComposeWindow() override;

    // Automatic forwarding and held mail: the walks run as a background job, one at a time,
    // under the main window's forwardBusy flag; their end updates the lists and the status line.
    ForwardBuilder MakeForwardBuilder(frame::ComposeHost& host) override;
    void SendQueuedForwardMails(frame::ComposeHost& host) override;
    void SendHeldMails(frame::ComposeHost& host, const std::vector<std::string>& items) override;
    // The forwarding dialog runs through the run's prompts.
    bool EditForwardSettings(frame::ComposeHost& host, common::CAutoForwardSettings& settings,
                             const std::string& accountAddress) override;
    bool IsForwardWalkRunning() const { return m_walk.IsRunning(); }
    // Tests replace the sender of the walks (empty: the account's send server).
    std::function<SendResult(const common::SendItemRecord&, const SendEnvironment&)> walkSender;

    CMReply* window() const { return m_window.get(); }
    // Set while a compose window is open; the HTML choice for new mail the last window left.
    ComposeWindowState& windowState() { return m_state; }
    // How the windows are opened; the question before an open edit is replaced is the window's.
    ComposeWindowOptions windowOptions;

private:
    QueueEnvironment MakeQueueEnvironment(frame::ComposeHost& host);
    void StartWalk(frame::ComposeHost& host, std::function<QueueRunResult()> walk, bool held,
                   std::vector<std::string> items);
    void FinishWalk(frame::ComposeHost& host, const QueueRunResult& run, bool held,
                    const std::vector<std::string>& items);
    // The held-mail walk's question (OK/Cancel) and messages, through the run's prompts.
    bool Ask(frame::ComposeHost& host, const QString& text);
    void Tell(frame::ComposeHost& host, const QString& text);

    ComposeWindowState m_state;
    std::unique_ptr<CMReply> m_window;
    SentItemMemory m_sentMemory;
    platform::BackgroundJob m_walk;    // its end is delivered to the main window
    int m_heldSent = 0;                // held mails sent by the walks of one command
    bool m_forwardsAfterTimer = false; // the forward walk follows a receive the timer started
};

} // namespace compose
