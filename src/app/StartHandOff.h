#pragma once
// The start's choice between running and handing the command line over to the copy that already
// runs for the same data folder.

#include <string>

namespace platform {
class DataFolderLock;
class SingleInstance;
} // namespace platform

namespace app {

// What a starting copy does next.
struct StartDecision {
    bool run = true;         // go on and open the window
    int exitCode = 0;        // the process exit code when not running
    std::string userMessage; // shown in a message box before ending; empty for none
    std::string logMessage;  // written to standard error; empty for none
};

// Long enough for a first copy that is still loading a large data folder on a busy machine to
// come round to the message; one that takes longer is taken as hung and said to be.
constexpr int kHandOverTimeoutMs = 60000;

// Takes the data folder's one-copy lock in the runtime folder. A second copy hands over a
// "mailto:" command line, or else a request to show the window, and ends with 0 only when the
// running copy took it; otherwise it ends with a non-zero code and tells the user why. A first
// copy then takes `folderLock`, the lock in the data folder itself, which also holds between
// copies whose runtime folders differ: when another copy has it, this one says so and ends. A
// copy that cannot take a lock at all runs (better one copy too many than none).
StartDecision DecideStart(platform::SingleInstance& instance, platform::DataFolderLock& folderLock,
                          const std::string& commandLine, int handOverTimeoutMs = kHandOverTimeoutMs);

} // namespace app
