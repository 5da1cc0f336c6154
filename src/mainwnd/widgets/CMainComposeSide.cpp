// The main window as the compose side sees it: the record environment, the send-item lists read
// again after a send or save and the text selected in the shown mail.

#include "mainwnd/widgets/CMainComposeSide.h"

#include "common/DataFolder.h"
#include "store/widgets/SendItemsController.h"

namespace mainwnd {

std::string CMain::ComposeSide::SelectedContentText() {
    frame::ReadingServices* reading = m_main.m_options.services.reading;
    return reading ? reading->SelectedContentText(m_main) : std::string();
}

store::SendItemFileEnv CMain::ComposeSide::ComposeItemEnv() const {
    store::SendItemFileEnv env = m_main.SendItemEnv();
    // Before the lists know their paths, records still go below the data folder, never into the
    // working directory.
    if (env.mailRoot.empty())
        env.mailRoot = common::MailRoot(m_main.m_run.dataFolder);
    return env;
}

void CMain::ComposeSide::ReloadSendItemList(int listId, const std::string& selectFile) {
    store::ListPane* pane = m_main.FindList(listId);
    if (!pane)
        return;
    if (!selectFile.empty())
        pane->shownMailFile = selectFile;
    m_main.m_store->sendItems->LoadSendItemList(listId);
    m_main.UpdateButtonBar();
    m_main.UpdateStatusCounts();
}

} // namespace mainwnd
