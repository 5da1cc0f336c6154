#pragma once
// Sends one send item as a background job so the window keeps answering: the status texts and the
// result come back as signals on this object's thread, and Cancel() stops the session at its next
// wait. The password prompt of the host runs on the user-interface thread (the main window's send
// host asks through the job). Once its end was reported, the same worker can send again.

#include <QObject>
#include <QString>

#include <memory>

#include "common/MailRecords.h"
#include "compose/SendService.h"
#include "platform/BackgroundJob.h"

namespace compose {

class SendWorker : public QObject {
    Q_OBJECT
public:
    explicit SendWorker(QObject* parent = nullptr);
    ~SendWorker() override; // cancels a send still running; what it had still to report is dropped

    // Starts the send; false when one is running already. `host` must outlive the send.
    bool Start(const common::SendItemRecord& record, const SendEnvironment& env,
               transport::SendServerHost& host);
    void Cancel();
    // Until the end of the send was reported.
    bool IsRunning() const;

signals:
    void statusText(const QString& text);
    void finished(bool success, const QString& errorText);

private:
    platform::BackgroundJob m_job;
    std::shared_ptr<SendCancel> m_cancel;
};

} // namespace compose
