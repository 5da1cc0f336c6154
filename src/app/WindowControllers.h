#pragma once

#include <vector>

#include "addressbook/widgets/AddressBookController.h"
#include "addressbook/widgets/AddressImportController.h"
#include "mainwnd/CMain.h"
#include "transport/widgets/TransportControllers.h"

namespace app {

// The controllers of the subsystems above the window that the window makes at its start; the
// tests that start a whole window take the same list.
inline std::vector<mainwnd::ControllerFactory> WindowControllers() {
    std::vector<mainwnd::ControllerFactory> controllers;
    controllers.push_back(addressbook::AddressBookController::Make);
    controllers.push_back(addressbook::AddressImportController::Make);
    for (transport::ControllerFactory& factory : transport::TransportControllers())
        controllers.push_back(std::move(factory));
    return controllers;
}

} // namespace app
