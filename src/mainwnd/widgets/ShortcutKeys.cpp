#include "mainwnd/widgets/ShortcutKeys.h"

#include <QWidget>

#include "frame/RunContext.h"
#include "frame/widgets/MainWindowPort.h"
#include "frame/widgets/Services.h"
#include "mainwnd/ControlIds.h"
#include "store/ListIds.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/FolderTreeController.h"

namespace mainwnd {

namespace {

// The quick search runs as its button does.
constexpr int kCmdQuickFind = kQuickSearchButton;

} // namespace

ShortcutKeys::ShortcutKeys(frame::RunContext& run, frame::MainWindowPort& window,
                           store::FolderTreeController& tree)
    : m_run(run), m_window(window), m_tree(tree) {}

bool ShortcutKeys::DispatchShortcutKey(const KeyPress& key) {
    const ShortcutAction action = mainwnd::DispatchShortcutKey(InputFor(key));
    return Run(action) && action.handled;
}

bool ShortcutKeys::IsControlBlocked(int id) const {
    const QWidget* control = m_window.Control(id);
    return control && (control->isHidden() || !control->isEnabled());
}

int ShortcutKeys::FocusControlId() const {
    const QWidget* focus = m_window.DialogParent()->focusWidget();
    if (!focus)
        return 0;
    if (focus == m_window.Control(kFolderTree))
        return kFolderTree;
    // The combo's edit counts as the combo. A list's cell editor, on the other hand, is no list
    // (Delete there edits the cell): lists and the tree count only themselves.
    if (const QWidget* combo = m_window.Control(kWebAddressCombo);
        combo && (combo == focus || combo->isAncestorOf(focus)))
        return kWebAddressCombo;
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

bool ShortcutKeys::Run(const ShortcutAction& action) {
    frame::ReadingServices* reading = m_window.services().reading;
    auto focus = [](QWidget* control) {
        if (control)
            control->setFocus(Qt::TabFocusReason);
    };
    switch (action.kind) {
    case ShortcutKind::None:
        return true;
    case ShortcutKind::PostCommand:
        m_window.PostCommand(action.value);
        return true;
    case ShortcutKind::SetHomePosition:
        if (reading)
            reading->SetHomePosition(m_window);
        return true;
    case ShortcutKind::SelectWebTab:
        if (reading)
            reading->SelectWebTab(m_window, action.value);
        return true;
    case ShortcutKind::SelectAdjacentWebTab:
        if (reading)
            reading->SelectAdjacentWebTab(m_window, action.value != 0);
        return true;
    case ShortcutKind::DeleteWebTab:
        if (reading)
            reading->DeleteWebTab(m_window, action.value);
        return true;
    case ShortcutKind::ShowFirstFolder:
        m_run.view.currentFolderIndex = 0;
        m_run.view.currentFolderListId = store::kFirstFolderListId;
        m_window.SwitchToList(store::kViewMailFolder, true, true);
        return true;
    case ShortcutKind::ShowPending:
        m_window.SwitchToList(store::kViewPending, false, true);
        return true;
    case ShortcutKind::OpenItemInViewer:
        m_window.PostCommand(kCmdOpenItemInViewer);
        return true;
    case ShortcutKind::FocusQuickSearch:
        focus(m_window.Control(kQuickSearchEdit));
        return true;
    case ShortcutKind::FocusCurrentList:
        focus(m_window.ListControl(m_window.GetCurrentListId()));
        return true;
    case ShortcutKind::FocusWebBrowser:
        if (reading)
            focus(reading->GetCurrentWebBrowser(m_window));
        return true;
    case ShortcutKind::FocusFolderTree:
        focus(m_window.Control(kFolderTree));
        return true;
    case ShortcutKind::GoToTypedUrl:
        return reading && reading->GoToTypedUrl(m_window);
    case ShortcutKind::QuickFind:
        m_window.OnCommand(kCmdQuickFind);
        focus(m_window.Control(kQuickSearchEdit));
        return true;
    case ShortcutKind::SelectPrevFolder:
        m_tree.SelectPrevFolder();
        return true;
    case ShortcutKind::SelectNextFolder:
        m_tree.SelectNextFolder();
        return true;
    }
    return true;
}

} // namespace mainwnd
