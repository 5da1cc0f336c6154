// CMain's side of the compose window's send: the record environment, the send-item lists read
// again after a send or save, and the address book the send counts uses in.

#include "mainwnd/CMain.h"

#include "common/DataFolder.h"
#include "store/widgets/SendItemsController.h"
#include "mainwnd/logic/AddressBookPanes.h"

namespace mainwnd {

store::SendItemFileEnv CMain::ComposeItemEnv() const {
    store::SendItemFileEnv env = SendItemEnv();
    // Before the lists know their paths, records still go below the data folder, never into the
    // working directory.
    if (env.mailRoot.empty())
        env.mailRoot = common::MailRoot(m_run.dataFolder);
    return env;
}

void CMain::ReloadSendItemList(int listId, const std::string& selectFile) {
    store::ListPane* pane = FindList(listId);
    if (!pane)
        return;
    if (!selectFile.empty())
        pane->shownMailFile = selectFile;
    m_sendItems->LoadSendItemList(listId);
    UpdateButtonBar();
    UpdateStatusCounts();
}

std::filesystem::path CMain::ComposeAddressBookPath() const {
    return AddressBookPath(m_run);
}

store::AddressEntryDefaults CMain::ComposeAddressDefaults() const {
    return AddressDefaults(m_run);
}

} // namespace mainwnd
