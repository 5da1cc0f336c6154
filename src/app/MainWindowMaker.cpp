/*
 * Makes the main window with the program's store areas; the frame-level maker forwards to the app
 * one.
 */
#include "app/MainWindowMaker.h"

#include "app/StoreAreasMaker.h"
#include "mainwnd/widgets/CMain.h"

namespace app {

std::unique_ptr<mainwnd::CMain> MakeMainWindow(frame::StartOptions options) {
    // A store maker the caller already set, such as a test's, is kept.
    if (!options.storeAreas)
        options.storeAreas = MakeStoreAreas;
    return std::make_unique<mainwnd::CMain>(std::move(options));
}

} // namespace app

std::unique_ptr<frame::MainWindow> frame::MakeMainWindow(frame::StartOptions options) {
    return app::MakeMainWindow(std::move(options));
}
