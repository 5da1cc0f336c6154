#include "compose/widgets/SendWorker.h"

#include <QMetaObject>

namespace compose {

SendWorker::SendWorker(QObject* parent) : QObject(parent) {}

SendWorker::~SendWorker() {
    Cancel();
    Wait();
}

bool SendWorker::IsRunning() const {
    return m_thread && m_thread->isRunning();
}

void SendWorker::Wait() {
    if (m_thread)
        m_thread->wait();
    m_thread.reset();
}

void SendWorker::Cancel() {
    if (m_cancel)
        m_cancel->Cancel();
}

bool SendWorker::Start(const common::SendItemRecord& record, const SendEnvironment& env,
                       transport::SendServerHost& host) {
    if (IsRunning())
        return false;
    Wait();
    m_cancel = std::make_shared<SendCancel>();
    std::shared_ptr<SendCancel> cancel = m_cancel;
    // The destructor waits for the thread, so `this` outlives it; calls still queued when this
    // object goes are dropped with it.
    m_thread.reset(QThread::create([this, record, env, &host, cancel] {
        // Everything reaches the window through queued calls on this object's thread.
        auto status = [this](const std::string& text) {
            const QString shown = QString::fromStdString(text);
            QMetaObject::invokeMethod(
                this, [this, shown] { emit statusText(shown); }, Qt::QueuedConnection);
        };
        const SendResult result = SendMailItem(record, env, host, status, cancel.get());
        const QString error = QString::fromStdString(result.errorText);
        const bool success = result.success;
        QMetaObject::invokeMethod(
            this, [this, success, error] { emit finished(success, error); }, Qt::QueuedConnection);
    }));
    m_thread->start();
    return true;
}

} // namespace compose
