#pragma once
// A whole main window started on a data folder as the application starts it (its controllers,
// the test's prompts) and shown at a size that lays every pane out.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/WindowControllers.h"
#include "frame/widgets/MainWindow.h"
#include "support/RunStart.h"

namespace testsupport {

// Fails the calling test when the window's start-up fails; `main` then holds that window.
// `services` stand in for the subsystems above the window (none when empty).
inline void StartMainWindow(std::unique_ptr<frame::MainWindow>& main, const std::filesystem::path& dataFolder,
                            frame::UserPrompts& prompts, const frame::Services& services = {}) {
    frame::StartOptions options;
    options.prompts = &prompts;
    options.services = services;
    options.dataFolder = dataFolder;
    options.controllers = app::WindowControllers();
    main = frame::MakeMainWindow(options);
    ASSERT_TRUE(testsupport::StartRun(*main));
    main->widget().resize(1000, 700);
    main->widget().show();
}

} // namespace testsupport
