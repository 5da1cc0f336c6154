// CMain's routing: commands by number, the edit-result message that workers and views post, the
// read delay (timer 1), the folder-back history, right clicks on its controls, the keys it keeps
// from its controls, the window's events and the layout steps of the port.

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QWindowStateChangeEvent>

#include "common/MailItem.h"
#include "compose/widgets/CEditEdit.h"
#include "frame/widgets/ComposeLauncher.h"
#include "frame/widgets/MessageBox.h"
#include "mainwnd/EditResult.h"
#include "mainwnd/InputRouting.h"
#include "mainwnd/widgets/ButtonBar.h"
#include "mainwnd/widgets/CMain.h"
#include "mainwnd/widgets/CMainComposeSide.h"
#include "mainwnd/widgets/ContextMenuController.h"
#include "mainwnd/widgets/ListPaneWidgets.h"
#include "mainwnd/widgets/ReceiveController.h"
#include "mainwnd/widgets/ShortcutKeys.h"
#include "mainwnd/widgets/VirtualKeys.h"
#include "mainwnd/widgets/WindowLayout.h"
#include "reading/WebMailIds.h"
#include "store/ListIds.h"
#include "store/StoreCommandIds.h"

namespace mainwnd {

namespace {

// The widget an event goes to; null for a window that is no widget. The browser's inner scene
// windows are of classes this library cannot look into: the receiver is only compared with the
// widgets, never called.
QWidget* KnownWidget(const QObject* receiver) {
    for (QWidget* widget : QApplication::allWidgets())
        if (static_cast<const QObject*>(widget) == receiver)
            return widget;
    return nullptr;
}

} // namespace

void CMain::OnCommand(int id) {
    m_commands.Dispatch(id); // a command no area registered does nothing
}

void CMain::OnEditResult(int code, int value) {
    if (!EditResultAccepted(code, value))
        return;
    switch (code) {
    case kEditResultCancelled:
        frame::ShowMessageBox(this, QString::fromUtf8("変更をキャンセルしました"),
                              frame::MessageIcon::Information);
        break;
    case kEditResultReceiveAccount:
        m_store->receiving->ReceiveFromAccount(value);
        break;
    default: // the content view's own results: it acts on them itself
        break;
    }
}

void CMain::PostEditResult(int code, int value) {
    QMetaObject::invokeMethod(
        this, [this, code, value] { OnEditResult(code, value); }, Qt::QueuedConnection);
}

void CMain::RecordViewSwitch() {
    m_viewHistory.Record(
        {m_run.view.viewKind, m_run.view.currentFolderListId, m_run.view.currentFolderIndex});
}

bool CMain::CanGoBack() const {
    return m_viewHistory.CanGoBack(m_run.view.viewKind);
}

void CMain::OnBack() {
    std::optional<ViewHistoryEntry> entry = m_viewHistory.Back(m_run.view.viewKind);
    if (!entry)
        return;
    m_viewHistory.SetNavigatingBack(true);
    m_run.view.currentFolderListId = entry->folderListId;
    m_run.view.currentFolderIndex = entry->folderIndex;
    SwitchToList(entry->viewKind, false, true);
    m_viewHistory.SetNavigatingBack(false);
}

bool CMain::OnControlRightClick(int controlId, int webTabIndex, bool aboveFirstWebTabBottom) {
    RightClickInput input;
    input.control = controlId;
    input.webTabIndex = webTabIndex;
    input.aboveFirstWebTabBottom = aboveFirstWebTabBottom;
    input.markButtonEnabled = m_windowLayout->IsControlEnabled(store::kBtnMark);
    const store::ListPane* pane = FindList(GetCurrentListId());
    input.listHasRows = pane && pane->rows.Count() > 0;
    const RightClickAction action = RouteRightClick(input);
    switch (action.kind) {
    case RightClickKind::PassOn:
        return false;
    case RightClickKind::Swallow:
        return true;
    case RightClickKind::PostMessage:
        // The favourites popup is the favourites button's command; the web controls' menus open
        // after the click, at the pointer.
        if (action.message == kMessageFavoritesMenu) {
            PostCommand(reading::kWebFavorites);
            return true;
        }
        if (action.message == kMessageWebMenu)
            QMetaObject::invokeMethod(
                this,
                [this, code = action.code, value = action.value] {
                    m_contextMenus->OnWebContextMenu(code, value, QCursor::pos());
                },
                Qt::QueuedConnection);
        return false;
    case RightClickKind::PostCommand:
        PostCommand(action.code);
        return true;
    case RightClickKind::SelectLastRow:
    case RightClickKind::SelectFirstRow: {
        const int row = action.kind == RightClickKind::SelectLastRow ? pane->rows.Count() - 1 : 0;
        if (m_listWidgets)
            m_listWidgets->SelectRow(pane, row);
        UpdateItemView(pane->listId, row);
        return true;
    }
    }
    return false;
}

void CMain::ShowListMenu(int listId, const QPoint& globalPos) {
    m_contextMenus->ShowListMenu(listId, globalPos);
}

bool CMain::RouteKeyPress(const QKeyEvent& event) {
    // The keys an edited draft's text handles itself (Insert, Alt+Backspace, its signatures) come
    // before the window's own.
    if (const auto* field = qobject_cast<const compose::CEditEdit*>(focusWidget());
        field && !field->isReadOnly() && field->IsOwnShortcut(event))
        return false;
    KeyPress press;
    press.key = VirtualKeyOf(event.key());
    press.ctrl = event.modifiers().testFlag(Qt::ControlModifier);
    press.shift = event.modifiers().testFlag(Qt::ShiftModifier);
    press.systemKey = event.modifiers().testFlag(Qt::AltModifier);
    switch (RouteKey(press)) {
    case KeyRoute::Swallow:
        return true;
    case KeyRoute::PassOn:
        return false;
    case KeyRoute::Dispatch:
        return m_keys->DispatchShortcutKey(press);
    }
    return false;
}

void CMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Minimised, the count of mails that came while hidden starts again; back from it, the
    // buttons catch up with what changed meanwhile.
    if (isMinimized())
        m_run.flags.newMailsWhileHidden = 0;
    else if (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized)
        UpdateButtonBar();
}

