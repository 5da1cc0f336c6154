#pragma once
// Starts mails from the main window: new mail, reply, reply to all, forward, redirect, templates,
// drafts and the "mailto:" hand-off, each from what the window shows.

#include <optional>
#include <string>
#include <vector>

#include "mainwnd/ComposeLauncher.h"
#include "mainwnd/logic/CommandTable.h"

namespace mainwnd {
class ComposeHost;
class MainWindowPort;
struct RunContext;
} // namespace mainwnd

namespace compose {

class ComposeLaunchController : public mainwnd::CommandOwner, public mainwnd::ComposeLauncher {
public:
    ComposeLaunchController(mainwnd::RunContext& run, mainwnd::MainWindowPort& port,
                            mainwnd::ComposeHost& host);
    ~ComposeLaunchController() override;

    void RegisterCommands(mainwnd::CommandTable& table) override;

    // It gathers what the window shows (the selected mail parsed, a stored item, the address-list
    // selection) and hands it to the record builder, whose record opens the compose window.
    void OpenComposeWindow(int mode, int signature, const std::string& to, const std::string& accountName,
                           const std::optional<mainwnd::MailtoFields>& mailto = std::nullopt) override;
    void ComposeInMode(int mode, int signature) { OpenComposeWindow(mode, signature, {}, {}); }
    void RedirectMail(const std::string& to, const std::string& accountName) override;
    void OnRedirectMail() { RedirectMail({}, {}); } // 1608
    // The launcher's commands (1137, 20001-20004, 60001-60003, 1608, 32793, 32808, 32809); false
    // for any other command.
    bool OnComposeCommand(int id);
    // Command 1262: opens a new mail to the address in the hand-off file.
    void OnOpenHandOffFile();
    // Whether the press went into the address list is kept, as a new mail then takes its
    // recipients from there.
    void NoteMousePress(QWidget* widget) override;
    bool lastClickInAddressList() const { return m_lastClickInAddressList; }

private:
    std::string AddressRowsAsRecipients(const std::vector<int>& rows, std::string& lastFile);

    mainwnd::RunContext& m_run;
    mainwnd::MainWindowPort& m_port;
    mainwnd::ComposeHost& m_host;
    bool m_lastClickInAddressList = false;
};

} // namespace compose
