#include "settings/SettingsService.h"

#include "mainwnd/CMain.h"
#include "mainwnd/CMeibo.h"
#include "mainwnd/MessageBox.h"
#include "settings/CSetSpam2.h"
#include "settings/CSetupDlg.h"
#include "settings/JunkSettingsDialog.h"

namespace settings {

bool SettingsService::OpenJunkSettings(mainwnd::CMain& main) {
    if (mainwnd::IsHeadless())
        return false;
    JunkSettingsDialog dialog(main.settings().spamRules, main.settings().spamExemptions, &main);
    dialog.exemptionsPage()->pickAddresses = [&main](QWidget* parent) {
        return mainwnd::PickAddressText(main, parent);
    };
    dialog.exemptionsPage()->UpdateHookButtons();
    return dialog.exec() == QDialog::Accepted;
}

bool SettingsService::RunSetupSheet(mainwnd::CMain& main, int page) {
    if (!answerSetupDialog && mainwnd::IsHeadless())
        return false;
    CSetupDlg dialog(main.settings(), main.dataFolder(), page, &main);
    bool confirmed = false;
    if (answerSetupDialog) {
        answerSetupDialog(dialog);
        confirmed = dialog.result() == QDialog::Accepted;
    } else {
        confirmed = dialog.exec() == QDialog::Accepted;
    }
    main.SetSetupStartPage(dialog.currentPage());
    return confirmed;
}

} // namespace settings
