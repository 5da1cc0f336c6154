/*
 * Tests the setup-dialog snapshot cycle. TakeSetupSnapshot copies AppSettings after rewriting
 * account option bits and previous names. RestoreSetupSnapshot puts that copy back on Cancel, and
 * CompareWithSnapshot reports which display groups an OK changed. RenamedAccounts pairs each
 * account's current name with its previous one. The preset tests check that AddPresetAccount fills
 * the first unused slot once and takes nothing from a full table. Each test builds its own
 * AppSettings or AccountTable, so no state passes between tests.
 */
#include "common/SetupSnapshot.h"

#include <gtest/gtest.h>

#include "common/PresetAccount.h"
#include "common/SecretBox.h"
#include "common/SettingsFile.h"
#include "support/TempDir.h"

using namespace common;

namespace {

// Base state with two named accounts: slot 0 carries kAccountSetupScratch and slot 1 already
// carries kAccountMarkedAtSetup, so the effect of taking a snapshot on both bits can be seen.
AppSettings someSettings() {
    AppSettings settings;
    settings.accounts[0].identName = "home";
    settings.accounts[0].options = kAccountReceives | kAccountMarkOwnAddress | kAccountSetupScratch;
    settings.accounts[1].identName = "work";
    settings.accounts[1].options = kAccountMarkedAtSetup;
    settings.spamRules.keywords[0] = "offer";
    settings.backupFolder = "Backup";
    return settings;
}

// Every value the dialog can reach, changed.
void changeEverything(AppSettings& settings) {
    settings.checkIntervalMinutes = 17;
    settings.optionsWord ^= kOptionReceivePeriodically;
    settings.accounts[0].identName = "renamed";
    settings.accounts[3].identName = "added";
    settings.accounts[3].popServer = "pop.example";
    settings.spamRules.keywords[0] = "changed";
    settings.spamExemptions.fromText = "friend@example.com";
    settings.mailFont.face = "Other";
    settings.listFont.height = -20;
    settings.windowFont.weight = 700;
    settings.colorStyle = 3;
    settings.backupFolder = "/elsewhere";
    settings.signatureDefault = 2;
    // XOR on the show flag of row 1 changes every table whatever its starting value, so each
    // table's part of the formatted output differs.
    for (int table = 0; table < DisplayItemCatalogue::kTableCount; ++table)
        settings.displayItems.Entry(table, 1).show ^= 1;
}

} // namespace

TEST(SetupSnapshotTest, TakingItMarksTheAccountsAndKeepsTheirNames) {
    AppSettings settings = someSettings();
    SetupSnapshot snapshot = TakeSetupSnapshot(settings);
    // Slot 0 ends up with kAccountMarkedAtSetup in place of kAccountSetupScratch, and its other
    // bits stay as they were.
    EXPECT_EQ(settings.accounts[0].options,
              kAccountReceives | kAccountMarkOwnAddress | kAccountMarkedAtSetup);
    EXPECT_EQ(settings.accounts[1].options, 0u) << "a stale run bit goes";
    // The names are copied into previousName both in the live settings and in the snapshot's copy.
    // An unused slot gets an empty previous name, which RenamedAccounts later reads as an added
    // account.
    EXPECT_EQ(settings.accounts[0].previousName, "home");
    EXPECT_EQ(snapshot.settings.accounts[1].previousName, "work");
    EXPECT_EQ(settings.accounts[2].previousName, "");
}

