#pragma once
// The window's key map at work: a key pressed in the main window is looked up with what the window
// shows and which control has the focus, and the command its row binds is posted or run at once.
// The commands only keys run that move the focus or act on the web tabs are this controller's.

#include <optional>

#include "frame/CommandTable.h"
#include "mainwnd/InputRouting.h"
#include "mainwnd/ShortcutDispatch.h"

namespace frame {
class MainWindowPort;
struct RunContext;
} // namespace frame

namespace mainwnd {

class ShortcutKeys : public frame::CommandOwner {
public:
    ShortcutKeys(frame::RunContext& run, frame::MainWindowPort& window, const frame::CommandTable& commands);

    void RegisterCommands(frame::CommandTable& table) override;

    // A key of the window, before its focused control sees it; true when it ends here. The key map
    // is made from the rows at the first key, when every area has added its keys.
    bool DispatchShortcutKey(const KeyPress& key);

private:
    ShortcutInput InputFor(const KeyPress& key) const;
    // The id of the control that has the focus, as the key map names controls; 0 for any other.
    int FocusControlId() const;
    // The window has a control of that id that is hidden or disabled: a key does not post its
    // command.
    bool IsControlBlocked(int id) const;

    frame::RunContext& m_run;
    frame::MainWindowPort& m_window;
    const frame::CommandTable& m_commands;
    std::optional<KeyMap> m_keyMap;
};

} // namespace mainwnd
