#pragma once
// A factory for a window's controller that keeps a pointer to the controller it made, so a test
// reaches the controller of the window it started.

#include <memory>

#include "frame/widgets/MainWindow.h"

namespace testsupport {

template <typename Controller> frame::ControllerFactory KeptController(Controller*& kept) {
    return [&kept](frame::RunContext& run,
                   frame::MainWindowPort& window) -> std::unique_ptr<frame::CommandOwner> {
        auto made = std::make_unique<Controller>(run, window);
        kept = made.get();
        return made;
    };
}

} // namespace testsupport
