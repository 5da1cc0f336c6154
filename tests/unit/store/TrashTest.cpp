// Deleting and restoring in the store: the trash mirror's paths, moves that never replace a
// file, the trash rows of deleted items, purging a send item, the draft letter switch and the
// queue of mails waiting for deletion on their servers.

#include <gtest/gtest.h>

#include "common/DisplayItems.h"
#include "common/MailRecords.h"
#include "store/DeletionQueue.h"
#include "store/DraftAttributes.h"
#include "store/ListColumns.h"
#include "store/ListIds.h"
#include "store/TrashItemFiles.h"
#include "store/TrashItemRow.h"
#include "store/TrashPaths.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::FileNamesIn;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// TrashPathOf maps a mail under the mail root's Recv folder to the same relative path under Dust,
// and RestorePathOf maps it back. A path outside Recv, Recv itself, and a sibling whose name only
// begins with Recv get no trash path.
TEST(TrashPaths, MirrorBelowDustAndBack) {
    const fs::path root = "/d/Mail";
    struct Case {
        const char* name;
        const char* path;
        const char* trash; // "" none
    } cases[] = {
        {"account folder", "/d/Mail/Recv/Acc/x00_00000000.eml", "/d/Mail/Dust/Acc/x00_00000000.eml"},
        {"sub-folder", "/d/Mail/Recv/Acc/Sub/x00_00000000.eml", "/d/Mail/Dust/Acc/Sub/x00_00000000.eml"},
        {"letter case of the prefix", "/d/Mail/recv/Acc/x.eml", "/d/Mail/Dust/Acc/x.eml"},
        {"outside Recv", "/elsewhere/x.eml", ""},
        {"Recv itself is no mail", "/d/Mail/Recv", ""},
        {"a folder named like Recv", "/d/Mail/Recv2/x.eml", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<fs::path> trash = store::TrashPathOf(c.path, root);
        EXPECT_EQ(trash ? trash->string() : "", c.trash);
        // The lowercase prefix case is left out of the round trip, since the restored path is not
        // expected to give back its spelling.
        if (trash && std::string(c.name) != "letter case of the prefix") {
            EXPECT_EQ(store::RestorePathOf(*trash, root)->string(), c.path);
        }
    }
    // Junk restores to Recv just as the trash does, while a path under Send has no restore path.
    EXPECT_EQ(store::RestorePathOf("/d/Mail/Spam/Acc/j.eml", root)->string(), "/d/Mail/Recv/Acc/j.eml");
    EXPECT_FALSE(store::RestorePathOf("/d/Mail/Send/N0001.txt", root));
}

// For names with a server id, the two characters before the underscore carry the attempt number in
// hexadecimal (26 gives "1a"), so the part before them stays the same. Other names get "(n)"
// before the extension, or at the end when there is none. Attempt 0 is the name unchanged.
TEST(TrashPaths, CandidateNamesKeepTheServerId) {
    EXPECT_EQ(store::CandidateName("UID100_10000000.eml", 0), "UID100_10000000.eml");
    EXPECT_EQ(store::CandidateName("UID100_10000000.eml", 1), "UID101_10000000.eml");
    EXPECT_EQ(store::CandidateName("UID100_10000000.eml", 26), "UID11a_10000000.eml");
    // KeyOf of a renamed name still gives "UID1", so a mail renamed on its way into the trash
    // keeps its deletion queue key.
    EXPECT_EQ(store::DeletionQueue::KeyOf(store::CandidateName("UID100_10000000.eml", 7)), "UID1");
    EXPECT_EQ(store::CandidateName("note.txt", 2), "note(2).txt");
    EXPECT_EQ(store::CandidateName("plain", 1), "plain(1)");
}

TEST(TrashPaths, AMoveTakesAFreeNameAndReplacesNothing) {
    TempDir dir;
    const fs::path source = dir / "Recv/Acc/m00_00000000.eml";
    const fs::path target = dir / "Dust/Acc";
    WriteFile(source, "new");
    WriteFile(target / "m00_00000000.eml", "already there");
    WriteFile(target / "m01_00000000.eml", "also there");

    // Candidates m00 and m01 are taken, so the move lands on m02 and leaves both existing files
    // untouched.
    const std::optional<fs::path> moved = store::MoveFileKeepingOthers(source, target);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->filename(), "m02_00000000.eml");
    EXPECT_FALSE(fs::exists(source));
    EXPECT_EQ(ReadFile(target / "m00_00000000.eml"), "already there");
    EXPECT_EQ(ReadFile(target / "m01_00000000.eml"), "also there");
    EXPECT_EQ(ReadFile(*moved), "new");

    // A missing source gives no path.
    EXPECT_FALSE(store::MoveFileKeepingOthers(dir / "missing.eml", target)) << "a missing file";
    // Moving into a folder that does not exist yet creates the whole chain of folders before the
    // move.
    const std::optional<fs::path> madeFolder = store::MoveFileKeepingOthers(*moved, dir / "Dust/New/Deep");
    ASSERT_TRUE(madeFolder) << "the mirror folder is made when missing";
    EXPECT_EQ(ReadFile(*madeFolder), "new");
}

