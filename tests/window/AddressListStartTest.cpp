// The address list a start fills: an entry file that cannot be read is left out of the list, kept
// on disk, and told in the status line.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "frame/widgets/MainWindow.h"
#include "support/DataFolderBuilder.h"
#include "support/MainWindowStart.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

TEST(AddressListStart, AnUnreadableEntryFileIsToldAndKept) {
    testsupport::EnsureQtApp();
    testsupport::TempDir dir;
    testsupport::DataFolderBuilder folder(dir / "data");
    folder.Account(0, "home");
    folder.WriteSettings();
    const fs::path book = dir / "data/Mail/Group";
    testsupport::WriteFile(book / "a.vcf",
                           "BEGIN:VCARD\r\nFN:Taro\r\nEMAIL:taro@example.jp\r\nEND:VCARD\r\n");
    fs::create_symlink(dir / "gone.vcf", book / "broken.vcf"); // names a file that is not there

    testsupport::RecordingPrompts prompts;
    std::unique_ptr<frame::MainWindow> main;
    testsupport::StartMainWindow(main, dir / "data", prompts);
    EXPECT_NE(main->statusLine().find("broken.vcf"), std::string::npos) << main->statusLine();
    EXPECT_TRUE(fs::is_symlink(book / "broken.vcf"));
    EXPECT_TRUE(prompts.messages.empty());
}

} // namespace
