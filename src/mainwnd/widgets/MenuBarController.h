#pragma once
// The window's menu bar: its nine popups made from the bar's table, each brought up to date as
// it opens (greyed and removed items, the receive item's wording, the mail folders of the
// mail-operations popup in the copy or move mode that Ctrl chooses). A chosen item is posted to
// the window as its command, so it runs after the menu has closed.

#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <array>
#include <functional>
#include <vector>

#include "frame/CommandTable.h"
#include "mainwnd/ButtonEnabling.h"
#include "mainwnd/MenuBarStates.h"
#include "mainwnd/MenuBarTable.h"

namespace frame {
class MainWindow;
struct RunContext;
} // namespace frame

namespace mainwnd {

class MenuBarController : public frame::CommandOwner {
public:
    // What only the window knows: the button bar's state now, and whether Ctrl is held (unset:
    // the keyboard's state).
    struct WindowSteps {
        std::function<ButtonState()> buttonState;
        std::function<bool()> ctrlHeld;
    };
    // Puts the bar on `window`; the bar goes with this controller.
    MenuBarController(frame::RunContext& run, frame::MainWindow& main, const frame::CommandTable& commands,
                      WindowSteps steps);
    ~MenuBarController() override;

    void RegisterCommands(frame::CommandTable& table) override;

    QMenuBar* bar() const { return m_bar; }
    QMenu* popup(int position) const { return m_menus.at(static_cast<size_t>(position)); }
    // Fills the popup at `position` for the window as it is now; nothing while a context menu is open.
    void OnInitMenuPopup(int position);

private:
    MenuBarContext CurrentContext(const ButtonState& state);
    void Fill(QMenu& menu, const std::vector<MenuBarItem>& items);

    frame::RunContext& m_run;
    frame::MainWindow& m_main;
    const frame::CommandTable& m_commands;
    WindowSteps m_steps;
    QPointer<QMenuBar> m_bar;
    std::array<QMenu*, kMenuBarPopupCount> m_menus{};
};

} // namespace mainwnd
