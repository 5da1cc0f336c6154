// The mail backup in the real program, on a private X display and through the accessibility bus:
// "back up all" from the tools menu saves the switches its dialog's buttons and check column set
// (read here from the folders' settings files) and copies the chosen folder's mails, and a backup
// month opened from the folder tree lists its mails and writes its dropped list file again. The
// walk itself is backup_walk.py beside this file; this test makes the data folder, the backup
// folder and the display and judges the driver's exit code and the files.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "common/DataFolder.h"
#include "common/SecretBox.h"
#include "store/FolderSettings.h"
#include "support/DataFolderBuilder.h"
#include "support/DesktopTools.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "support/XvfbDisplay.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWalkTimeoutMs = 15 * 60 * 1000;
const fs::path kDriver = fs::path(VELM_FIXTURES).parent_path() / "e2e" / "backup_walk.py";

std::string Mail(const std::string& subject, const std::string& date) {
    return "From: a@example.org\r\nSubject: " + subject + "\r\nDate: " + date + "\r\n\r\nbody\r\n";
}

bool BackupSwitch(const fs::path& data, const fs::path& folder) {
    store::FolderSettings settings;
    EXPECT_TRUE(store::LoadFolderSettings(folder, settings, common::SecretBox(data))) << folder;
    return settings.inBulkBackup;
}

} // namespace

TEST(BackupWalkTest, TheDialogSavesItsSwitchesAndAMonthRebuildsItsListFile) {
    VELM_SKIP_WHEN_MISSING(testsupport::MissingAccessibilityBusPrograms({"/usr/bin/xdotool"}));
    testsupport::TempDir dir;
    const fs::path data = dir / "data";
    const fs::path backup = dir / "Backup";
    testsupport::DataFolderBuilder folder(data);
    folder.Account(0, "home");
    folder.settings.backupFolder = backup.string();
    folder.WriteSettings();
    const fs::path home = data / "Mail" / common::kRecvFolder / "home";
    const fs::path trash = data / "Mail" / common::kDustFolder;
    testsupport::WriteFile(home / "custom.txt", "Backup=0\r\n");
    testsupport::WriteFile(trash / "custom.txt", "Backup=1\r\n");
    for (int day : {3, 4, 5})
        testsupport::WriteFile(
            home / ("a" + std::to_string(day) + "_00000000.eml"),
            Mail("六月 " + std::to_string(day), "Mon, " + std::to_string(day) + " Jun 2024 10:00:00 +0900"));
    // A month an earlier backup filled and whose list file went with its last copy.
    const fs::path may = backup / "2023年" / "05月";
    testsupport::WriteFile(may / "b1_00000000.eml", Mail("五月 一", "Mon, 8 May 2023 10:00:00 +0900"));
    testsupport::WriteFile(may / "b2_00000000.eml", Mail("五月 二", "Tue, 9 May 2023 10:00:00 +0900"));

    testsupport::XvfbDisplay display;
    ASSERT_TRUE(display.ok()) << display.Log();
    const testsupport::ProcessRun walk = testsupport::RunProcess(
        {"/usr/bin/dbus-run-session", "--", "/usr/bin/python3", kDriver.string(), "--program", VELM_PROGRAM,
         "--data", data.string(), "--backup", backup.string(), "--logs", (dir / "logs").string()},
        {.env = {{"DISPLAY", display.display()}}, .timeoutMs = kWalkTimeoutMs});
    std::cout << walk.out << walk.err << std::flush;
    ASSERT_EQ(walk.exitCode, 0) << "the walk failed; its output is above";

    EXPECT_TRUE(BackupSwitch(data, home));
    EXPECT_FALSE(BackupSwitch(data, trash));
    EXPECT_TRUE(fs::exists(may / "list.txt"));
}
