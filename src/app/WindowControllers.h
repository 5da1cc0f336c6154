#pragma once
// The wiring of the window's controllers: which controllers a run makes, and which ports and areas
// of the window each one is handed.

#include <memory>
#include <vector>

#include "addressbook/widgets/AddressBookController.h"
#include "addressbook/widgets/AddressImportController.h"
#include "addressbook/widgets/CMeibo.h"
#include "addressbook/widgets/CToConfirm.h"
#include "compose/widgets/ComposeLaunchController.h"
#include "frame/widgets/StartOptions.h"
#include "frame/widgets/WindowAreas.h"
#include "mainwnd/widgets/ContextMenuController.h"
#include "mainwnd/widgets/FavoritesController.h"
#include "mainwnd/widgets/HelpController.h"
#include "mainwnd/widgets/MailSaveController.h"
#include "mainwnd/widgets/ShellCommandsController.h"
#include "reading/widgets/ContentViewCommands.h"
#include "reading/widgets/MailDisplayController.h"
#include "reading/widgets/PrintController.h"
#include "reading/widgets/ReadingService.h"
#include "reading/widgets/SmimeController.h"
#include "reading/widgets/WebPageInputController.h"
#include "reading/widgets/WebTabController.h"
#include "settings/widgets/BackupController.h"
#include "settings/widgets/BringBackController.h"
#include "settings/widgets/ForeignImportController.h"
#include "settings/widgets/OtherProgramMailController.h"
#include "settings/widgets/SetupController.h"
#include "settings/widgets/TakeOutController.h"
#include "store/widgets/ListFilterController.h"
#include "store/widgets/MailExportController.h"
#include "store/widgets/SearchController.h"
#include "transport/widgets/ForwardController.h"
#include "transport/widgets/TransportControllers.h"

namespace app {

// The compose launcher reads the window through the port and, for what only the window knows
// (the address book's rows, the shown mail), through the window's compose side.
inline frame::ControllerFactory ComposeLaunchControllerFactory() {
    return [](frame::ControllerWiring& wiring) -> std::unique_ptr<frame::CommandOwner> {
        return std::make_unique<compose::ComposeLaunchController>(wiring.run, wiring.port,
                                                                  wiring.areas.compose);
    };
}

// Held mail and forwarding send through the compose side the window gives.
inline frame::ControllerFactory ForwardControllerFactory() {
    return [](frame::ControllerWiring& wiring) -> std::unique_ptr<frame::CommandOwner> {
        return std::make_unique<transport::ForwardController>(wiring.run, wiring.port, wiring.areas.compose);
    };
}

// The settings run rebuilds the lists whose columns changed through the window's rebuild.
inline frame::ControllerFactory SetupControllerFactory() {
    return [](frame::ControllerWiring& wiring) -> std::unique_ptr<frame::CommandOwner> {
        return std::make_unique<settings::SetupController>(wiring.run, wiring.port, wiring.areas.rebuild);
    };
}

// The address book's picker and recipients confirmation, for the window and the libraries below
// the address book; the tests that open them take the same.
inline void AddAddressDialogs(frame::Services& services) {
    services.newAddressPicker = addressbook::CMeibo::Make;
    services.newRecipientsConfirm = addressbook::CToConfirm::Make;
}

// The web-mail tabs' commands and keys and the page input work on the reading side's tab strip;
// without a reading side (null) they do nothing.
inline std::vector<frame::ControllerFactory> WebMailControllers(reading::ReadingService* reading) {
    std::vector<frame::ControllerFactory> controllers;
    // The reading side carries out what the web controls' and the content view's menus chose.
    controllers.push_back([reading](frame::ControllerWiring& wiring) -> std::unique_ptr<frame::CommandOwner> {
        if (reading && wiring.areas.contextMenus)
            wiring.areas.contextMenus->SetWebMenuPort(reading);
        return std::make_unique<reading::WebTabController>(reading, wiring.areas.tree);
    });
    controllers.push_back([reading](frame::RunContext& run,
                                    frame::MainWindowPort& port) -> std::unique_ptr<frame::CommandOwner> {
        return std::make_unique<reading::WebPageInputController>(run, port, reading);
    });
    return controllers;
}

// The controllers of the subsystems above the window that the window makes at its start, the
// web-mail ones on `reading`; the tests that start a whole window take the same list.
inline std::vector<frame::ControllerFactory> WindowControllers(reading::ReadingService* reading = nullptr) {
    std::vector<frame::ControllerFactory> controllers;
    controllers.push_back(addressbook::AddressBookController::Make);
    controllers.push_back(addressbook::AddressImportController::Make);
    for (transport::ControllerFactory& factory : transport::TransportControllers())
        controllers.push_back(std::move(factory));
    controllers.push_back(ForwardControllerFactory());
    controllers.push_back(ComposeLaunchControllerFactory());
    controllers.push_back(reading::MailDisplayController::Make);
    controllers.push_back([reading](frame::RunContext&, frame::MainWindowPort&) {
        return std::make_unique<reading::ContentViewCommands>(reading);
    });
    controllers.push_back(reading::SmimeController::Make);
    controllers.push_back(reading::PrintController::Make);
    for (frame::ControllerFactory& factory : WebMailControllers(reading))
        controllers.push_back(std::move(factory));
    controllers.push_back(SetupControllerFactory());
    controllers.push_back(settings::ForeignImportController::Make);
    controllers.push_back(settings::OtherProgramMailController::Make);
    controllers.push_back(settings::BackupController::Make);
    controllers.push_back(mainwnd::MailSaveController::Make);
    controllers.push_back(store::ListFilterController::Make);
    controllers.push_back(store::MailExportController::Make);
    controllers.push_back(settings::TakeOutController::Make);
    controllers.push_back(settings::BringBackController::Make);
    controllers.push_back(mainwnd::ShellCommandsController::Make);
    controllers.push_back(mainwnd::HelpController::Make);
    controllers.push_back(mainwnd::FavoritesController::Make);
    controllers.push_back([](frame::RunContext& run, frame::MainWindowPort& port) {
        return std::make_unique<store::SearchController>(run, port);
    });
    return controllers;
}

} // namespace app
