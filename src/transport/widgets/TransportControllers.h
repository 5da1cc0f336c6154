#pragma once
// The factories of the transport's controllers, for the controllers the main window makes.

#include <functional>
#include <memory>
#include <vector>

#include "frame/CommandTable.h"
#include "frame/MainWindowPort.h"
#include "frame/RunContext.h"

namespace transport {

using ControllerFactory =
    std::function<std::unique_ptr<frame::CommandOwner>(frame::RunContext&, frame::MainWindowPort&)>;

// Junk, sorting, remote switching, FTP and server operations.
std::vector<ControllerFactory> TransportControllers();

} // namespace transport
