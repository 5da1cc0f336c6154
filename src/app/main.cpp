// Velmarquist: a portable mail client.

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/CVelmarquistApp.h"
#include "platform/CoreDumps.h"

namespace {

// The browser engine refuses to start its sandbox as root and ends the whole program instead; a
// run as root (a live system, a container) shows mail without it. The mail view runs no script
// and loads nothing from the net either way.
void AllowBrowserAsRoot() {
    if (::geteuid() != 0)
        return;
    std::string flags;
    if (const char* set = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS"))
        flags = set;
    if (flags.find("--no-sandbox") != std::string::npos)
        return;
    flags += flags.empty() ? "--no-sandbox" : " --no-sandbox";
    ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.c_str(), 1);
}

} // namespace

int main(int argc, char** argv) {
    // Account passwords are in memory for most of a run: no core file may carry them.
    platform::ForbidCoreDumps();
    AllowBrowserAsRoot();
    app::CVelmarquistApp application(argc, argv);
    return application.InitInstance();
}
