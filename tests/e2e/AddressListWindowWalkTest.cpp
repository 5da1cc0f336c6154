// The address-list window of the real program, on a private X display and only through the
// accessibility bus: over an address book of two entries and a group list of three, the window
// opens from the main window's button, forward and redirect are disabled with no mail chosen, the
// group's row shows its members, typing hides them and narrows the list, the copy button puts the
// five addresses on the clipboard and the new-mail button opens a mail to them. The walk itself is
// address_window.py beside this file; this test makes the data folder and the display and judges
// the driver's exit code.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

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
const fs::path kDriver = fs::path(VELM_FIXTURES).parent_path() / "e2e" / "address_window.py";
const addressbook::AddressEntryDefaults kDefaults{"home", "10:00 01/02/2024"};

void WriteEntry(const fs::path& book, int number, const std::string& family, const std::string& name,
                const std::string& address) {
    addressbook::CAddressEntry entry;
    addressbook::ResetAddressEntry(entry, kDefaults);
    entry.path = (book / ("V0000000" + std::to_string(number) + ".vcf")).string();
    entry.familyName = family;
    entry.recipientName = name;
    entry.address = address;
    ASSERT_EQ(addressbook::WriteVCardItem(entry, book), addressbook::VCardWriteResult::Written);
}

} // namespace

TEST(AddressListWindowWalkTest, ANewMailToTwoEntriesAndAGroupOfThreeAndTheMemberPaneByTheBus) {
    VELM_SKIP_WHEN_MISSING(testsupport::MissingAccessibilityBusPrograms());
    testsupport::TempDir dir;
    testsupport::DataFolderBuilder folder(dir / "data");
    folder.Account(0, "home");
    folder.WriteSettings();
    const fs::path book = dir / "data/Mail/Group";
    fs::create_directories(book);
    WriteEntry(book, 1, "Aoki", "青木", "aoki@example.jp");
    WriteEntry(book, 2, "Yamada", "山田 花子", "yamada@example.jp");
    addressbook::CAddressEntry group;
    addressbook::ResetAddressEntry(group, kDefaults);
    group.path = (book / "三人.txt").string();
    group.members = {{"", "taro@example.jp", "Taro"}, {"", "b@example.jp", ""}, {"", "c@example.jp", "千葉"}};
    ASSERT_TRUE(addressbook::WriteGroupList(group));

    testsupport::XvfbDisplay display;
    ASSERT_TRUE(display.ok()) << display.Log();
    const testsupport::ProcessRun walk =
        testsupport::RunProcess({"/usr/bin/dbus-run-session", "--", "/usr/bin/python3", kDriver.string(),
                                 "--program", VELM_PROGRAM, "--data", (dir / "data").string(), "--logs",
                                 (dir / "logs").string(), "--clipboard-text", VELM_CLIPBOARD_TEXT},
                                {.env = {{"DISPLAY", display.display()}}, .timeoutMs = kWalkTimeoutMs});
    std::cout << walk.out << walk.err << std::flush;
    EXPECT_EQ(walk.exitCode, 0) << "the walk failed; its output is above";
}
