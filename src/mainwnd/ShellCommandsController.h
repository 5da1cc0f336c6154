#pragma once
// The program's place on the desktop and its own dialogs: the "mailto:" handler (32908, also at
// start and after the settings when the option is on), the launchers (32865 desktop, 32866
// applications menu, 32867 autostart, 32872 the drive's root), the About box (32776), the
// farewell dialog (33122) with its opinion mail, and the bug-report mail (32869).

#include <memory>

#include "mainwnd/logic/CommandTable.h"
#include "mainwnd/logic/MakerMail.h"
#include "platform/ShellEntries.h"

namespace mainwnd {

class MainWindowPort;
struct RunContext;

class ShellCommandsController : public CommandOwner {
public:
    // `places`: the program and the folders its entries go to; `links`: the maker's.
    ShellCommandsController(RunContext& run, MainWindowPort& window, platform::ShellPlaces places,
                            MakerLinks links);
    // For the running program, this session's folders and the build's maker.
    static std::unique_ptr<CommandOwner> Make(RunContext& run, MainWindowPort& window);

    void RegisterCommands(CommandTable& table) override;

    void OnRegisterMailto();
    void OnMakeLauncher(platform::LauncherPlace place);
    void OnAppAbout();
    void OnUninstallNotes();
    void OnBugReportMail();

private:
    // Opens the compose window on a mail to the maker, after the open one agreed to close.
    void PrepareMakerMail(MakerMailKind kind);
    void RemoveOutsideFiles();

    RunContext& m_run;
    MainWindowPort& m_window;
    platform::ShellPlaces m_places;
    MakerLinks m_links;
};

} // namespace mainwnd
