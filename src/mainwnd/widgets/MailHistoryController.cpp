/*
 * Keeps the back and forward history of viewed mails and navigates through it. AddViewHistory,
 * ClearViewHistory and RemoveViewHistory change the history and refresh the enabled state of the
 * back and forward buttons. NavigateHistory steps until it reaches an entry that still exists and
 * can be shown. NavigateToHistoryEntry switches the window to the entry's list, selects the
 * entry's row and shows it while the history is marked as navigating, so showing it is not
 * recorded again. The history menu is rebuilt on every request and deletes itself when hidden.
 */
#include "mainwnd/widgets/MailHistoryController.h"

#include <QCursor>
#include <QWidget>

#include <utility>

#include "common/PathUtil.h"
#include "frame/RunContext.h"
#include "frame/widgets/MainWindowPort.h"
#include "mainwnd/MainCommandIds.h"
#include "mainwnd/MenuBarTable.h"
#include "reading/MenuText.h"
#include "store/CurrentFolder.h"
#include "store/ListIds.h"
#include "store/widgets/CColorList.h"

namespace mainwnd {

namespace {
// Titles longer than this are cut by ShortenMenuText, counted in bytes, before they become menu
// text.
constexpr size_t kHistoryTitleBytes = 70;
constexpr std::string_view kNoSubjectText = "件名なし";
} // namespace

MailHistoryController::MailHistoryController(frame::RunContext& run, frame::MainWindowPort& window)
    : m_run(run), m_window(window) {}

MailHistoryController::~MailHistoryController() {
    // The QPointer is null once the menu has deleted itself, and deleting null does nothing.
    delete m_menu.data(); // its items call this controller
}

void MailHistoryController::RegisterCommands(frame::CommandTable& table) {
    table.Add(kBtnHistoryBack, "navigate", [this] { NavigateHistory(true); });
    table.Add(kBtnHistoryForward, "navigate", [this] { NavigateHistory(false); });
    table.Add(kCmdHistoryMenu, "navigate", [this] { OnHistoryMenu(); });
}

void MailHistoryController::OnHistoryMenu() {
    // A menu still left from an earlier request is removed before the new one is built.
    delete m_menu.data();
    m_menu = new QMenu(m_window.DialogParent());
    m_menu->setObjectName(QStringLiteral("historyMenu"));
    m_menu->setAccessibleName(QStringLiteral("履歴"));
    int n = 0;
    for (const reading::MailHistoryEntry& entry : m_mailHistory.Newest()) {
        // An entry without a title is shown with the fixed no-subject text.
        const std::string title = entry.title.empty()
                                      ? std::string(kNoSubjectText)
                                      : reading::ShortenMenuText(entry.title, kHistoryTitleBytes);
        // Ampersands are escaped so that Qt does not take them as mnemonic markers.
        QAction* action = m_menu->addAction(QString::fromStdString(reading::EscapeMenuAmpersands(title)));
        // Object names count up from kCmdFirstHistoryItem in menu order, so the third entry is
        // named after kCmdFirstHistoryItem + 2.
        action->setObjectName(QStringLiteral("menu%1").arg(kCmdFirstHistoryItem + n++));
        // `entry` is copied into the lambda, so the action keeps its list id and path even if the
        // history changes before it fires.
        QObject::connect(action, &QAction::triggered, m_menu, [this, entry] {
            // The entry opens where it is; the back and forward position stays.
            NavigateToHistoryEntry(entry.listId, entry.path);
            m_window.UpdateContentViewControls();
        });
    }
    // deleteLater defers the deletion, so the handler of a chosen action can still run after the
    // menu hides.
    QObject::connect(m_menu, &QMenu::aboutToHide, m_menu, &QObject::deleteLater);
    m_menu->popup(QCursor::pos());
}

void MailHistoryController::AddViewHistory(int listId, const std::string& title, const std::string& path) {
    m_mailHistory.Add(listId, path, title);
    UpdateHistoryButtons();
}

void MailHistoryController::ClearViewHistory() {
    m_mailHistory.Clear();
    UpdateHistoryButtons();
}

void MailHistoryController::RemoveViewHistory(const std::string& path) {
    m_mailHistory.Remove(path);
    UpdateHistoryButtons();
}

void MailHistoryController::RenameViewHistory(const std::string& oldPath, const std::string& newPath,
                                              int listId) {
    // Unlike the other updaters, a rename does not refresh the buttons.
    m_mailHistory.Rename(oldPath, newPath, listId);
}

void MailHistoryController::UpdateHistoryButtons() {
    for (const auto& [id, back] : {std::pair{kBtnHistoryBack, true}, std::pair{kBtnHistoryForward, false}}) {
        QWidget* button = m_window.Control(id);
        const bool enabled = m_mailHistory.CanStep(back);
        // A missing button is skipped, and setEnabled is called only when the state actually
        // changes.
        if (button && button->isEnabled() != enabled)
            button->setEnabled(enabled);
    }
}

void MailHistoryController::NavigateHistory(bool back) {
    for (;;) {
        const reading::MailHistoryEntry entry = m_mailHistory.Step(back);
        // An empty path from Step means there is nothing further in that direction. The buttons
        // are refreshed, because Step may have moved the position.
        if (entry.path.empty()) {
            UpdateHistoryButtons();
            return;
        }
        // An entry whose file is gone is passed over.
        if (common::FileExists(entry.path) && NavigateToHistoryEntry(entry.listId, entry.path))
            return;
    }
}

bool MailHistoryController::NavigateToHistoryEntry(int listId, const std::string& path) {
    // The list is switched only when the entry belongs to a list other than the shown one. A
    // folder that is no longer in use fails the entry, so NavigateHistory steps on to the next.
    if (listId != m_window.GetCurrentListId()) {
        if (store::IsFolderListId(listId)) {
            if (!m_run.lists.folders().FindInUseByListId(listId))
                return false;
            store::SelectCurrentFolder(m_run.lists, m_run.view, listId);
            m_run.view.viewKind = store::kViewMailFolder;
        } else if (listId == store::kTrashListId) {
            m_run.view.viewKind = store::kViewTrash;
        } else if (listId == store::kJunkListId) {
            m_run.view.viewKind = store::kViewJunk;
        }
        // bulkChange is forced to 1 for the switch and then set back to its earlier value, so a
        // caller that had already set it keeps it set.
        const int saved = m_run.flags.bulkChange.exchange(1);
        m_window.SwitchToList(m_run.view.viewKind, true, true);
        m_run.flags.bulkChange = saved;
    }
    const store::ListPane* pane = m_window.FindList(listId);
    if (!pane)
        return false;
    int row = -1;
    // A linear search for the first row whose file path equals the entry's path. When no row
    // matches, the entry fails.
    for (int i = 0; i < pane->rows.Count() && row < 0; ++i)
        if (m_window.GetRowFilePath(listId, i) == path)
            row = i;
    if (row < 0)
        return false;
    m_window.SelectOnlyRow(listId, row);
    if (store::CColorList* control = m_window.ListControl(listId))
        control->setFocus(Qt::OtherFocusReason);
    // The entry opened is not recorded again when its mail shows.
    m_mailHistory.SetNavigating(true);
    m_mailHistory.SetLastPath(path);
    m_window.UpdateItemView(listId, row);
    m_mailHistory.SetNavigating(false);
    // The buttons are refreshed to match the position the history is now at.
    UpdateHistoryButtons();
    return true;
}

} // namespace mainwnd
