#include "transport/widgets/FtpController.h"

#include "common/DataFolder.h"
#include "store/ListIds.h"
#include "store/PaneSettings.h"
#include "transport/TransportCommandIds.h"
#include "transport/widgets/CFtpDlg.h"

namespace transport {

FtpController::FtpController(frame::RunContext& run, frame::MainWindowPort& window)
    : m_run(run), m_window(window) {}

void FtpController::RegisterCommands(frame::CommandTable& table) {
    table.Add(transport::kCmdFtpSite, "ftp", [this] { OnFtpSite(); });
}

void FtpController::OnFtpSite() {
    // The folder the popup was opened for; the shown folder when the command came otherwise.
    const int menuTarget = m_run.view.menuTargetListId;
    const int listId = store::IsFolderListId(menuTarget) ? menuTarget : m_window.GetCurrentListId();
    if (!store::IsFolderListId(listId))
        return;
    store::ListPane* pane = m_run.lists.folders().FindInUseByListId(listId);
    if (!pane)
        return;
    // The dialog writes into a copy: the folder table may be rebuilt while it is open.
    common::CFtpSettings edited = pane->settings.forwarding.ftp;
    CFtpDlg dialog(edited, &edited, common::GetWorkTempFolder(m_run.dataFolder), m_window.DialogParent());
    // "適用(&Y)" promises to save: the folder's settings file is written then, not only at the end.
    QObject::connect(&dialog, &CFtpDlg::applied, &dialog, [this, listId, &edited] {
        if (store::ListPane* applied = m_run.lists.folders().FindInUseByListId(listId)) {
            applied->settings.forwarding.ftp = edited;
            applied->settingsChanged = true;
            store::SavePaneSettings(*applied, m_run.lists, m_run.secrets);
        }
    });
    dialog.exec();
}

} // namespace transport
