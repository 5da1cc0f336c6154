/*
 * Runs SendMailItem as a BackgroundJob and relays its progress as signals. Each Start creates a
 * new cancel token, which the job's closure also holds, so Cancel reaches only the current send.
 * Status texts are posted through the job context before they are emitted, and the result arrives
 * through the finish callback as finished.
 */
#include "compose/widgets/SendWorker.h"

namespace compose {

SendWorker::SendWorker(QObject* parent) : QObject(parent) {}

SendWorker::~SendWorker() {
    // The session is told to cancel before the job is stopped, so it can leave at its next wait.
    Cancel();
    m_job.Stop();
}

bool SendWorker::IsRunning() const {
    return m_job.IsRunning();
}

void SendWorker::Cancel() {
    if (m_cancel)
        m_cancel->Cancel();
}

bool SendWorker::Start(const common::SendItemRecord& record, const SendEnvironment& env,
                       transport::SendServerHost& host) {
    if (IsRunning())
        return false;
    m_cancel = std::make_shared<SendCancel>();
    std::shared_ptr<SendCancel> cancel = m_cancel;
    return m_job.Start(
        *this,
        [this, record, env, &host, cancel](platform::BackgroundJob::Context& context) {
            auto status = [this, &context](const std::string& text) {
                const QString shown = QString::fromStdString(text);
                context.Post([this, shown] { emit statusText(shown); });
            };
            return SendMailItem(record, env, host, status, cancel.get());
        },
        [this](const SendResult& result) {
            emit finished(result.success, QString::fromStdString(result.errorText));
        });
}

} // namespace compose
