#pragma once
// The button bar's enabling: which buttons are on for the shown view, its rows and selection, and
// whether a menu item with a button's command is greyed.

#include "mainwnd/ButtonEnabling.h"

namespace frame {
class ListRowsPort;
struct RunContext;
} // namespace frame

namespace mainwnd {

class ViewHistory;
class WindowLayout;

class ButtonBar {
public:
    ButtonBar(frame::RunContext& run, frame::ListRowsPort& rows, const ViewHistory& history,
              const WindowLayout& layout);

    void UpdateButtonBar();
    void DisableButtonBar();
    // A menu item with a button's command is greyed (the view kind, rows, the one-row rule).
    bool IsButtonCommandDisabled(int command);
    ButtonState CurrentButtonState();

private:
    bool AnyUnreadRow(int listId) const;

    frame::RunContext& m_run;
    frame::ListRowsPort& m_rows;
    const ViewHistory& m_history;
    const WindowLayout& m_layout;
};

} // namespace mainwnd
