// The start-up clean-up: old trash and junk items go (trash mails through the server-deletion
// hold), deleted items of other kinds stay, and old mail is backed up, deleted after its backup
// only when the copy is on disk.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "transport/StartupSeams.h"

namespace {

// Ages are counted in units of kDay, and kNow is day 1000, so an age of d days is reported as kNow
// - d * kDay; for example, 8 days gives 1,440,000 - 11,520 = 1,428,480.
constexpr long long kDay = 1440;
constexpr long long kNow = 1000 * kDay;

// Records each action AutoDeleteTrashAndJunk takes instead of touching disk; ageDays gives each
// path's age in days, and failingCopies lists the paths whose backup fails.
struct Fake {
    std::map<std::string, long long> ageDays; // missing: unreadable
    std::set<std::string> failingCopies;
    std::vector<std::string> held, deleted, copied;
    // When set, syncCopies reports failure, which keeps copied mail from being deleted.
    bool syncFails = false;

    // The lambdas capture this, so the returned actions must not outlive the Fake.
    transport::CleanupActions Actions() {
        transport::CleanupActions a;
        a.removeTrashMail = [this](const std::string& p) {
            held.push_back(p);
            return true;
        };
        a.removeFile = [this](const std::string& p) {
            deleted.push_back(p);
            return true;
        };
        a.fileAge = [this](const std::string& p, std::time_t&) -> long long {
            const auto it = ageDays.find(p);
            // A path missing from ageDays gets 0, and such a row is never removed: t-unreadable
            // stays although its list is walked.
            return it == ageDays.end() ? 0 : kNow - it->second * kDay;
        };
        a.backup = [this](const std::filesystem::path&, std::time_t, const std::string& p) {
            if (failingCopies.count(p))
                return store::BackupResult::kFailed;
            copied.push_back(p);
            return store::BackupResult::kCopied;
        };
        a.syncCopies = [this] { return !syncFails; };
        return a;
    }
};

// Collects the paths of the outcome rows that belong to one list id, in their recorded order.
std::vector<std::string> Paths(const std::vector<transport::CleanupOutcome::Row>& rows, int listId) {
    std::vector<std::string> out;
    for (const auto& row : rows) {
        if (row.listId == listId)
            out.push_back(row.path);
    }
    return out;
}

// Builds a list with its second member set to true and the given trash-or-junk flag; the rows are
// moved in.
transport::CleanupList List(int id, std::vector<transport::CleanupRow> rows, bool trashOrJunk = false) {
    return {id, true, trashOrJunk, std::move(rows)};
}

const char* const kDate = "10:00 03/15/2023";

// With 7 trash days and 3 junk days, t-old (8) and j-old (4) go while t-new (6) and j-new (2)
// stay. The row flagged 0x10000 stays at 30 days, and t-unreadable stays because it has no age.
TEST(StartupCleanupTest, DeletesOldTrashAndJunkByAge) {
    Fake fake;
    fake.ageDays = {{"t-old", 8}, {"t-new", 6}, {"t-draft", 30}, {"j-old", 4}, {"j-new", 2}};
    transport::CleanupSettings settings;
    settings.now = kNow;
    settings.trashDays = 7;
    settings.junkDays = 3;
    settings.junkShown = true;
    const auto trash = List(
        1030,
        {{"t-old", 0, kDate}, {"t-new", 0, kDate}, {"t-draft", 0x10000, kDate}, {"t-unreadable", 0, kDate}},
        true);
    const auto junk = List(1031, {{"j-old", 0, kDate}, {"j-new", 0, kDate}}, true);
    const auto out = transport::AutoDeleteTrashAndJunk(settings, trash, junk, {}, fake.Actions());
    // Trash mails go through the hold of the server-deletion queue, junk files are only deleted.
    EXPECT_EQ(fake.held, std::vector<std::string>{"t-old"});
    EXPECT_EQ(fake.deleted, std::vector<std::string>{"j-old"});
    EXPECT_EQ(Paths(out.removed, 1030), std::vector<std::string>{"t-old"});
    EXPECT_EQ(Paths(out.removed, 1031), std::vector<std::string>{"j-old"});
    EXPECT_TRUE(out.trashWalked);
}

// No trash days are set and junkShown and backupShown are left unset, so no list is walked and
// nothing is copied, although every item is 100 days old.
TEST(StartupCleanupTest, OffSettingsAndHiddenJunkTouchNothing) {
    Fake fake;
    fake.ageDays = {{"t", 100}, {"j", 100}, {"m", 100}};
    transport::CleanupSettings settings;
    settings.now = kNow;
    settings.junkDays = 1;
    settings.backupDays = 1; // the backup item is not in the tree
    const auto out = transport::AutoDeleteTrashAndJunk(settings, List(1030, {{"t", 0, kDate}}, true),
                                                       List(1031, {{"j", 0, kDate}}, true),
                                                       {List(1, {{"m", 0, kDate}})}, fake.Actions());
    EXPECT_TRUE(out.removed.empty());
    EXPECT_FALSE(out.trashWalked);
    EXPECT_TRUE(fake.copied.empty());
    EXPECT_TRUE(fake.deleted.empty());
}

// nodate has an empty date and recent is 5 days old against a limit of 30, so neither is copied;
// the list with backupSwitch cleared is skipped although "off" is old enough.
TEST(StartupCleanupTest, BackupDeletesOnlyMailsWhoseCopyExists) {
    Fake fake;
    fake.ageDays = {{"a", 40}, {"b", 40}, {"c", 40}, {"recent", 5}, {"nodate", 40}, {"off", 40}};
    fake.failingCopies = {"b"};
    transport::CleanupSettings settings;
    settings.now = kNow;
    settings.backupDays = 30;
    settings.backupShown = true;
    settings.backupRoot = "/backup";
    settings.deleteAfterBackup = true;
    auto switchedOff = List(2, {{"off", 0, kDate}});
    switchedOff.backupSwitch = false;
    // Rows are walked from the last: "c" is copied and deleted, "b" fails and ends the list, so
    // "a" is neither copied nor deleted.
    const auto out = transport::AutoDeleteTrashAndJunk(
        settings, {}, {},
        {List(1,
              {{"a", 0, kDate}, {"b", 0, kDate}, {"nodate", 0, ""}, {"recent", 0, kDate}, {"c", 0, kDate}}),
         switchedOff},
        fake.Actions());
    EXPECT_EQ(fake.copied, std::vector<std::string>{"c"});
    EXPECT_EQ(fake.deleted, std::vector<std::string>{"c"});
    EXPECT_EQ(Paths(out.removed, 1), std::vector<std::string>{"c"});
    EXPECT_TRUE(Paths(out.removed, 2).empty());
}

// Without deleteAfterBackup, copies are only recorded in backedUp; in list 1030 the row flagged
// 0x400000 is not backed up, while t-mail is.
TEST(StartupCleanupTest, BackupMarksInsteadOfDeletingAndSkipsDeletedItems) {
    Fake fake;
    fake.ageDays = {{"m", 40}, {"t-mail", 40}, {"t-sent", 40}};
    transport::CleanupSettings settings;
    settings.now = kNow;
    settings.backupDays = 30;
    settings.backupShown = true;
    settings.backupRoot = "/backup";
    const auto out = transport::AutoDeleteTrashAndJunk(
        settings, {}, {},
        {List(1, {{"m", 0, kDate}}), List(1030, {{"t-mail", 0, kDate}, {"t-sent", 0x400000, kDate}}, true)},
        fake.Actions());
    EXPECT_TRUE(fake.deleted.empty());
    EXPECT_EQ(Paths(out.backedUp, 1), std::vector<std::string>{"m"});
    EXPECT_EQ(Paths(out.backedUp, 1030), std::vector<std::string>{"t-mail"});
}

} // namespace

// Without backupRoot nothing is copied. fake keeps its records across both calls, so copied holds
// only the second call's "m"; with syncFails set the copy is made but the mail is not deleted.
TEST(StartupCleanupTest, NoBackupWithoutABackupFolderAndNoDeletionWithoutASync) {
    Fake fake;
    fake.ageDays = {{"m", 40}};
    transport::CleanupSettings settings;
    settings.now = kNow;
    settings.backupDays = 30;
    settings.backupShown = true;
    settings.deleteAfterBackup = true;
    auto out =
        transport::AutoDeleteTrashAndJunk(settings, {}, {}, {List(1, {{"m", 0, kDate}})}, fake.Actions());
    EXPECT_TRUE(fake.copied.empty());
    EXPECT_TRUE(out.removed.empty());

    settings.backupRoot = "/backup";
    fake.syncFails = true;
    out = transport::AutoDeleteTrashAndJunk(settings, {}, {}, {List(1, {{"m", 0, kDate}})}, fake.Actions());
    EXPECT_EQ(fake.copied, std::vector<std::string>{"m"});
    EXPECT_TRUE(fake.deleted.empty());
    EXPECT_TRUE(out.removed.empty());
}
