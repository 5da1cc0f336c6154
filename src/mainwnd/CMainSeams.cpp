// Steps of the start and end of a run that belong to parts of the main window not built yet.
// Each does nothing until its part exists.

#include "mainwnd/CMain.h"

namespace mainwnd {

// The help style sheet follows the interface font.
void CMain::RewriteHelpStyleSheet() {}
// The list panes now; the link and the other child controls come with the button bar.
void CMain::CreateListPanesAndLink(bool create) {
    if (create)
        CreateListPanes();
}
// Commands of the parts not built yet: menus, compose, search, server, printing, web mail,
// broadcast page, draft editing, calendar, S/MIME.
void CMain::OnCommandNotBuilt(int) {}
// The content view's results (navigation finished, show again) come with the mail display.
void CMain::OnContentViewResult(int, int) {}
// The context menus of the web-mail row and the favourites menu come with web mail.
void CMain::OnContextMessage(int, int, int) {}
// The context menus of the folder tree come with the menus; without a menu the row selected
// before the right click is selected again.
void CMain::ShowToolViewMenu(const QPoint&) {}
bool CMain::ShowFolderTreeMenu(int, const QPoint&) {
    return false;
}
// Importing the other program's mails and the backup and other-program lists come with their
// own parts.
void CMain::ImportExternalMailsToFolder(int) {}
void CMain::OpenBackupSubfolder(const std::string&) {}
void CMain::OpenExternalFolder(const std::string&) {}
// The keyboard shortcuts come with the menus.
bool CMain::DispatchShortcutKey(int, bool, bool, bool) {
    return false;
}
// Registration as the desktop's mailto handler.
void CMain::RegisterMailtoHandler() {}
// Hiding the tool view, the search view and the main buttons.
void CMain::ApplyHiddenViews() {}
// The tray icon: there is none yet, so a close never hides to it.
bool CMain::HideToTray() {
    return false;
}
void CMain::RemoveTrayIcon() {}
// The new-mail sound comes with the sounds.
void CMain::PlayNewMailSound() {}
// Files and texts dropped on a list are taken in by the main window's drop handling.
bool CMain::OnDropOnList(int, const std::string&, bool) {
    return false;
}
// The folder tree shows the folder table; until it exists there is no tree to refresh.
} // namespace mainwnd
