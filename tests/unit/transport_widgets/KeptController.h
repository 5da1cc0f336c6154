#pragma once
// A factory for a window's controller that keeps a pointer to the controller it made, so a test
// reaches the controller of the window it started.

#include <memory>

#include "mainwnd/MainWindow.h"

namespace testsupport {

template <typename Controller> mainwnd::ControllerFactory KeptController(Controller*& kept) {
    return [&kept](mainwnd::RunContext& run,
                   mainwnd::MainWindowPort& window) -> std::unique_ptr<mainwnd::CommandOwner> {
        auto made = std::make_unique<Controller>(run, window);
        kept = made.get();
        return made;
    };
}

} // namespace testsupport
