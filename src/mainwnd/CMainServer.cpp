// The server-operations command and the snapshot of received mails a server listing reads.

#include <filesystem>
#include <system_error>

#include "common/MailItem.h"
#include "common/OptionBits.h"
#include "mainwnd/CMain.h"
#include "mainwnd/MainReceiveHost.h"
#include "mainwnd/MessageBox.h"
#include "store/ListColumns.h"
#include "store/ListIds.h"
#include "store/MailBackup.h"
#include "transport/ReceiveLists.h"
#include "transport/ReceiveRun.h"

namespace mainwnd {

void CMain::OnServerOperations() {
    if (m_run.flags.receiveBusy) {
        ShowMessageBox(this, QString::fromUtf8("メール受信中です。受信完了後に実行させて下さい"),
                       MessageIcon::Information);
        return;
    }
    ReadingServices* reading = m_options.services.reading;
    if (!reading || !transport::ClaimReceive(m_run.flags.receiveBusy))
        return;
    // No receive run starts while the dialog is open.
    int chosen = m_run.settings.defaultAccountIndex;
    bool listAtOpen = (m_run.settings.optionsWord & common::kOptionServerListAtOpen) != 0;
    reading->RunServerDialog(*this, chosen, listAtOpen);
    m_run.settings.defaultAccountIndex = chosen;
    if (listAtOpen)
        m_run.settings.optionsWord |= common::kOptionServerListAtOpen;
    else
        m_run.settings.optionsWord &= ~common::kOptionServerListAtOpen;
    m_run.flags.receiveBusy = 0;
}

transport::ReceivedMailSnapshot CMain::ReceivedMailSnapshotFor(int account) {
    return m_receiveHost->TakeReceivedMailSnapshot(account);
}

} // namespace mainwnd