// Compares the formatted text of both settings files rather than single fields, so any written
// field that Restore leaves changed shows up as a differing byte.
TEST(SetupSnapshotTest, CancelPutsBackEverySettingsFileByteForByte) {
    testsupport::TempDir dir;
    SecretBox secrets(dir.path());
    AppSettings settings = someSettings();
    SetupSnapshot snapshot = TakeSetupSnapshot(settings);
    // The reference text comes from snapshot.settings, which is the state after Take rewrote the
    // account bits. Restore must therefore give back that state, not the one someSettings()
    // returned.
    const std::string ini = FormatIniFile(snapshot.settings, secrets, false, "host");
    const std::string iniv = FormatIniFilev(snapshot.settings);

    changeEverything(settings);
    // These asserts prove that changeEverything reaches both formats. Without them, equal text
    // after the restore would prove nothing.
    ASSERT_NE(FormatIniFile(settings, secrets, false, "host"), ini);
    ASSERT_NE(FormatIniFilev(settings), iniv);
    RestoreSetupSnapshot(settings, snapshot);

    EXPECT_EQ(FormatIniFile(settings, secrets, false, "host"), ini);
    EXPECT_EQ(FormatIniFilev(settings), iniv);

    // The tab and the row the pages were left on are remembered whatever closed the dialog.
    settings.lastCondition[6] = 3;
    // Rows 6 and 7 of lastCondition survive a restore, while every other field returns to its
    // snapshot value.
    settings.lastCondition[7] = 2;
    RestoreSetupSnapshot(settings, snapshot);
    EXPECT_EQ(settings.lastCondition[6], 3);
    EXPECT_EQ(settings.lastCondition[7], 2);
    // changeEverything set 3, and the snapshot's value is the default 1 because someSettings never
    // sets colorStyle.
    EXPECT_EQ(settings.colorStyle, 1);
    EXPECT_EQ(settings.backupFolder, "Backup");
    // Restore empties previousName even though the snapshot copy still holds "home".
    EXPECT_EQ(settings.accounts[0].previousName, "") << "the previous names are emptied";
}

TEST(SetupSnapshotTest, ComparisonNamesWhatOkChanged) {
    struct Case {
        const char* name;
        std::function<void(AppSettings&)> change;
        SetupChanges expected;
    };
    // A show or order change in one of the four list tables sets only that table's flag, and a
    // width change sets nothing. tree is a level: an order change or a new backup folder gives 1.
    const std::vector<Case> cases = {
        {"nothing", [](AppSettings&) {}, {}},
        {"received column shown",
         [](AppSettings& s) { s.displayItems.Entry(kReceivedListTable, 3).show ^= 1; },
         {.receivedColumns = true}},
        {"trash column moved",
         [](AppSettings& s) { s.displayItems.Entry(kTrashTable, 2).order += 1; },
         {.trashColumns = true}},
        {"address column moved",
         [](AppSettings& s) { s.displayItems.Entry(kAddressListTable, 0).order += 1; },
         {.addressColumns = true}},
        {"drafts column shown",
         [](AppSettings& s) { s.displayItems.Entry(kDraftsTable, 4).show ^= 1; },
         {.draftsColumns = true}},
        {"column width only",
         [](AppSettings& s) { s.displayItems.Entry(kReceivedListTable, 3).width += 9; },
         {}},
        {"tree item moved",
         [](AppSettings& s) { s.displayItems.Entry(kFolderTreeTable, 2).order += 1; },
         {.tree = 1}},
        {"backup folder", [](AppSettings& s) { s.backupFolder = "/other"; }, {.tree = 1}},
        {"tree item hidden",
         [](AppSettings& s) {
             // The order and visibility changes together report 2, so the higher level wins over
             // the 1 an order change gives alone.
             s.displayItems.Entry(kFolderTreeTable, 2).order += 1;
             s.displayItems.Entry(kFolderTreeTable, 3).show =
                 s.displayItems.Entry(kFolderTreeTable, 3).show ? 0 : 1;
         },
         {.tree = 2}},
        {"tree item 1 to 2", [](AppSettings& s) { s.displayItems.Entry(kFolderTreeTable, 5).show = 2; }, {}},
        {"list font", [](AppSettings& s) { s.listFont.face = "Other"; }, {.fonts = true}},
        {"window font italic", [](AppSettings& s) { s.windowFont.italic = 1; }, {.fonts = true}},
        {"colour style", [](AppSettings& s) { s.colorStyle = 4; }, {.colorStyle = true}},
    };
    // Each case starts from fresh default settings, so one case's change never carries into the
    // next.
    for (const Case& c : cases) {
        AppSettings settings;
        // Set before the snapshot so that the "tree item 1 to 2" case can move show from 1 to 2.
        // That move is expected to report no change at all.
        settings.displayItems.Entry(kFolderTreeTable, 5).show = 1;
        SetupSnapshot snapshot = TakeSetupSnapshot(settings);
        c.change(settings);
        SetupChanges got = CompareWithSnapshot(snapshot, settings);
        EXPECT_EQ(got.tree, c.expected.tree) << c.name;
        EXPECT_EQ(got.receivedColumns, c.expected.receivedColumns) << c.name;
        EXPECT_EQ(got.trashColumns, c.expected.trashColumns) << c.name;
        EXPECT_EQ(got.addressColumns, c.expected.addressColumns) << c.name;
        EXPECT_EQ(got.draftsColumns, c.expected.draftsColumns) << c.name;
        EXPECT_EQ(got.fonts, c.expected.fonts) << c.name;
        EXPECT_EQ(got.colorStyle, c.expected.colorStyle) << c.name;
    }
}

