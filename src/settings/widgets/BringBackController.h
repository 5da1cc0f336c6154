#pragma once
// The bring-back command of the main window: the dialog, the question, then the copy from the
// taken-out environment on a background job under a progress popup whose close box cancels it.
// The rows of what came home are added on the window's thread; receiving waits meanwhile.

#include <QObject>

#include <memory>

#include "frame/CommandTable.h"
#include "frame/ProgressJob.h"

namespace frame {
class MainWindowPort;
} // namespace frame
namespace settings {
struct BringBackResult;
} // namespace settings
namespace frame {
struct RunContext;
} // namespace frame

namespace settings {

class BringBackController : public QObject, public frame::CommandOwner {
public:
    BringBackController(frame::RunContext& run, frame::MainWindowPort& window);
    ~BringBackController() override;
    static std::unique_ptr<frame::CommandOwner> Make(frame::RunContext& run, frame::MainWindowPort& window);

    void RegisterCommands(frame::CommandTable& table) override;

    // 32958: asks for the parts and the copy's folder and brings its new mail home.
    void OnBringBack();
    bool IsRunning() const { return m_job.IsRunning(); }

private:
    void ClearFolderFilters();
    void Finish(settings::BringBackResult& result);

    frame::RunContext& m_run;
    frame::MainWindowPort& m_window;
    frame::ProgressJob m_job; // last: stops before the members its work uses go
};

} // namespace settings