// The icon comes from the list the item was deleted from and the first letter of its file name.
// The same letter can map differently per list (A gives 13 from Sent, 24 from Pending), and
// address list .vcf entries are told apart by kind.
TEST(TrashItemRows, IconsByOriginAndKindLetter) {
    struct Case {
        int list;
        const char* name;
        int kind;
        int icon;
    } cases[] = {
        {store::kDraftsListId, "N0001.txt", 0, 9},     {store::kDraftsListId, "L0001.txt", 0, 10},
        {store::kSentListId, "N000001.txt", 0, 15},    {store::kSentListId, "R000001.txt", 0, 12},
        {store::kSentListId, "A000001.txt", 0, 13},    {store::kSentListId, "S000001.txt", 0, 16},
        {store::kSentListId, "F000001.txt", 0, 22},    {store::kSentListId, "U000001.txt", 0, 23},
        {store::kSentListId, "T000001.txt", 0, 14},    {store::kPendingListId, "A000001.txt", 0, 24},
        {store::kPendingListId, "N000001.txt", 0, 25}, {store::kPendingListId, "T000001.txt", 0, 24},
        {store::kAddressListId, "g.txt", 0, 7},        {store::kAddressListId, "e.vcf", 1, 6},
        {store::kAddressListId, "e.vcf", 2, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store::TrashItemIcon(c.list, c.name, c.kind), c.icon) << c.list << " " << c.name;
}

TEST(TrashItemRows, RowCarriesTheRecordTheOriginBitAndItsFile) {
    TempDir dir;
    common::DisplayItemCatalogue catalogue;
    store::ListPane trash;
    trash.InitForList(store::kTrashListId, catalogue);
    const fs::path record = dir / "Mail/Resv/N000003.txt";
    WriteFile(record, "0123456789");
    common::SendItemRecord item;
    item.recordPath = record.string();
    item.subject = "held back";
    item.to = "to@example.jp";
    item.date = "10:00 01/02/2024";
    item.mark = 1;
    // The source names the origin list, the sender shown in the row and the mail root; the file
    // cell is made relative to that root.
    store::TrashItemSource source{store::kPendingListId, 0, "me@example.jp", "Me", dir / "Mail"};

    // AddTrashItemRow answers the index of the new row, 0 in an empty pane, and -1 when the record
    // has no file.
    ASSERT_EQ(store::AddTrashItemRow(trash, item, source, true), 0);
    const auto cell = [&](store::MailDatum datum) {
        return std::string(trash.rows.Cell(0, store::MailColumnOf(trash.columns, datum)));
    };
    // The row image matches the Pending "N" icon in the icon table above.
    EXPECT_EQ(trash.rows.Row(0).image, 25);
    EXPECT_EQ(cell(store::MailDatum::kSubject), "held back");
    // The To cell is checked only when the trash columns include it.
    if (store::MailColumnOf(trash.columns, store::MailDatum::kTo) >= 0) {
        EXPECT_EQ(cell(store::MailDatum::kTo), "to@example.jp");
    }
    EXPECT_EQ(cell(store::MailDatum::kFolder), "未送信");
    // The size cell is the record file's size: 10 bytes for "0123456789".
    EXPECT_EQ(cell(store::MailDatum::kSize), "10");
    EXPECT_EQ(cell(store::MailDatum::kMark), "★");
    EXPECT_EQ(cell(store::MailDatum::kFromAddress), "me@example.jp");
    // The file cell is the record path relative to the mail root given in the source.
    EXPECT_EQ(trash.rows.Cell(0, trash.columns.fileColumn), "Resv/N000003.txt");
    EXPECT_EQ(trash.rows.Cell(0, trash.columns.flagColumn), "131072");

    item.recordPath.clear();
    EXPECT_EQ(store::AddTrashItemRow(trash, item, source, false), -1) << "a record without a file name";
}

// PurgeSendItem reads the record's MailFile line and deletes the saved mail only inside the item's
// own folder or beside its record. A received mail the record points at, and a file outside the
// mail root, both survive. The record and the folder named after it go in every case.
TEST(TrashItemFiles, PurgeDeletesTheSavedMailOnlyWhereARecordMayName) {
    TempDir dir;
    const fs::path mail = dir / "Mail";
    store::SendItemFileEnv env;
    env.mailRoot = mail;
    env.dataFolder = dir.path();
    const fs::path outside = dir / "outside.eml";
    WriteFile(outside, "not the program's");
    struct Case {
        const char* name;
        fs::path saved;
        bool deleted;
    } cases[] = {
        {"in the item folder", mail / "Send/R000001/saved.eml", true},
        {"beside the record", mail / "Send/saved.eml", true},
        {"a received mail the item answers", mail / "Recv/main/R0001.eml", false},
        {"outside the store", outside, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass rewrites the record and the item folder, because the previous purge removed
        // them.
        const fs::path record = mail / "Send/R000001.txt";
        // The outside file is written once, before the loop, so the final check sees its original
        // content.
        if (c.saved != outside)
            WriteFile(c.saved, "saved mail");
        WriteFile(record, "Date: 10:00 01/02/2024\r\nMailFile: " + c.saved.string() + "\r\nSubject: s\r\n");
        WriteFile(mail / "Send/R000001/Mail.txt", "body");
        // The read-only body checks that the purge removes files it cannot write.
        fs::permissions(mail / "Send/R000001/Mail.txt", fs::perms::owner_read);
        EXPECT_EQ(store::PurgeSendItem(record, store::kSentListId, env), store::ItemPurge::kDone);
        EXPECT_FALSE(fs::exists(record));
        EXPECT_FALSE(fs::exists(mail / "Send/R000001")) << "the item folder goes, read-only files too";
        EXPECT_EQ(fs::exists(c.saved), !c.deleted);
    }
    EXPECT_EQ(ReadFile(outside), "not the program's");
}

// SwitchedDraftName computes the name with N and L swapped, keeping the number when it is free and
// otherwise taking the next free one; SwitchDraftKeepOnSend does the move. Other letters, and
// names without a number, give no name.
TEST(DraftAttributes, LetterSwitchTakesTheFirstFreeNumber) {
    TempDir dir;
    const fs::path ysnd = dir / "Ysnd";
    struct Case {
        const char* name;
        const char* from;
        std::vector<const char*> taken;
        const char* to; // "" none
    } cases[] = {
        {"N to L", "N0012.txt", {}, "L0012.txt"},
        {"L0012 taken", "N0012.txt", {"L0012.txt"}, "L0013.txt"},
        {"L to N", "L0003.txt", {"N0003.txt", "N0004.txt"}, "N0005.txt"},
        {"another letter", "A0001.txt", {}, ""},
        {"no number", "Nnote.txt", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder, so files left by an earlier case cannot take
        // numbers.
        fs::remove_all(ysnd);
        WriteFile(ysnd / c.from, "record");
        // Beside the record sits its item folder, named by the record's stem, which must follow
        // the record when it moves.
        WriteFile(ysnd / fs::path(c.from).stem() / "Mail.txt", "body");
        for (const char* taken : c.taken)
            WriteFile(ysnd / taken, "other");
        // Both calls must give the same name, so the computing call predicts what the move will
        // do.
        EXPECT_EQ(store::SwitchedDraftName(ysnd / c.from).value_or(fs::path()).filename().string(), c.to);
        const std::optional<fs::path> moved = store::SwitchDraftKeepOnSend(ysnd / c.from);
        EXPECT_EQ(moved.value_or(fs::path()).filename().string(), c.to);
        if (moved) {
            EXPECT_EQ(ReadFile(*moved), "record");
            EXPECT_EQ(ReadFile(ysnd / moved->stem() / "Mail.txt"), "body") << "the item folder follows";
            for (const char* taken : c.taken)
                EXPECT_EQ(ReadFile(ysnd / taken), "other");
        } else {
            // When no switch applies, the record stays where it was.
            EXPECT_TRUE(fs::exists(ysnd / c.from));
        }
    }
}

// Hold moves a trash mail into the queue's hold folder and records its key and account. Take,
// Answered, BeginSession and FinishSession follow a server session. The queue is saved, so a new
// DeletionQueue on the same folder finds it after Load.
TEST(DeletionQueue, HeldMailsGoOnlyAfterTheServerCommitted) {
    TempDir dir;
    const fs::path dust = dir / "Mail/Dust/Acc";
    for (const char* name : {"AAA00_10000000.eml", "BBB00_10000000.eml", "CCC00_10000000.eml"})
        WriteFile(dust / name, name);
    {
        // The block ends the first queue's life, so the second queue below has only what was
        // saved.
        store::DeletionQueue queue(dir.path());
        ASSERT_TRUE(queue.Hold(dust / "AAA00_10000000.eml", 0));
        ASSERT_TRUE(queue.Hold(dust / "BBB00_10000000.eml", 0));
        ASSERT_TRUE(queue.Hold(dust / "CCC00_10000000.eml", 3));
        // A name too short to hold a key is refused.
        EXPECT_FALSE(queue.Hold(dust / "short.eml", 0)) << "no key in the name";
        EXPECT_TRUE(FileNamesIn(dust).empty()) << "held outside the mail store";
    }
    // A new run finds the queue again.
    store::DeletionQueue queue(dir.path());
    queue.Load();
    ASSERT_EQ(queue.Entries().size(), 3u);
    // Accounts lists each account that has held mail once, in ascending order.
    EXPECT_EQ(queue.Accounts(), (std::vector<int>{0, 3}));
    EXPECT_EQ(queue.CountWaiting(0), 2) << "another account's mails do not count";

    // A session whose QUIT failed keeps everything.
    EXPECT_TRUE(queue.Take(0, "AAA"));
    // A key is handed out once per session; a second Take on it fails.
    EXPECT_FALSE(queue.Take(0, "AAA")) << "asked for once a session";
    EXPECT_FALSE(queue.Take(0, "CCC")) << "another account's mail";
    queue.Answered(0, "AAA", true);
    EXPECT_EQ(queue.CountWaiting(0), 1);
    // An uncommitted session keeps every entry and puts the answered mail back in the waiting
    // count, which returns to 2.
    queue.FinishSession(0, false, true);
    EXPECT_EQ(queue.Entries().size(), 3u);
    EXPECT_EQ(queue.CountWaiting(0), 2);

    // Committed: the accepted DELE goes, the refused one stays.
    EXPECT_TRUE(queue.Take(0, "AAA"));
    queue.Answered(0, "AAA", true);
    EXPECT_TRUE(queue.Take(0, "BBB"));
    queue.Answered(0, "BBB", false);
    // A committed session whose listing did not reach its end removes only AAA, whose DELE was
    // accepted. BBB's refusal keeps it, and CCC belongs to account 3.
    queue.FinishSession(0, true, false);
    std::vector<std::string> keys;
    for (const store::QueuedDeletion& entry : queue.Entries())
        keys.push_back(entry.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"BBB", "CCC"}));
    // The held files follow the entries: AAA's file is gone from the hold folder.
    EXPECT_EQ(FileNamesIn(queue.holdFolder()),
              (std::vector<std::string>{"BBB00_10000000.eml", "CCC00_10000000.eml"}));

    // A listing walked to its end without the mail: the server has none, so it goes; a mail held
    // after the session began may have been passed over by the listing, so it stays.
    queue.BeginSession(0);
    WriteFile(dust / "DDD00_10000000.eml", "DDD");
    ASSERT_TRUE(queue.Hold(dust / "DDD00_10000000.eml", 0));
    // BBB was not taken in this session and the listing ended, so it goes. DDD was held after
    // BeginSession and stays, as does CCC of account 3.
    queue.FinishSession(0, true, true);
    keys.clear();
    for (const store::QueuedDeletion& entry : queue.Entries())
        keys.push_back(entry.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"CCC", "DDD"}));
    queue.BeginSession(0);
    // A further session, begun after DDD was held, removes it.
    queue.FinishSession(0, true, true);
    // Drop clears account 3's CCC without a session. Once nothing is held, the hold folder is
    // empty and the queue file is gone.
    queue.Drop(3);
    EXPECT_TRUE(queue.Empty());
    EXPECT_TRUE(FileNamesIn(queue.holdFolder()).empty());
    EXPECT_FALSE(fs::exists(dir / store::kDeletionQueueFileName));
}
