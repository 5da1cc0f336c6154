#pragma once
// The factories of the transport's controllers, for the controllers the main window makes.

#include <functional>
#include <memory>
#include <vector>

#include "frame/CommandTable.h"
#include "frame/RunContext.h"
#include "frame/widgets/MainWindowPort.h"
#include "frame/widgets/StartOptions.h"

namespace transport {

using ControllerFactory = frame::ControllerFactory;

// Junk, sorting, remote switching, FTP and server operations.
std::vector<ControllerFactory> TransportControllers();

} // namespace transport
