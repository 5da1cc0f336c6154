#include "settings/SettingsService.h"

#include "mainwnd/CMain.h"
#include "mainwnd/MessageBox.h"
#include "settings/JunkSettingsDialog.h"

namespace settings {

bool SettingsService::OpenJunkSettings(mainwnd::CMain& main) {
    if (mainwnd::IsHeadless())
        return false;
    JunkSettingsDialog dialog(main.settings().spamRules, main.settings().spamExemptions, &main);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace settings
