#pragma once
// Where the broadcast worker meets the window: its reports become signals that reach the window's
// thread queued, and its questions (the password prompt of the send server) run on the window's
// thread while the worker waits, a wait that a close of the run ends at once.

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "addressbook/BroadcastControl.h"
#include "addressbook/BroadcastWorker.h"
#include "transport/SendServerHost.h"

namespace addressbook {

// The worker's reports as signals; connect with the window's objects as receivers, so each one
// is queued to the window's thread.
class BroadcastReports : public QObject, public BroadcastEvents {
    Q_OBJECT
public:
    using QObject::QObject;

    void RowStarted(const BroadcastSendRow& row) override;
    void RowDone(const BroadcastRowReport& report) override;
    void Progress(int percent) override;
    void Finished(const BroadcastRunResult& result) override;

signals:
    void rowStarted(int id, const QString& address);
    // `result`: a BroadcastRowResult.
    void rowDone(int id, const QString& address, int result, const QString& text);
    void progress(int percent);
    // `end`: a BroadcastEnd; `text` the closing words for the user.
    void finished(int end, const QString& text, const QString& logPath, int rowsLeft);
};

// Runs `work` on `window`'s thread and waits for its answer; nothing when the run closes first or
// the window is gone.
template <typename Answer>
std::optional<Answer> AskOnWindow(BroadcastControl& control, QObject* window, std::function<Answer()> work) {
    QPointer<QObject> target(window);
    return control.Ask<Answer>([target, work = std::move(work)](std::function<void(Answer)> reply) {
        if (!target)
            return;
        QMetaObject::invokeMethod(
            target.data(), [work, reply] { reply(work()); }, Qt::QueuedConnection);
    });
}

// The send server's needs of the program, asked of `host` on the window's thread.
class BroadcastSendHost : public transport::SendServerHost {
public:
    BroadcastSendHost(BroadcastControl& control, QObject* window, transport::SendServerHost& host)
        : m_control(control), m_window(window), m_host(host) {}
    ~BroadcastSendHost() override { *m_alive = false; }
    BroadcastSendHost(const BroadcastSendHost&) = delete;
    BroadcastSendHost& operator=(const BroadcastSendHost&) = delete;

    transport::PasswordAnswer AskPassword(const std::string& server) override;
    std::string GetTypedPassword(int account) override;
    void KeepTypedPassword(int account, const std::string& password) override;
    void StorePopPassword(int account, const std::string& password) override;

private:
    BroadcastControl& m_control;
    QObject* m_window;
    transport::SendServerHost& m_host;
    // A question queued before a close may run after this host is gone: it asks nothing then.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace addressbook
