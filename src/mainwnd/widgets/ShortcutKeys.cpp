#include "mainwnd/widgets/ShortcutKeys.h"

#include <QWidget>

#include "frame/RunContext.h"
#include "frame/widgets/MainWindowPort.h"
#include "frame/widgets/Services.h"
#include "mainwnd/ButtonTable.h"
#include "mainwnd/KeyCommandIds.h"
#include "mainwnd/MainControlIds.h"
#include "reading/WebMailIds.h"
#include "store/ListIds.h"
#include "store/StoreCommandIds.h"
#include "store/widgets/CColorList.h"

namespace mainwnd {

ShortcutKeys::ShortcutKeys(frame::RunContext& run, frame::MainWindowPort& window,
                           const frame::CommandTable& commands)
    : m_run(run), m_window(window), m_commands(commands) {}

void ShortcutKeys::RegisterCommands(frame::CommandTable& table) {
    auto focus = [](QWidget* control) {
        if (control)
            control->setFocus(Qt::TabFocusReason);
    };
    // The selected web tab's browser and the typed address are the reading side's; a window
    // without it leaves these keys doing nothing.
    auto web = [this](auto step) {
        return [this, step] {
            if (frame::ReadingServices* reading = m_window.services().reading)
                step(*reading);
        };
    };
    table.Add(kKeyFocusWebBrowser, "keys", web([this, focus](frame::ReadingServices& reading) {
                  focus(reading.GetCurrentWebBrowser(m_window));
              }));
    table.Add(kKeyFocusQuickSearch, "keys", [this, focus] { focus(m_window.Control(kQuickSearchEdit)); });
    table.Add(kKeyFocusCurrentList, "keys",
              [this, focus] { focus(m_window.ListControl(m_window.GetCurrentListId())); });
    table.Add(kKeyFocusFolderTree, "keys", [this, focus] { focus(m_window.Control(kFolderTree)); });
    // The quick search runs as its button does, and the field keeps the focus.
    table.Add(kKeyQuickFind, "keys", [this, focus] {
        m_window.OnCommand(store::kCmdQuickFind);
        focus(m_window.Control(kQuickSearchEdit));
    });
}

bool ShortcutKeys::DispatchShortcutKey(const KeyPress& key) {
    if (!m_keyMap)
        m_keyMap.emplace(m_commands);
    const ShortcutAction action = m_keyMap->Dispatch(InputFor(key));
    if (action.command == 0)
        return false;
    if (!action.atOnce) {
        m_window.PostCommand(action.command);
        return action.handled;
    }
    return m_commands.DispatchKey(action.command) && action.handled;
}

bool ShortcutKeys::IsControlBlocked(int id) const {
    const QWidget* control = m_window.Control(id);
    if (!control)
        return false;
    // A bar button hides with its bar, or where the window has no room for it; its key works on.
    if (FindButton(id))
        return !control->isEnabled();
    return control->isHidden() || !control->isEnabled();
}

int ShortcutKeys::FocusControlId() const {
    const QWidget* focus = m_window.DialogParent()->focusWidget();
    if (!focus)
        return 0;
    if (focus == m_window.Control(kFolderTree))
        return kFolderTree;
    // The combo's edit counts as the combo. A list's cell editor, on the other hand, is no list
    // (Delete there edits the cell): lists and the tree count only themselves.
    if (const QWidget* combo = m_window.Control(reading::kWebAddressCombo);
        combo && (combo == focus || combo->isAncestorOf(focus)))
        return reading::kWebAddressCombo;
    if (focus == m_window.Control(kQuickSearchEdit))
        return kQuickSearchEdit;
    auto isListOf = [&](int listId) { return focus == m_window.ListControl(listId); };
    for (int listId = store::kFirstFolderListId; listId <= store::kLastFolderListId; ++listId)
        if (isListOf(listId))
            return listId;
    for (int listId : store::kSpecialListIds)
        if (isListOf(listId))
            return listId;
    return 0;
}

ShortcutInput ShortcutKeys::InputFor(const KeyPress& key) const {
    ShortcutInput in;
    in.key = key;
    in.viewKind = m_run.view.viewKind;
    in.currentListId = m_window.GetCurrentListId();
    in.focusControl = FocusControlId();
    in.currentListHasControl = in.currentListId != 0 && m_window.ListControl(in.currentListId);
    if (in.viewKind == store::kViewWebMail)
        if (frame::ReadingServices* reading = m_window.services().reading)
            in.webBrowserExists = reading->GetCurrentWebBrowser(m_window) != nullptr;
    const QWidget* search = m_window.Control(kQuickSearchEdit);
    in.quickSearchUsable = search && !search->isHidden() && search->isEnabled();
    in.folderGroupShown = m_run.settings.displayItems.IsTreeItemShown(store::kTreeFolderGroupId) != 0;
    in.controlBlocked = [this](int id) { return IsControlBlocked(id); };
    return in;
}

} // namespace mainwnd
