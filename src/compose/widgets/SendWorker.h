#pragma once
// Sends one send item on a thread of its own so the window keeps answering: the status texts and
// the result come back as queued signals, and Cancel() stops the session at its next wait. The
// password prompt of the host runs on the user-interface thread (the main window's send host
// takes care of that).

#include <QObject>
#include <QString>
#include <QThread>

#include <memory>

#include "common/MailRecords.h"
#include "compose/SendService.h"

namespace compose {

class SendWorker : public QObject {
    Q_OBJECT
public:
    explicit SendWorker(QObject* parent = nullptr);
    ~SendWorker() override; // cancels a send still running and waits for it

    // Starts the send; false when one is running already. `host` must outlive the send.
    bool Start(const common::SendItemRecord& record, const SendEnvironment& env,
               transport::SendServerHost& host);
    void Cancel();
    bool IsRunning() const;
    // Waits for the thread of a send that has ended or was cancelled.
    void Wait();

signals:
    void statusText(const QString& text);
    void finished(bool success, const QString& errorText);

private:
    std::unique_ptr<QThread> m_thread;
    std::shared_ptr<SendCancel> m_cancel;
};

} // namespace compose
