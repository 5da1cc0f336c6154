#pragma once
// The take-out command of the main window: the dialog, the question, then the copy on a background
// job under a progress popup whose close box cancels it. Receiving waits while the copy runs.

#include <QObject>

#include <memory>

#include "frame/CommandTable.h"
#include "frame/ProgressJob.h"

namespace frame {
class MainWindowPort;
struct RunContext;
} // namespace frame

namespace settings {

class TakeOutController : public QObject, public frame::CommandOwner {
public:
    TakeOutController(frame::RunContext& run, frame::MainWindowPort& window);
    ~TakeOutController() override;
    static std::unique_ptr<frame::CommandOwner> Make(frame::RunContext& run, frame::MainWindowPort& window);

    void RegisterCommands(frame::CommandTable& table) override;

    // 32876: asks for the parts and the folder and takes the mail environment out there.
    void OnTakeOut();
    bool IsRunning() const { return m_job.IsRunning(); }

private:
    void SaveListFiles();

    frame::RunContext& m_run;
    frame::MainWindowPort& m_window;
    frame::ProgressJob m_job; // last: stops before the members its work uses go
};

} // namespace settings
