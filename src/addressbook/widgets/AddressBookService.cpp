#include "addressbook/widgets/AddressBookService.h"

#include "addressbook/widgets/CToumeiMeibo.h"
#include "mainwnd/logic/UserPrompts.h"

namespace addressbook {

void AddressBookService::InitBroadcastPage(mainwnd::CMain&) {}

void AddressBookService::StopBroadcast(mainwnd::CMain&) {}

bool AddressBookService::RunAddressListWindow(mainwnd::RunContext& run, mainwnd::MainWindowPort& port,
                                              AddressWindowResult& result) {
    CToumeiMeibo window(run, port, port.DialogParent());
    window.SetWindowRect(run.settings.pickerRect);
    const int answer = run.prompts->RunDialog(window);
    run.settings.pickerRect = window.windowRect();
    if (answer != QDialog::Accepted)
        return false;
    result.mode = window.composeMode();
    result.to = window.recipientText();
    result.account = window.sendAccount();
    return true;
}

} // namespace addressbook
