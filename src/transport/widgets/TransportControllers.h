#pragma once
// The factories of the transport's controllers, for the controllers the main window makes.

#include <functional>
#include <memory>
#include <vector>

#include "mainwnd/logic/CommandTable.h"
#include "mainwnd/logic/MainWindowPort.h"
#include "mainwnd/logic/RunContext.h"

namespace transport {

using ControllerFactory =
    std::function<std::unique_ptr<mainwnd::CommandOwner>(mainwnd::RunContext&, mainwnd::MainWindowPort&)>;

// Junk, sorting, remote switching, FTP and server operations.
std::vector<ControllerFactory> TransportControllers();

} // namespace transport
