// What the compose window reads and writes of the main window.

#include "mainwnd/CMain.h"

namespace mainwnd {

std::filesystem::path CMain::NextComposeWorkPage() {
    return NextWorkPage("Temph%x.htm");
}

} // namespace mainwnd
