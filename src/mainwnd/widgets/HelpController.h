#pragma once
// The help commands: the help pages beside the program (1053 the contents, 33132 and 33134 the
// key lists), the online help (32787, when the build names its address), the help page of the
// shown view beside the help menu (the help button 1167 and F1, 57670) and the help pages' font
// (32950). Pages open in the desktop's viewer.

#include <QUrl>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "frame/CommandTable.h"

namespace frame {
class MainWindowPort;
struct RunContext;
} // namespace frame

namespace mainwnd {

class HelpController : public frame::CommandOwner {
public:
    // `helpFolder`: where the help pages are; `onlineHelp`: the online help's address (empty:
    // none); `openUrl`: how a page is handed to the desktop.
    HelpController(frame::RunContext& run, frame::MainWindowPort& window, std::filesystem::path helpFolder,
                   std::string onlineHelp, std::function<bool(const QUrl&)> openUrl);
    // For the running program: the pages beside it, the build's address and the desktop.
    static std::unique_ptr<frame::CommandOwner> Make(frame::RunContext& run, frame::MainWindowPort& window);

    void RegisterCommands(frame::CommandTable& table) override;

    void OpenHelpFile(const std::filesystem::path& file);
    void OnFolderHelp();
    void OnHelpFont();

private:
    frame::RunContext& m_run;
    frame::MainWindowPort& m_window;
    std::filesystem::path m_helpFolder;
    std::string m_onlineHelp;
    std::function<bool(const QUrl&)> m_openUrl;
};

} // namespace mainwnd
