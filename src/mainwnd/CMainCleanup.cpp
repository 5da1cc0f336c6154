// The snapshot of received mails that a server listing reads, and the trash step that the
// transport windows take through the window's port.

#include "mainwnd/CMain.h"
#include "mainwnd/MainReceiveHost.h"
#include "store/widgets/TrashController.h"
#include "transport/ReceiveLists.h"

namespace mainwnd {

transport::ReceivedMailSnapshot CMain::ReceivedMailSnapshotFor(int account) {
    return m_receiveHost->TakeReceivedMailSnapshot(account);
}

bool CMain::MoveMailFileToTrash(const std::string& path, common::CMailHeader& header) {
    return m_trash->MoveMailFileToTrash(path, header);
}

} // namespace mainwnd
