#pragma once
// The program's place on the desktop and its own dialogs: the "mailto:" handler (32908, also at
// start and after the settings when the option is on), the launchers (32865 desktop, 32866
// applications menu, 32867 autostart, 32872 the drive's root), the About box (32776), the
// farewell dialog (33122) with its opinion mail, and the bug-report mail (32869).

#include <memory>

#include "frame/CommandTable.h"
#include "mainwnd/MakerMail.h"
#include "platform/ShellEntries.h"

namespace frame {
class MainWindowPort;
struct RunContext;
} // namespace frame

namespace mainwnd {

class ShellCommandsController : public frame::CommandOwner {
public:
    // `places`: the program and the folders its entries go to; `links`: the maker's.
    ShellCommandsController(frame::RunContext& run, frame::MainWindowPort& window,
                            platform::ShellPlaces places, MakerLinks links);
    // For the running program, this session's folders and the build's maker.
    static std::unique_ptr<frame::CommandOwner> Make(frame::RunContext& run, frame::MainWindowPort& window);

    void RegisterCommands(frame::CommandTable& table) override;

    void OnRegisterMailto();
    void OnMakeLauncher(platform::LauncherPlace place);
    void OnAppAbout();
    void OnUninstallNotes();
    void OnBugReportMail();

private:
    // Opens the compose window on a mail to the maker, after the open one agreed to close.
    void PrepareMakerMail(MakerMailKind kind);
    void RemoveOutsideFiles();

    frame::RunContext& m_run;
    frame::MainWindowPort& m_window;
    platform::ShellPlaces m_places;
    MakerLinks m_links;
};

} // namespace mainwnd
