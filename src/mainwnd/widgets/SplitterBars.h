#pragma once
// The main window's three splitter bars: a left-button drag of one moves its split within its
// limits and lays the window out again.

#include "mainwnd/SplitterDrag.h"

class QEvent;
class QWidget;

namespace frame {
struct RunContext;
} // namespace frame

namespace mainwnd {

class WindowLayout;

class SplitterBars {
public:
    SplitterBars(frame::RunContext& run, WindowLayout& layout);

    // A mouse press or release on a splitter bar; true when it ends there.
    bool OnSplitterEvent(QWidget* bar, QEvent* event);
    // The end of a splitter drag at client (x, y): the split moves within its limits.
    void EndSplitterDrag(SplitDrag mode, int x, int y);

private:
    frame::RunContext& m_run;
    WindowLayout& m_layout;
    SplitDrag m_splitDrag = SplitDrag::None;
};

} // namespace mainwnd
