#pragma once
// Where the broadcast worker meets the window: its reports become signals that reach the window's
// thread queued, and its questions (the password prompt of the send server) run on the window's
// thread through the job that runs the worker (BroadcastJob), while the worker waits; a close of
// the run drops a question not put yet.

#include <QObject>
#include <QString>

#include <functional>
#include <string>

#include "addressbook/BroadcastWorker.h"
#include "transport/SendServerHost.h"

namespace frame {
class UserPrompts;
} // namespace frame

namespace addressbook {

// Whether a run whose log cannot be made sends all the same, asked of `prompts` on the window's
// thread through the job that runs the worker; asked off a job, or dropped by a close, it is no.
std::function<bool()> AskSendWithoutLog(frame::UserPrompts& prompts);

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

// The send server's needs of the program, asked of `host` on the window's thread by the job that
// runs the worker; asked off a job, or dropped by a close, a question answers as an abort does.
class BroadcastSendHost : public transport::SendServerHost {
public:
    explicit BroadcastSendHost(transport::SendServerHost& host) : m_host(host) {}

    transport::PasswordAnswer AskPassword(const std::string& server) override;
    std::string GetTypedPassword(int account) override;
    void KeepTypedPassword(int account, const std::string& password) override;
    void StorePopPassword(int account, const std::string& password) override;

private:
    transport::SendServerHost& m_host;
};

} // namespace addressbook
