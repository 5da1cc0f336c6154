// CMain's side of FTP: the FTP site dialog of a folder's automatic forwarding.

#include "common/DataFolder.h"
#include "mainwnd/CFtpDlg.h"
#include "mainwnd/CMain.h"
#include "store/PaneSettings.h"

namespace mainwnd {

void CMain::OnFtpSite() {
    const int listId = GetCurrentListId();
    if (listId < store::kFirstFolderListId || listId > store::kLastFolderListId)
        return;
    store::ListPane* pane = m_run.lists.folders().FindInUseByListId(listId);
    if (!pane)
        return;
    // The dialog writes into a copy: the folder table may be rebuilt while it is open.
    common::CFtpSettings edited = pane->settings.forwarding.ftp;
    CFtpDlg dialog(edited, &edited, common::GetWorkTempFolder(m_run.dataFolder), this);
    // "適用(&Y)" promises to save: the folder's settings file is written then, not only at the end.
    connect(&dialog, &CFtpDlg::applied, this, [this, listId, &edited] {
        if (store::ListPane* applied = m_run.lists.folders().FindInUseByListId(listId)) {
            applied->settings.forwarding.ftp = edited;
            applied->settingsChanged = true;
            store::SavePaneSettings(*applied, m_run.lists, m_run.secrets);
        }
    });
    dialog.exec();
}

} // namespace mainwnd
