// Steps of the main window whose features are not built yet. Each does nothing until its
// feature exists.

#include "mainwnd/CMain.h"

namespace mainwnd {

// The context menus of the folder tree come with the menus; without a menu the row selected
// before the right click is selected again.
void CMain::ShowToolViewMenu(const QPoint&) {}
bool CMain::ShowFolderTreeMenu(int, const QPoint&) {
    return false;
}
// Importing the other program's mails and the backup and other-program lists come with their
// own features.
void CMain::ImportExternalMailsToFolder(int) {}
void CMain::OpenBackupSubfolder(const std::string&) {}
void CMain::OpenExternalFolder(const std::string&) {}
// Registration as the desktop's mailto handler.
void CMain::RegisterMailtoHandler() {}
// The new-mail sound comes with the sounds.
void CMain::PlayNewMailSound() {}
} // namespace mainwnd
