#pragma once

#include <vector>

#include "mainwnd/CMain.h"
#include "reading/MailDisplayController.h"

namespace app {

// The controllers of the subsystems above the window that the window makes at its start; the
// tests that start a whole window take the same list.
inline std::vector<mainwnd::ControllerFactory> WindowControllers() {
    std::vector<mainwnd::ControllerFactory> controllers;
    controllers.push_back([](mainwnd::RunContext& run, mainwnd::MainWindowPort& port) {
        return std::make_unique<reading::MailDisplayController>(run, port);
    });
    return controllers;
}

} // namespace app
