/*
 * Lists the factories the main window calls to make the transport's command controllers. The junk
 * controller also gets the window's folder dialogs through the wiring; the others take only the
 * run context and the window port.
 */
#include "transport/widgets/TransportControllers.h"

#include "frame/widgets/WindowAreas.h"
#include "transport/widgets/FtpController.h"
#include "transport/widgets/JunkController.h"
#include "transport/widgets/RemoteController.h"
#include "transport/widgets/ServerController.h"
#include "transport/widgets/SortingController.h"

namespace transport {

namespace {

// Makes a factory that builds a Controller from the run context and the window port.
template <typename Controller> ControllerFactory FactoryOf() {
    return [](frame::RunContext& run, frame::MainWindowPort& window) -> std::unique_ptr<frame::CommandOwner> {
        return std::make_unique<Controller>(run, window);
    };
}

} // namespace

std::vector<ControllerFactory> TransportControllers() {
    // The junk-sender list is customised in the window's folder dialogs.
    ControllerFactory junk = [](frame::ControllerWiring& wiring) -> std::unique_ptr<frame::CommandOwner> {
        return std::make_unique<JunkController>(wiring.run, wiring.port, wiring.areas.folderDialogs);
    };
    // The list order is junk, sorting, remote, FTP, server.
    return {std::move(junk), FactoryOf<SortingController>(), FactoryOf<RemoteController>(),
            FactoryOf<FtpController>(), FactoryOf<ServerController>()};
}

} // namespace transport
