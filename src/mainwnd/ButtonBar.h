#pragma once
// The button bar's enabling: which buttons are on for the shown view, its rows and selection, and
// whether a menu item with a button's command is greyed.

#include "mainwnd/logic/ButtonEnabling.h"

namespace mainwnd {

class MainWindowPort;
class ViewHistory;
class WindowLayout;
struct RunContext;

class ButtonBar {
public:
    ButtonBar(RunContext& run, MainWindowPort& port, const ViewHistory& history, const WindowLayout& layout);

    void UpdateButtonBar();
    void DisableButtonBar();
    // A menu item with a button's command is greyed (the view kind, rows, the one-row rule).
    bool IsButtonCommandDisabled(int command);
    ButtonState CurrentButtonState();

private:
    bool AnyUnreadRow(int listId) const;

    RunContext& m_run;
    MainWindowPort& m_port;
    const ViewHistory& m_history;
    const WindowLayout& m_layout;
};

} // namespace mainwnd
