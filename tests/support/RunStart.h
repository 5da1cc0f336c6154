#pragma once
// Starting a run as the application does: the window's start, with the event loop served until
// the start is done (a rebuild of the lists runs as a background job meanwhile).

#include "frame/widgets/MainWindow.h"
#include "support/QtApp.h"

namespace testsupport {

// False when the run ended at once, or its start did not end.
inline bool StartRun(frame::MainWindow& main) {
    if (!main.OnInitDialog())
        return false;
    return WaitFor([&main] { return !main.Starting(); });
}

} // namespace testsupport
