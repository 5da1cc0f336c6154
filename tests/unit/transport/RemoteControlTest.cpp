/*
 * Checks the remote-control rules for mail forwarding. ApplyRemoteControlKeyword matches one mail
 * header against a folder's keywords and people and flips the forwarding bit in the folder's flag.
 * SaveForwardingSwitch writes that one bit back into a saved folder-settings file. The table test
 * gives each row a fresh folder, so rows never share state; the other tests cover toggle mode,
 * empty keywords and the file round trip.
 */
#include "transport/RemoteControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/FolderSettings.h"
#include "support/TempDir.h"

using namespace transport;

namespace {

// Builds the folder every case starts from. The forward list holds a named address in angle
// brackets and a bare address, and the account's own address is kept apart, so the table can show
// that all three count as the folder's people.
RemoteControlFolder Folder(bool toggle = false) {
    RemoteControlFolder folder;
    folder.startKeyword = "転送開始";
    folder.stopKeyword = "STOP";
    folder.toggle = toggle;
    folder.forwardTo = "Boss <boss@example.com>, mobile@example.net";
    folder.ownAddress = "me@example.org";
    return folder;
}

// Fills only the sender and subject, the two fields these cases vary.
common::CMailHeader Mail(const std::string& from, const std::string& subject) {
    common::CMailHeader header;
    header.fromAddress = from;
    header.subject = subject;
    return header;
}

TEST(ApplyRemoteControlKeyword, KeywordTable) {
    struct Case {
        const char* name;
        const char* from;
        const char* subject;
        uint32_t flagBefore;
        bool switched;
        uint32_t flagAfter;
    };
    // Across the rows, only the 0x1 bit moves: 0x40 becomes 0x41 and 0x81 becomes 0x80, so other
    // bits survive a start or a stop. The subject must equal a keyword exactly and with the same
    // case, while the sender matches in any case. A stranger or an empty sender leaves the flag
    // alone, and the call returns false.
    const std::vector<Case> cases = {
        {"start from a forward address", "mobile@example.net", "転送開始", 0x40, true, 0x41},
        {"start from the named forward address, other case", "BOSS@Example.com", "転送開始", 0, true, 1},
        {"start from the account's own address", "me@example.org", "転送開始", 0, true, 1},
        {"start when already on", "me@example.org", "転送開始", 1, true, 1},
        {"stop", "boss@example.com", "STOP", 0x81, true, 0x80},
        {"stranger's keyword mail is ordinary mail", "someone@else.example", "転送開始", 0, false, 0},
        {"stranger cannot stop either", "someone@else.example", "STOP", 1, false, 1},
        {"no sender", "", "STOP", 1, false, 1},
        {"keyword embedded in other text", "boss@example.com", "Re: 転送開始", 0, false, 0},
        {"keyword with a trailing blank", "boss@example.com", "STOP ", 1, false, 1},
        {"case differs", "boss@example.com", "stop", 1, false, 1},
        {"empty subject", "boss@example.com", "", 0, false, 0},
    };
    for (const Case& c : cases) {
        // A fresh folder per row, so a switch made by one case cannot leak into the next.
        RemoteControlFolder folder = Folder();
        folder.forwardFlag = c.flagBefore;
        EXPECT_EQ(ApplyRemoteControlKeyword(Mail(c.from, c.subject), folder), c.switched) << c.name;
        EXPECT_EQ(folder.forwardFlag, c.flagAfter) << c.name;
    }
}

// In toggle mode the start keyword flips the bit. The first mail turns forwarding on from the
// folder's default flag, the same mail again turns it off, and both calls report a switch.
TEST(ApplyRemoteControlKeyword, ToggleModeSwitchesOnAndOffAgain) {
    RemoteControlFolder folder = Folder(true);
    const common::CMailHeader mail = Mail("mobile@example.net", "転送開始");
    EXPECT_TRUE(ApplyRemoteControlKeyword(mail, folder));
    EXPECT_EQ(folder.forwardFlag, kForwardingOn);
    EXPECT_TRUE(ApplyRemoteControlKeyword(mail, folder));
    EXPECT_EQ(folder.forwardFlag, 0u);
    // The stop keyword still stops in toggle mode.
    folder.forwardFlag = kForwardingOn;
    EXPECT_TRUE(ApplyRemoteControlKeyword(Mail("mobile@example.net", "STOP"), folder));
    EXPECT_EQ(folder.forwardFlag, 0u);
}

// With both keywords cleared, even a mail from the account's own address matches nothing and the
// flag keeps its 1.
TEST(ApplyRemoteControlKeyword, EmptyKeywordsNeverMatch) {
    RemoteControlFolder folder = Folder();
    folder.startKeyword.clear();
    folder.stopKeyword.clear();
    folder.forwardFlag = 1;
    EXPECT_FALSE(ApplyRemoteControlKeyword(Mail("me@example.org", "x"), folder));
    EXPECT_EQ(folder.forwardFlag, 1u);
}

// Saves full settings first, then switches through the file path. Each reload shows 0x40 becoming
// 0x41 and back to 0x40, while the sort column, forward list, keyword, FTP password and toggle
// come back unchanged.
TEST(SaveForwardingSwitch, ChangesOnlyTheForwardingBitOfTheFile) {
    testsupport::TempDir dir;
    // One box is passed to the save, both switches and every load.
    const common::SecretBox box(dir.path());
    store::FolderSettings before;
    before.sortColumn = 3;
    before.forwarding.forwardTo = "boss@example.com";
    before.forwarding.startKeyword = "転送開始";
    before.forwarding.ftp.password = "secret";
    before.forwardToggle = 1;
    before.forwarding.options = 0x40;
    ASSERT_TRUE(store::SaveFolderSettings(dir.path(), before, box));

    ASSERT_TRUE(SaveForwardingSwitch(dir.path() / store::kFolderSettingsFileName, true, box));
    store::FolderSettings after;
    ASSERT_TRUE(store::LoadFolderSettings(dir.path(), after, box));
    EXPECT_EQ(after.forwarding.options, 0x41u);
    EXPECT_EQ(after.sortColumn, 3);
    EXPECT_EQ(after.forwarding.forwardTo, "boss@example.com");
    EXPECT_EQ(after.forwarding.startKeyword, "転送開始");
    EXPECT_EQ(after.forwarding.ftp.password, "secret");
    EXPECT_EQ(after.forwardToggle, 1);

    ASSERT_TRUE(SaveForwardingSwitch(dir.path() / store::kFolderSettingsFileName, false, box));
    ASSERT_TRUE(store::LoadFolderSettings(dir.path(), after, box));
    EXPECT_EQ(after.forwarding.options, 0x40u);

    // A path inside a folder that does not exist makes the switch fail and return false.
    EXPECT_FALSE(SaveForwardingSwitch(dir.path() / "missing" / "custom.txt", true, box));
}

} // namespace
