#pragma once
// The compose window's menu bar and tool bar, made from the rows of its command table (the
// captions are the rows'; where each item sits, its image and tip are here), and the menu items'
// states as each popup opens.

#include <QObject>

#include <functional>
#include <map>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;

namespace frame {
class CommandTable;
}

namespace compose {

class ComposeSignatureController;
struct ComposeContext;

class ComposeMenus : public QObject {
public:
    // `command` runs a chosen item's command.
    ComposeMenus(ComposeContext& context, const frame::CommandTable& table,
                 const ComposeSignatureController& signatures, std::function<void(int id)> command);

    // The tool bar (a feedback window has none).
    void CreateToolBar();
    void CreateMenuBar();
    // The menu items' states from the mode, the view flags, the signatures and the settings.
    void UpdateMenuState();

    QAction* MenuAction(int command) const;
    QAction* ToolAction(int command) const;
    QMenuBar* menuBar() const { return m_menuBar; }

private:
    QAction* AddItem(QMenu& menu, int id);

    ComposeContext& m_context;
    const frame::CommandTable& m_table;
    const ComposeSignatureController& m_signatures;
    std::function<void(int id)> m_command;
    QMenuBar* m_menuBar = nullptr;
    QMenu* m_editMenu = nullptr;
    QMenu* m_addressSubmenu = nullptr;
    std::map<int, QAction*> m_menuActions;
    std::map<int, QAction*> m_toolActions;
};

} // namespace compose
