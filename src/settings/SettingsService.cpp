#include "settings/SettingsService.h"

#include "mainwnd/CMain.h"
#include "mainwnd/CMeibo.h"
#include "mainwnd/MessageBox.h"
#include "settings/CSetSpam2.h"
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

} // namespace settings
