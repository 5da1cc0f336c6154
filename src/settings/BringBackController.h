#pragma once
// The bring-back command of the main window: the dialog, the question, then the copy from the
// taken-out environment on a background job under a progress popup whose close box cancels it.
// The rows of what came home are added on the window's thread; receiving waits meanwhile.

#include <QObject>

#include <memory>

#include "mainwnd/logic/CommandTable.h"
#include "platform/BackgroundJob.h"

namespace mainwnd {
class MainWindowPort;
class ProgressWindow;
struct BringBackResult;
struct RunContext;
} // namespace mainwnd

namespace settings {

class BringBackController : public QObject, public mainwnd::CommandOwner {
public:
    BringBackController(mainwnd::RunContext& run, mainwnd::MainWindowPort& window);
    ~BringBackController() override;
    static std::unique_ptr<mainwnd::CommandOwner> Make(mainwnd::RunContext& run,
                                                       mainwnd::MainWindowPort& window);

    void RegisterCommands(mainwnd::CommandTable& table) override;

    // 32958: asks for the parts and the copy's folder and brings its new mail home.
    void OnBringBack();
    bool IsRunning() const { return m_job.IsRunning(); }

private:
    void ClearFolderFilters();
    void Finish(mainwnd::BringBackResult& result);

    mainwnd::RunContext& m_run;
    mainwnd::MainWindowPort& m_window;
    std::unique_ptr<mainwnd::ProgressWindow> m_progress;
    platform::BackgroundJob m_job; // last: stops before the members its work uses go
};

} // namespace settings
