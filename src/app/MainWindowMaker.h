#pragma once
// The main window of a run with the program's wiring of its controllers; frame::MakeMainWindow
// makes it the same way. Tests that reach the window's own type take it from here.

#include <memory>

#include "frame/widgets/StartOptions.h"

namespace mainwnd {
class CMain;
}

namespace app {

// The options' store maker, when unset, is the program's (MakeStoreAreas).
std::unique_ptr<mainwnd::CMain> MakeMainWindow(frame::StartOptions options);

} // namespace app
