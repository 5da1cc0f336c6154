#pragma once
// The take-out command of the main window: the dialog, the question, then the copy on a background
// job under a progress popup whose close box cancels it. Receiving waits while the copy runs.

#include <QObject>

#include <memory>

#include "mainwnd/logic/CommandTable.h"
#include "platform/BackgroundJob.h"

namespace mainwnd {
class MainWindowPort;
class ProgressWindow;
struct RunContext;
} // namespace mainwnd

namespace settings {

class TakeOutController : public QObject, public mainwnd::CommandOwner {
public:
    TakeOutController(mainwnd::RunContext& run, mainwnd::MainWindowPort& window);
    ~TakeOutController() override;
    static std::unique_ptr<mainwnd::CommandOwner> Make(mainwnd::RunContext& run,
                                                       mainwnd::MainWindowPort& window);

    void RegisterCommands(mainwnd::CommandTable& table) override;

    // 32876: asks for the parts and the folder and takes the mail environment out there.
    void OnTakeOut();
    bool IsRunning() const { return m_job.IsRunning(); }

private:
    void SaveListFiles();

    mainwnd::RunContext& m_run;
    mainwnd::MainWindowPort& m_window;
    std::unique_ptr<mainwnd::ProgressWindow> m_progress;
    platform::BackgroundJob m_job; // last: stops before the members its work uses go
};

} // namespace settings
