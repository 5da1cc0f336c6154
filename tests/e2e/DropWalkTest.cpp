// Drops on the real program's address list, on a private X display, seen only through the
// accessibility bus and made with real pointer drags: a mail file dragged out of another program's
// window registers its sender, an entry's row dragged onto a group's row joins the group, and the
// entry's row dragged into a new mail's To field adds its address. The walk itself is drop_walk.py
// beside this file; this test makes the data folder and the display and judges the driver's exit
// code.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "addressbook/GroupListFile.h"
#include "addressbook/VCardFile.h"
#include "support/DataFolderBuilder.h"
#include "support/DesktopTools.h"
#include "support/Process.h"
#include "support/TempDir.h"
#include "support/XvfbDisplay.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWalkTimeoutMs = 15 * 60 * 1000;
const fs::path kDriver = fs::path(VELM_FIXTURES).parent_path() / "e2e" / "drop_walk.py";
const addressbook::AddressEntryDefaults kDefaults{"home", "10:00 01/02/2024"};

} // namespace

TEST(DropWalkTest, AFileAnEntryOnAGroupAndAnEntryInToByRealDrags) {
    VELM_SKIP_WHEN_MISSING(testsupport::MissingAccessibilityBusPrograms({"/usr/bin/xdotool"}));
    testsupport::TempDir dir;
    testsupport::DataFolderBuilder folder(dir / "data");
    folder.Account(0, "home");
    folder.WriteSettings();
    const fs::path book = dir / "data/Mail/Group";
    fs::create_directories(book);
    addressbook::CAddressEntry entry;
    addressbook::ResetAddressEntry(entry, kDefaults);
    entry.path = (book / "V00000001.vcf").string();
    entry.familyName = "青木";
    entry.recipientName = "青木";
    entry.address = "aoki@example.jp";
    ASSERT_EQ(addressbook::WriteVCardItem(entry, book), addressbook::VCardWriteResult::Written);
    addressbook::CAddressEntry group;
    addressbook::ResetAddressEntry(group, kDefaults);
    group.path = (book / "友人.txt").string();
    group.members = {{"", "taro@example.jp", "Taro"}};
    ASSERT_TRUE(addressbook::WriteGroupList(group));
    const fs::path mail = dir / "outside" / "sato.eml";
    testsupport::WriteFile(mail, "From: Sato Jiro <sato@example.org>\r\nTo: home@example.jp\r\n"
                                 "Subject: hello\r\n\r\nbody\r\n");

    testsupport::XvfbDisplay display;
    ASSERT_TRUE(display.ok()) << display.Log();
    const testsupport::ProcessRun walk = testsupport::RunProcess(
        {"/usr/bin/dbus-run-session", "--", "/usr/bin/python3", kDriver.string(), "--program", VELM_PROGRAM,
         "--data", (dir / "data").string(), "--logs", (dir / "logs").string(), "--mail", mail.string(),
         "--drag-source", VELM_FILE_DRAG_SOURCE},
        {.env = {{"DISPLAY", display.display()}}, .timeoutMs = kWalkTimeoutMs});
    std::cout << walk.out << walk.err << std::flush;
    EXPECT_EQ(walk.exitCode, 0) << "the walk failed; its output is above";
}
