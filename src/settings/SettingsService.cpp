/*
 * Opens two settings dialogs for the main window: the junk-mail pages on the run's spam rules and
 * exemptions, and the setup sheet at a chosen page. Each returns whether the dialog was accepted.
 * Without a screen, neither is shown, unless a hook answers the setup sheet.
 */
#include "settings/SettingsService.h"

#include "addressbook/widgets/CMeibo.h"
#include "mainwnd/MessageBox.h"
#include "mainwnd/logic/MainWindowPort.h"
#include "mainwnd/logic/RunContext.h"
#include "settings/CSetSpam2.h"
#include "settings/CSetupDlg.h"
#include "settings/JunkSettingsDialog.h"

namespace settings {

bool SettingsService::OpenJunkSettings(mainwnd::RunContext& run, mainwnd::MainWindowPort& port) {
    if (mainwnd::IsHeadless())
        return false;
    JunkSettingsDialog dialog(run.settings.spamRules, run.settings.spamExemptions, port.DialogParent());
    // The exemptions page picks addresses from the address book through this hook. It is set
    // before UpdateHookButtons, which the page runs over its hooks.
    dialog.exemptionsPage()->pickAddresses = [&run, &port](QWidget* parent) {
        return addressbook::PickAddressText(run, port, parent);
    };
    dialog.exemptionsPage()->UpdateHookButtons();
    return dialog.exec() == QDialog::Accepted;
}

bool SettingsService::RunSetupSheet(mainwnd::RunContext& run, mainwnd::MainWindowPort& port, int page) {
    if (!answerSetupDialog && mainwnd::IsHeadless())
        return false;
    CSetupDlg dialog(run.settings, run.dataFolder, page, port.DialogParent());
    dialog.prompts = run.prompts;
    bool confirmed = false;
    // A set answerSetupDialog acts on the dialog in place of exec, and result() is then read, so
    // the sheet also runs headless.
    if (answerSetupDialog) {
        answerSetupDialog(dialog);
        confirmed = dialog.result() == QDialog::Accepted;
    } else {
        confirmed = dialog.exec() == QDialog::Accepted;
    }
    // The page left open is stored whether or not the sheet was accepted, so the next sheet can
    // open there.
    run.view.setupStartPage = dialog.currentPage();
    return confirmed;
}

} // namespace settings