bool CMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_windowLayout->clientArea() && event->type() == QEvent::Resize) {
        m_windowLayout->OnSize();
        return false;
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        if (event->type() != QEvent::KeyPress || m_ended)
            return false;
        // A key the focused control leaves goes on to its parents: only its first receiver (the
        // focused control, or the window when none has the focus) asks the keyboard table, so no
        // key runs twice. Keys also pass through windows that are no widgets (the browser's inner
        // scene window, which gets a Tab of its own as its view hides), whose classes this
        // library cannot look into: the receiver is only compared, never called.
        const QObject* firstReceiver = focusWidget() ? focusWidget() : this;
        return watched == firstReceiver && RouteKeyPress(*static_cast<QKeyEvent*>(event));
    }
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return false;
    QWidget* widget = KnownWidget(watched);
    if (!widget)
        return false;
    if (event->type() == QEvent::MouseButtonPress)
        if (frame::ComposeLauncher* launcher = m_composeSide->composeLauncher())
            launcher->NoteMousePress(widget);
    return m_windowLayout->splitters().OnSplitterEvent(widget, event);
}

void CMain::OnSize() {
    m_windowLayout->OnSize();
}

void CMain::RelayoutPanes() {
    m_windowLayout->RelayoutPanes();
}

void CMain::SwitchView(int view) {
    m_windowLayout->SwitchView(view);
}

void CMain::UpdateContentViewControls() {
    m_windowLayout->UpdateContentViewControls();
}

bool CMain::IsContentBrowserLaidOut() const {
    return m_windowLayout->IsContentBrowserLaidOut();
}

void CMain::UpdateButtonBar() {
    m_buttonBar->UpdateButtonBar();
}

QWidget* CMain::Control(int id) const {
    return m_windowLayout->Control(id);
}

void CMain::SetControlShown(int id, bool shown) {
    m_windowLayout->SetControlShown(id, shown);
}

void CMain::ApplyMailFontSize() {
    m_windowLayout->ApplyMailFontSize();
}

void CMain::ApplyFontSettings() {
    m_windowLayout->ApplyFontSettings();
}

void CMain::LayoutWindow() {
    m_windowLayout->LayoutWindow();
}

void CMain::RefreshToolView() {
    m_windowLayout->RefreshToolView();
    SetStatusText(m_statusText);
}

const QFont* CMain::WindowFont() const {
    return m_windowLayout->WindowFont();
}

void CMain::SetStatusLine(const std::string& text) {
    m_windowLayout->SetStatusLine(text);
}

const std::string& CMain::statusLine() const {
    return m_windowLayout->statusLine();
}

void CMain::ShowReceiveProgress(int percent) {
    m_windowLayout->ShowReceiveProgress(percent);
}

} // namespace mainwnd
