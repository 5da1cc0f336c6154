// The option pages of the settings dialog in the real program, on a private X display and only
// through the accessibility bus: every page opens as itself, "Play" runs the sound player found
// first on the PATH with the sound file as its one argument, fonts changed and cancelled stay as
// they were, and a new colour style asks for the restart. The walk itself is settings_walk.py
// beside this file; this test sets up the display and the fake player and judges the result.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/Codepage.h"
#include "support/DesktopTools.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "support/XvfbDisplay.h"

namespace fs = std::filesystem;

namespace {

// The driver's waits are bounded one by one; this bounds the whole walk.
constexpr int kWalkTimeoutMs = 15 * 60 * 1000;

const fs::path kDriver = fs::path(VELM_FIXTURES).parent_path() / "e2e" / "settings_walk.py";

} // namespace

TEST(SettingsPagesWalkTest, EveryOptionPageOpensPlaysTheSoundAndCancelsItsFonts) {
    VELM_SKIP_WHEN_MISSING(testsupport::MissingAccessibilityBusPrograms());
    testsupport::TempDir dir;
    const fs::path data = dir / "data";
    const fs::path played = dir / "played.txt";
    // A sound player that writes down its arguments, one a line, found first on the PATH.
    const fs::path bin = dir / "bin";
    testsupport::WriteFile(bin / "pw-play", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + played.string() + "'\n");
    fs::permissions(bin / "pw-play", fs::perms::owner_all);
    const std::string sound = (dir / "新着 ding.oga").string();

    testsupport::XvfbDisplay display;
    ASSERT_TRUE(display.ok()) << display.Log();
    const char* path = std::getenv("PATH");
    std::vector<std::string> command = {"/usr/bin/dbus-run-session", "--", "/usr/bin/python3",
                                        kDriver.string()};
    const std::vector<std::pair<std::string, std::string>> options = {{"program", VELM_PROGRAM},
                                                                      {"data", data.string()},
                                                                      {"sound", sound},
                                                                      {"played", played.string()},
                                                                      {"logs", (dir / "logs").string()}};
    for (const auto& [name, value] : options) {
        command.push_back("--" + name);
        command.push_back(value);
    }
    const testsupport::ProcessRun walk = testsupport::RunProcess(
        command, {.env = {{"DISPLAY", display.display()},
                          {"PATH", bin.string() + ":" + (path ? path : "/usr/bin:/bin")},
                          // The colour style lives in the user's profile: a profile of the test's own.
                          {"XDG_CONFIG_HOME", (dir / "config").string()}},
                  .timeoutMs = kWalkTimeoutMs});
    std::cout << walk.out << walk.err << std::flush;
    ASSERT_EQ(walk.exitCode, 0) << "the walk failed; its output is above";

    // The fonts the program saved at its end are those before the cancelled change.
    const std::string fonts = platform::Cp932ToUtf8(testsupport::ReadFile(data / "IniFilev.txt"));
    for (const char* line : {"Fontlf=メイリオ\r\n", "Fontmf=ＭＳ ゴシック\r\n", "Fontwf=メイリオ\r\n"})
        EXPECT_NE(fonts.find(line), std::string::npos) << line << " in\n" << fonts;
}
