#pragma once
// The main window's right-click menus: built from the popup tables when they open, shown at the
// pointer, and what is chosen carried out as the window's command (or, for the menus that return
// their choice, here). Also the buttons' menus (receive from one account, new mail with a
// signature, marks, delete all, mark all read) and the web controls' menus.

#include <QPoint>

#include <functional>
#include <string>

#include "frame/CommandTable.h"
#include "frame/PopupMenu.h"

namespace frame {
class MainWindowPort;
struct RunContext;
} // namespace frame
namespace reading {
class WebMenuPort;
} // namespace reading

namespace mainwnd {

class ContextMenuController : public frame::CommandOwner {
public:
    struct Steps {
        std::function<void(int account)> receiveAccount; // a receive of one account, queued
        std::function<void()> refreshToolView;           // the tool view shown again
        // The account of the menu's folder moved (0 top, 1 bottom, 2 one down, 3 one up).
        std::function<void(int direction)> moveFolder;
    };
    // Shows a menu and answers the chosen command (0: none); the window's is a QMenu at the point.
    using Chooser = std::function<int(const frame::PopupItems& items, const QPoint& globalPos, bool centred)>;

    ContextMenuController(frame::RunContext& run, frame::MainWindowPort& window, Steps steps);

    // 1047, 1078, 20342, 32796, 60111, 60112: the right clicks of the receive, new-mail, mark,
    // delete, read and search buttons; 64002 and 2000-2003 of the folder menu: receive the
    // folder's account, move it in the order.
    void RegisterCommands(frame::CommandTable& table) override;

    // The folder tree's menu of the row with `id` at `level` (`column4` its hidden value); the
    // chosen command, not yet carried out (0: none, or the root row).
    int ShowFolderTreeMenu(int id, int level, const std::string& column4, const QPoint& globalPos);
    // The tree's menu of a click on no row: shows the tool view again when chosen.
    void ShowToolViewMenu(const QPoint& globalPos);
    // The menu of a list pane; its command is carried out.
    void ShowListMenu(int listId, const QPoint& globalPos);
    // The menu of a web control (`code` as the right click posted it); 1, or 0 for a signature
    // menu left without a choice.
    int OnWebContextMenu(int code, int argument, const QPoint& globalPos);

    void SetWebMenuPort(reading::WebMenuPort* port) { m_web = port; }
    // Who carries out the group members' menu, which returns its choice; unset: no menu.
    void SetGroupMemberHandler(std::function<void(int command)> handler) {
        m_groupMembers = std::move(handler);
    }
    // Tests choose without a menu on the screen.
    void SetChooser(Chooser chooser) { m_chooser = std::move(chooser); }

    void ShowReceiveAccountMenu();
    void ShowSignatureMenu();
    void ShowMarkMenu();
    void ShowDeleteAllMenu();
    void ShowMarkAllReadMenu();
    // Receives the account of the current folder (cancels a running receive).
    void OnReceiveAccount();
    // Finds in the shown mail's page, or in web mail in the shown tab for the search box's text.
    void OnFindInPage();

private:
    int Choose(const frame::PopupItems& items, const QPoint& globalPos, bool centred = false);

    frame::RunContext& m_run;
    frame::MainWindowPort& m_window;
    Steps m_steps;
    reading::WebMenuPort* m_web = nullptr;
    Chooser m_chooser;
    std::function<void(int command)> m_groupMembers;
};

} // namespace mainwnd
