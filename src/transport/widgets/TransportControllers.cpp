#include "transport/widgets/TransportControllers.h"

#include "transport/widgets/FtpController.h"
#include "transport/widgets/JunkController.h"
#include "transport/widgets/RemoteController.h"
#include "transport/widgets/ServerController.h"
#include "transport/widgets/SortingController.h"

namespace transport {

namespace {

template <typename Controller> ControllerFactory FactoryOf() {
    return [](frame::RunContext& run, frame::MainWindowPort& window) -> std::unique_ptr<frame::CommandOwner> {
        return std::make_unique<Controller>(run, window);
    };
}

} // namespace

std::vector<ControllerFactory> TransportControllers() {
    return {FactoryOf<JunkController>(), FactoryOf<SortingController>(), FactoryOf<RemoteController>(),
            FactoryOf<FtpController>(), FactoryOf<ServerController>()};
}

} // namespace transport
