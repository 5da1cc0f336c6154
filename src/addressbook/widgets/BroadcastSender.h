#pragma once
// What the broadcast page needs of the send worker: start a run on a snapshot of the send box,
// ask it to stop, and hear of its progress. The page never hands out its rows' positions: each
// row carries an id, and the worker names the rows it is done with by that id.

#include <QObject>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "addressbook/BroadcastRoster.h"

namespace addressbook {

struct BroadcastRunRow {
    uint64_t id = 0; // stays with the row while the page shows it
    BroadcastRow row;
};

// One run as the page starts it.
struct BroadcastRunRequest {
    std::vector<BroadcastRunRow> rows; // the send box as it stood when "送信" was pressed
    std::filesystem::path sendBoxPath; // the box file the worker keeps up to date
    std::filesystem::path bodyPath;    // the body file
    std::string rosterName;            // for the log
    std::string rosterAccount;         // the account the roster sends through; empty: none named
    bool rosterIsFile = false;         // a roster file of the broadcast folder
    int intervalSeconds = 0;           // 0-10
    bool honorific = false;
};

class BroadcastSender : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~BroadcastSender() override;
    // False when a run could not start (one is going on already); the page then stays idle.
    virtual bool Start(const BroadcastRunRequest& request) = 0;
    // Asks the run to stop after the mail it is sending; does nothing when none runs.
    virtual void Stop() = 0;
    // Rows the user took out of the send box during the run: they are not sent, and the worker,
    // which owns the box file while it runs, leaves them out of it.
    virtual void Withdraw(const std::vector<quint64>& ids) = 0;
    // Waits for the run to end (closing the window); at once when none runs.
    virtual void Wait() = 0;

signals:
    // Delivered on the page's thread.
    // The row leaves the send box: sent, or its "." went unanswered (`sent` false). A refused row
    // stays for a later run.
    void rowDone(quint64 id, bool sent);
    void progress(int done, int total, QString status);
    // `message`: the closing words (empty: the page's own); `logPath`: the run's log, when one was
    // made, offered to the user.
    void finished(bool stoppedByUser, bool failed, QString message, QString logPath);
};

} // namespace addressbook
