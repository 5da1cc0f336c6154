/*
 * Opens the junk settings pages and the settings dialog modally for the main window, working on
 * the run's settings. Each returns whether the user confirmed. Without a screen, each returns
 * false before any dialog is made, unless a test answer is set for the settings dialog.
 */
#include "settings/widgets/SettingsService.h"

#include "addressbook/widgets/CMeibo.h"
#include "frame/RunContext.h"
#include "frame/widgets/MainWindowPort.h"
#include "frame/widgets/MessageBox.h"
#include "settings/widgets/CSetSpam2.h"
#include "settings/widgets/CSetupDlg.h"
#include "settings/widgets/JunkSettingsDialog.h"

namespace settings {

bool SettingsService::OpenJunkSettings(frame::RunContext& run, frame::MainWindowPort& port) {
    if (frame::IsHeadless())
        return false;
    JunkSettingsDialog dialog(run.settings.spamRules, run.settings.spamExemptions, port.DialogParent());
    // The picker is set before the page's buttons are updated. It captures run and port by
    // reference, and the dialog ends inside this call.
    dialog.exemptionsPage()->pickAddresses = [&run, &port](QWidget* parent) {
        return addressbook::PickAddressText(run, port, parent);
    };
    dialog.exemptionsPage()->UpdateHookButtons();
    return dialog.exec() == QDialog::Accepted;
}

bool SettingsService::RunSetupSheet(frame::RunContext& run, frame::MainWindowPort& port, int page) {
    if (!answerSetupDialog && frame::IsHeadless())
        return false;
    CSetupDlg dialog(run.settings, run.dataFolder, page, port.DialogParent());
    dialog.prompts = run.prompts;
    bool confirmed = false;
    if (answerSetupDialog) {
        answerSetupDialog(dialog);
        confirmed = dialog.result() == QDialog::Accepted;
    } else {
        confirmed = dialog.exec() == QDialog::Accepted;
    }
    // The last page is recorded after OK and Cancel alike, so a command with start page -1 opens
    // there next time.
    run.view.setupStartPage = dialog.currentPage();
    return confirmed;
}

} // namespace settings
