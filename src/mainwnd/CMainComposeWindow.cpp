// What the compose window reads and writes of the main window.

#include "mainwnd/CMain.h"

namespace mainwnd {

std::filesystem::path CMain::NextComposeWorkPage() {
    return NextWorkPage(m_run, "Temph%x.htm");
}

} // namespace mainwnd
