// The reading service answers for the main window's display worker: running while a request is
// parsed, and a stop leaves the page of that request unshown.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "common/MailItem.h"
#include "mainwnd/CMain.h"
#include "reading/ReadingService.h"
#include "support/QtApp.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::WriteFile;

TEST(ReadingService, AnswersForTheDisplayWorkerOfTheMainWindow) {
    testsupport::EnsureQtApp();
    reading::ReadingService service;
    // Without a main window there is no worker, so nothing runs and the stop has nothing to halt.
    EXPECT_FALSE(service.IsMailDisplayRunning()) << "no window, no worker";
    service.StopMailDisplay();

    testsupport::TempDir dir;
    mainwnd::StartOptions options;
    options.dataFolder = dir / "data";
    fs::create_directories(options.dataFolder);
    // Passing the service in the start options is what ties it to this window's display worker.
    options.services.reading = &service;
    auto main = std::make_unique<mainwnd::CMain>(options);
    fs::path mailPath = dir / ("a_" + common::EncodeMailFileNameFlags(0, 0, 0) + ".eml");
    WriteFile(mailPath, "Subject: plain\r\n\r\nplain body\r\n");
    main->RequestMailDisplay(0x81B, mailPath.string(), (dir / "Temp.txt").string(), (dir / "Attf").string(),
                             main->GetCurrentListId());
    // The stop comes straight after the request. WaitMailDisplayIdle then lets the worker settle
    // before its state is read, and processEvents delivers any queued result, so displayedCount
    // shows whether the page reached the screen.
    service.StopMailDisplay();
    main->WaitMailDisplayIdle();
    EXPECT_FALSE(service.IsMailDisplayRunning());
    QCoreApplication::processEvents();
    EXPECT_EQ(main->displayedCount(), 0) << "a stopped display is not shown";
}
