#pragma once
// The read state and the marks of the selected rows of the shown list. A mail's state lives in its
// file name; a drafts, sent or pending item keeps its mark in its record file.

#include <QTimer>

#include <functional>

#include "frame/CommandTable.h"

namespace common {
struct CMailHeader;
}

namespace frame {
class MainWindowPort;
} // namespace frame
namespace frame {
struct RunContext;
} // namespace frame

namespace store {

// Commands 20010-20017 set mark 1-8.
constexpr int kCmdFirstMark = 20010;
constexpr int kCmdLastMark = 20017;

class MarksController : public frame::CommandOwner {
public:
    MarksController(frame::RunContext& run, frame::MainWindowPort& window);

    void RegisterCommands(frame::CommandTable& table) override;

    void OnMarkRead();          // 1018
    void OnMarkUnread();        // 1028
    void OnClearMarks();        // 1042
    void OnMarkColumn();        // 1073: steps the mark; clicks within 2 s go on stepping
    void SetMailMark(int mark); // 20010-20017: mark 1-8
    // 7031: every mail of the shown received-mail list read.
    void OnMarkAllRead();
    // True within the step time after a mark command, while clicks go on stepping.
    bool markStepRunning() const { return m_markTimer.isActive(); }

private:
    // Calls `change` for each selected row of a list that holds a mail (last row first), with a
    // header holding the row's flags and file; row reports stay off meanwhile.
    void ForEachSelectedMail(int listId, const std::function<void(int row, common::CMailHeader&)>& change);
    void SetMailReadState(bool read);
    void MarkSelectedMails(int mark);
    // Marks on drafts, sent and pending rows, written into their record files.
    void MarkSelectedSendItems(int listId, int mark);

    frame::RunContext& m_run;
    frame::MainWindowPort& m_window;
    QTimer m_markTimer; // the guard after a mark command
};

} // namespace store