// Only an entry with both names non-empty and different counts as renamed. An empty previous name
// means added, and an empty current name means deleted.
TEST(SetupSnapshotTest, RenamedAccountsNeedBothNames) {
    AccountTable accounts;
    const std::pair<const char*, const char*> names[] = {
        {"same", "same"},
        {"new", "old"},
        {"added", ""},   // a new account has no previous name
        {"", "deleted"}, // a deleted one no name
    };
    for (size_t i = 0; i < std::size(names); ++i) {
        accounts[i].identName = names[i].first;
        accounts[i].previousName = names[i].second;
    }
    // The result holds slot indices, so only slot 1 ("old" to "new") is listed.
    EXPECT_EQ(RenamedAccounts(accounts), std::vector<int>{1});
}

// On an empty table the preset goes into slot 0, and no second slot is touched.
TEST(PresetAccountTest, FirstRunGetsThePresetInTheFirstFreeSlot) {
    AccountTable accounts;
    ASSERT_TRUE(AddPresetAccount(accounts));
    const CMailAccount& preset = accounts[0];
    EXPECT_EQ(preset.identName, "GMail");
    EXPECT_EQ(preset.senderName, "");
    EXPECT_EQ(preset.senderAddress, kPresetAddress);
    EXPECT_EQ(preset.popAccount, kPresetAddress);
    EXPECT_EQ(preset.authAccount, kPresetAddress);
    EXPECT_EQ(preset.popServer, kPresetPopServer);
    EXPECT_EQ(preset.smtpServer, kPresetSmtpServer);
    EXPECT_EQ(preset.popPort, 995);
    EXPECT_EQ(preset.smtpPort, 465);
    EXPECT_EQ(preset.options, 112u);
    EXPECT_EQ(preset.guardWord, kAccountGuardWord);
    EXPECT_FALSE(accounts[1].IsInUse());

    // Once the preset is present, a second call returns false and fills no further slot.
    EXPECT_FALSE(AddPresetAccount(accounts)) << "the preset is there already";
    EXPECT_FALSE(accounts[1].IsInUse());
}

// A slot that is already in use is never overwritten: the preset takes slot 1, the first free one.
TEST(PresetAccountTest, AnImportedAccountKeepsItsSlotAndAFullTableTakesNothing) {
    AccountTable accounts;
    accounts[0].identName = "imported";
    ASSERT_TRUE(AddPresetAccount(accounts));
    EXPECT_EQ(accounts[0].identName, "imported");
    EXPECT_EQ(accounts[1].identName, "GMail");

    AccountTable full;
    // Every one of the kAccountCount slots gets a name, so no slot is free and the call returns
    // false.
    for (int i = 0; i < kAccountCount; ++i)
        full[static_cast<size_t>(i)].identName = "a" + std::to_string(i);
    EXPECT_FALSE(AddPresetAccount(full));
}
