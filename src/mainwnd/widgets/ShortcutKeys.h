#pragma once
// The window's keyboard table at work: a key pressed in the main window is looked up with what the
// window shows and which control has the focus, and the command it names is posted or the step it
// names is taken (focus moves, web tabs, view switches).

#include "mainwnd/InputRouting.h"
#include "mainwnd/ShortcutDispatch.h"

namespace frame {
class MainWindowPort;
struct RunContext;
} // namespace frame

namespace store {
class FolderTreeController;
}

namespace mainwnd {

class ShortcutKeys {
public:
    ShortcutKeys(frame::RunContext& run, frame::MainWindowPort& window, store::FolderTreeController& tree);

    // A key of the window, before its focused control sees it; true when it ends here.
    bool DispatchShortcutKey(const KeyPress& key);

private:
    ShortcutInput InputFor(const KeyPress& key) const;
    // The id of the control that has the focus, as the table names controls; 0 for any other.
    int FocusControlId() const;
    // The window has a control of that id that is hidden or disabled: a key does not post its
    // command.
    bool IsControlBlocked(int id) const;
    // Takes the step; false when it found nobody to take it, so the key goes on.
    bool Run(const ShortcutAction& action);

    frame::RunContext& m_run;
    frame::MainWindowPort& m_window;
    store::FolderTreeController& m_tree;
};

} // namespace mainwnd
