#pragma once
// The broadcast page's sender in the program: each run goes to a BroadcastWorker on a background
// job at idle priority, mailing through the account's SMTP session, logging to "Doho/Log" and keeping the
// resume journal. The page names rows by its own ids and the worker by their lines in the box file; so that
// both mean the same rows, a run starts by writing the box exactly as the page shows it, and the worker's
// lines map back onto the page's rows by position.

#include <QString>

#include <chrono>
#include <map>
#include <memory>
#include <optional>

#include "addressbook/BroadcastJournal.h"
#include "addressbook/widgets/BroadcastSender.h"

namespace frame {
struct RunContext;
} // namespace frame
namespace frame {
class UserPrompts;
} // namespace frame

namespace transport {
class SendServerHost;
}

namespace addressbook {

// The question put when an earlier run left rows whose "." went unanswered: yes sends them again.
BroadcastUnsureQuestion AskAboutUnsureRows(frame::UserPrompts& prompts);

class BroadcastWorkerSender : public BroadcastSender {
    Q_OBJECT
public:
    // `host` answers the send server's password prompt; `parent` lives on the page's thread.
    BroadcastWorkerSender(frame::RunContext& run, transport::SendServerHost& host, QObject* parent);
    // A run still going ends at once and is waited for.
    ~BroadcastWorkerSender() override;

    bool Start(const BroadcastRunRequest& request) override;
    void Stop() override;
    void Withdraw(const std::vector<quint64>& ids) override;
    void Wait() override;

    // The port that means TLS and the connection time-out (0: the connection's own).
    void SetConnection(int tlsPort, std::chrono::milliseconds timeout) {
        m_tlsPort = tlsPort;
        m_timeout = timeout;
    }
    // The pause from one mail's start to the next in place of the interval's (tools and tests).
    void SetPace(std::chrono::milliseconds pace) { m_pace = pace; }

private:
    struct Run;
    void OnRowStarted(int id, const QString& address);
    void OnRowDone(int id, int result);
    void OnFinished(int end, const QString& text, const QString& logPath);

    frame::RunContext& m_context;
    transport::SendServerHost& m_host;
    int m_tlsPort = 465;
    std::chrono::milliseconds m_timeout{0};
    std::optional<std::chrono::milliseconds> m_pace;
    std::unique_ptr<Run> m_current;
    std::map<int, quint64> m_pageIds; // a line of the box → the page's row
    std::map<quint64, int> m_lineIds;
    int m_total = 0;
    int m_done = 0;
    QString m_status; // the mail in progress, for the status line
};

} // namespace addressbook
