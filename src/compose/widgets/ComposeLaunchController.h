#pragma once
// Starts mails from the main window: new mail, reply, reply to all, forward, redirect, templates,
// drafts and the "mailto:" hand-off, each from what the window shows.

#include <optional>
#include <string>
#include <vector>

#include "frame/CommandTable.h"
#include "frame/widgets/ComposeLauncher.h"

namespace frame {
class ComposeHost;
class MainWindowPort;
} // namespace frame
namespace frame {
struct RunContext;
} // namespace frame

namespace compose {

class ComposeLaunchController : public frame::CommandOwner, public frame::ComposeLauncher {
public:
    ComposeLaunchController(frame::RunContext& run, frame::MainWindowPort& port, frame::ComposeHost& host);
    ~ComposeLaunchController() override;

    // The launcher's commands (1137, 20001-20004, 60001-60003, 1608, 32793, 32808, 32809, 1262).
    void RegisterCommands(frame::CommandTable& table) override;

    // It gathers what the window shows (the selected mail parsed, a stored item, the address-list
    // selection) and hands it to the record builder, whose record opens the compose window.
    void OpenComposeWindow(int mode, int signature, const std::string& to, const std::string& accountName,
                           const std::optional<compose::MailtoFields>& mailto = std::nullopt) override;
    void ComposeInMode(int mode, int signature) { OpenComposeWindow(mode, signature, {}, {}); }
    void RedirectMail(const std::string& to, const std::string& accountName) override;
    void OnRedirectMail() { RedirectMail({}, {}); } // 1608
    // Command 1262: opens a new mail to the address in the hand-off file.
    void OnOpenHandOffFile();
    // Whether the press went into the address list is kept, as a new mail then takes its
    // recipients from there.
    void NoteMousePress(QWidget* widget) override;
    bool lastClickInAddressList() const { return m_lastClickInAddressList; }

private:
    std::string AddressRowsAsRecipients(const std::vector<int>& rows, std::string& lastFile);

    frame::RunContext& m_run;
    frame::MainWindowPort& m_port;
    frame::ComposeHost& m_host;
    bool m_lastClickInAddressList = false;
};

} // namespace compose
