/*
 * Runs the mail list rebuild end to end on a temporary data folder. A fixture writes mail files
 * under an account's receive folder, the trash and spam folders, a registered outside folder and a
 * backup tree. It then builds the folder table, runs RebuildMailLists and keeps, for each list id
 * handed to onListRebuilt, the file names of that pane's rows. The cases cover second copies set
 * aside, the digits written into file names, trash and junk gathering, hidden send records turned
 * into trash rows, cancelling and progress reports, backup months, partial runs, sort direction
 * options and own-address marks. The last tests call LoadFolderMailFiles on a single folder
 * directly and check the caption texts.
 */
#include "store/ListRebuild.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "common/DataFolder.h"
#include "platform/FileAttributes.h"
#include "store/BackupTreeScan.h"
#include "store/FolderTable.h"
#include "store/ListIds.h"
#include "store/ListRebuildLoad.h"
#include "store/ListRebuildTexts.h"
#include "store/RowFiles.h"
#include "store/SendItemRebuild.h"
#include "store/StartLists.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using store::ListPane;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// The smallest mail the tests need, with CRLF line ends. Two calls with one subject give
// byte-equal files, which is what makes a pair count as copies.
std::string Mail(const std::string& subject) {
    return "From: a@example.jp\r\nSubject: " + subject + "\r\n\r\nbody\r\n";
}
std::string HtmlMail(const std::string& subject) {
    return "From: a@example.jp\r\nSubject: " + subject +
           "\r\nMIME-Version: 1.0\r\nContent-Type: text/html; "
           "charset=us-ascii\r\n\r\n<html><body>hi</body></html>\r\n";
}
// A text part plus a base64 PDF attachment. Only the upgrade run reads it far enough to set the
// eighth digit (…00000001); outside it, the digits the name already has are kept.
std::string MixedMail(const std::string& subject) {
    return "From: a@example.jp\r\nSubject: " + subject +
           "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
           "--b\r\nContent-Type: text/plain\r\n\r\ntext\r\n"
           "--b\r\nContent-Type: application/pdf; name=\"a.pdf\"\r\nContent-Transfer-Encoding: base64\r\n"
           "Content-Disposition: attachment; filename=\"a.pdf\"\r\n\r\nJVBERi0xLjQK\r\n--b--\r\n";
}

// A data folder with account "acct" and a registered outside folder; the rebuilt lists are
// collected as the main window would swap them in.
class ListRebuildTest : public ::testing::Test {
protected:
    ListRebuildTest() {
        m_accounts[0].identName = "acct";
        fs::create_directories(recv());
        // Folder.txt names the outside folder's path after the '|', so the folder table built
        // later gives it a list of its own.
        WriteFile(m_dir / "data/Folder.txt", "0 0 0 0 0 0 0 0 |" + outside().string() + "\r\n");
        fs::create_directories(outside());
        m_lists.paths().dataFolder = m_dir / "data";
        m_lists.paths().mailRoot = mailRoot();
        // The backup folder is set here but created only by the test that writes a backup tree.
        m_lists.paths().backupFolder = (m_dir / "backup").string();
    }

    fs::path mailRoot() const { return m_dir / "data/Mail"; }
    fs::path recv() const { return mailRoot() / common::kRecvFolder / "acct"; }
    fs::path dust() const { return mailRoot() / common::kDustFolder; }
    fs::path outside() const { return m_dir / "outside/box"; }

    // The list panes and the folder table are set up again on every call, and FolderId reads that
    // table, so this must run before any FolderId call.
    void BuildTable() {
        store::InitListPanes(m_lists, m_catalogue);
        store::FolderRebuildInput input;
        input.dataFolder = m_dir / "data";
        input.mailRoot = mailRoot();
        input.catalogue = &m_catalogue;
        store::OutsideFolderSlots registered;
        store::RebuildFolderTable(m_lists.folders(), m_accounts, input, registered);
    }

    // Clears what an earlier call collected and replaces the onListRebuilt hook, so a test that
    // sets its own hook calls BuildTable and RebuildMailLists directly. A second pane for the same
    // id overwrites the first.
    store::RebuildResult Rebuild(store::RebuildRequest request = {}) {
        BuildTable();
        m_rebuilt.clear();
        m_hooks.onListRebuilt = [this](int listId, std::unique_ptr<ListPane> pane) {
            m_rebuilt[listId] = FilesOf(*pane);
        };
        return store::RebuildMailLists(m_lists, m_accounts, request, m_hooks);
    }

    // Names come through GetListRowFilePath, so they are the names on disk after the rebuild,
    // renamed files included.
    std::set<std::string> FilesOf(const ListPane& pane) const {
        std::set<std::string> names;
        for (int row = 0; row < pane.rows.Count(); ++row)
            names.insert(fs::path(store::GetListRowFilePath(m_lists, m_accounts, pane, row)).filename());
        return names;
    }
    // Looks the folder up by path in the table BuildTable filled.
    int FolderId(const fs::path& path) { return m_lists.folders().FindFolderByPath(path.string())->listId; }

    TempDir m_dir;
    common::DisplayItemCatalogue m_catalogue;
    common::AccountTable m_accounts;
    store::ListSet m_lists;
    store::RebuildHooks m_hooks;
    std::map<int, std::set<std::string>> m_rebuilt;
};

TEST_F(ListRebuildTest, AByteEqualSecondCopyGoesToTheTrashMirrorAndDifferentMailsWithOneBaseStay) {
    // MailFileBase gives uid1 for both uid101_… and uid102_…, and their bytes match, so they are
    // copies. uid201 and uid202 share uid2 but differ in subject, so both stay, which leaves three
    // rows.
    WriteFile(recv() / "uid101_00000000.eml", Mail("same"));
    WriteFile(recv() / "uid102_10000000.eml", Mail("same"));
    WriteFile(recv() / "uid201_00000000.eml", Mail("one"));
    WriteFile(recv() / "uid202_00000000.eml", Mail("another"));
    WriteFile(outside() / "o01_00000000.eml", Mail("out"));
    WriteFile(outside() / "o02_00000000.eml", Mail("out"));

    store::RebuildResult result = Rebuild();

    ASSERT_FALSE(result.cancelled);
    const std::set<std::string> folder = m_rebuilt.at(FolderId(recv()));
    EXPECT_EQ(folder.size(), 3u);
    EXPECT_TRUE(folder.contains("uid201_00000000.eml") && folder.contains("uid202_00000000.eml"));
    // duplicates holds the receive folder's copy first and the outside folder's second; the first
    // names the file now in Dust/acct.
    ASSERT_EQ(result.duplicates.size(), 2u);
    const std::string moved = fs::path(result.duplicates[0]).filename();
    EXPECT_FALSE(folder.contains(moved));
    EXPECT_TRUE(fs::exists(dust() / "acct" / moved)) << "set aside, never deleted";
    EXPECT_TRUE(m_rebuilt.at(store::kTrashListId).contains(moved));
    // The outside folder's copy stays where it is, hidden: the trash lists it from there.
    const std::string hidden = fs::path(result.duplicates[1]).filename();
    EXPECT_TRUE(platform::IsFileHidden(outside() / hidden));
    EXPECT_EQ(m_rebuilt.at(FolderId(outside())).size(), 1u);
    EXPECT_TRUE(m_rebuilt.at(store::kTrashListId).contains(hidden));
}

TEST_F(ListRebuildTest, NamesGetStateDigitsAndTheHtmlAndAttachmentDigitsFollowTheMail) {
    // A name without digits gains a two-digit counter and _00000000. An HTML mail then has its
    // seventh digit set, even on a name that already had digits. The multipart mail and
    // read01_10300000 keep the digits they came with.
    struct Case {
        const char* name;
        std::string bytes;
        const char* expected;
    } cases[] = {
        {"plain.eml", Mail("p"), "plain00_00000000.eml"},
        {"page.eml", HtmlMail("h"), "page00_00000010.eml"},
        {"taken.eml", Mail("t1"), "taken01_00000000.eml"}, // "taken00_..." is another mail's name
        {"html01_00000000.eml", HtmlMail("h2"), "html01_00000010.eml"},
        // A multipart header alone tells nothing: its digits are trusted outside the upgrade run.
        {"mix01_00000001.eml", MixedMail("m"), "mix01_00000001.eml"},
        {"read01_10300000.eml", Mail("r"), "read01_10300000.eml"},
    };
    // Written before the cases so that the first name taken.eml would get is already in use,
    // pushing it to counter 01.
    WriteFile(recv() / "taken00_00000000.eml", Mail("already there"));
    for (const Case& c : cases)
        WriteFile(recv() / c.name, c.bytes);

    store::RebuildResult result = Rebuild();

    const std::set<std::string>& folder = m_rebuilt.at(FolderId(recv()));
    for (const Case& c : cases) {
        EXPECT_TRUE(folder.contains(c.expected)) << c.name;
        EXPECT_TRUE(fs::exists(recv() / c.expected)) << c.name;
    }
    // One more than the cases, for taken00_00000000.eml itself.
    EXPECT_EQ(folder.size(), std::size(cases) + 1);
}

TEST_F(ListRebuildTest, TheUpgradeRunRewritesDigitsSevenAndEightFromTheWholeMail) {
    // In the upgrade run the whole mail is read. mix01 has an attachment, so its eighth digit
    // becomes 1; text01 is plain text, so both of its set digits are cleared.
    WriteFile(recv() / "mix01_00000000.eml", MixedMail("m"));
    WriteFile(recv() / "text01_00000011.eml", Mail("t"));
    store::RebuildRequest request;
    request.upgradeRun = true;
    Rebuild(request);
    EXPECT_EQ(m_rebuilt.at(FolderId(recv())),
              (std::set<std::string>{"mix01_00000001.eml", "text01_00000000.eml"}));
}

TEST_F(ListRebuildTest, DustAndSpamFoldersOfNoFolderAreListedAndKept) {
    // "gone" is no account and has no folder in the table, yet its trash files, one of them a
    // folder deeper, and its junk file are listed and left where they are.
    WriteFile(dust() / "acct/d01_00000000.eml", Mail("trash"));
    WriteFile(dust() / "gone/g01_00000000.eml", Mail("trash of a removed account"));
    WriteFile(dust() / "gone/sub/s01_00000000.eml", Mail("deeper"));
    WriteFile(mailRoot() / common::kSpamFolder / "acct/j01_00000000.eml", Mail("junk"));
    WriteFile(mailRoot() / common::kSpamFolder / "gone/j02_00000000.eml", Mail("junk of a removed account"));

    Rebuild();

    EXPECT_EQ(m_rebuilt.at(store::kTrashListId),
              (std::set<std::string>{"d01_00000000.eml", "g01_00000000.eml", "s01_00000000.eml"}));
    EXPECT_EQ(m_rebuilt.at(store::kJunkListId),
              (std::set<std::string>{"j01_00000000.eml", "j02_00000000.eml"}));
    EXPECT_TRUE(fs::exists(dust() / "gone/sub/s01_00000000.eml"));
    EXPECT_TRUE(fs::exists(mailRoot() / common::kSpamFolder / "gone/j02_00000000.eml"));
}

TEST_F(ListRebuildTest, HiddenItemsBecomeTrashRowsThroughTheHook) {
    WriteFile(mailRoot() / common::kYsndFolder / "N123.txt", "record");
    WriteFile(mailRoot() / common::kYsndFolder / "N124.txt", "a listed draft");
    ASSERT_TRUE(platform::SetFileHidden(mailRoot() / common::kYsndFolder / "N123.txt", false));
    // Only N123.txt is hidden, and the hook is asked once, for it alone, with the drafts list id.
    std::vector<std::pair<std::string, int>> asked;
    m_hooks.hiddenItemRow = [&](const fs::path& file, int listId,
                                const ListPane&) -> std::optional<store::ListRow> {
        asked.emplace_back(file.filename(), listId);
        return store::ListRow{};
    };
    Rebuild();
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, int>>{{"N123.txt", store::kDraftsListId}}));
}

TEST_F(ListRebuildTest, DeletedRecordsOfTheItemListsComeBackAsTrashRowsWithTheirOrigin) {
    // Each record is written into one of three send folders and then hidden. AddSendItemHooks
    // makes the rebuild list them in the trash, and each row's flag cell carries a value that
    // differs by the folder the record came from.
    store::SendItemFileEnv env;
    env.mailRoot = mailRoot();
    struct Case {
        const char* folder;
        const char* name;
        const char* flag;
    };
    const Case cases[] = {{common::kYsndFolder, "N0001.txt", "65536"},
                          {common::kSendFolder, "S0001.txt", "4194304"},
                          {common::kResvFolder, "A0001.txt", "131072"}};
    for (const Case& c : cases) {
        const fs::path record = mailRoot() / c.folder / c.name;
        fs::create_directories(record.parent_path());
        common::SendItemRecord item;
        item.subject = std::string("deleted ") + c.name;
        item.to = "someone@example.jp";
        ASSERT_TRUE(store::WriteSendItemRecord(record.string(), record.string(), item,
                                               store::SendItemListIdOfPath(record), env));
        ASSERT_TRUE(platform::SetFileHidden(record, false));
    }
    store::AddSendItemHooks(m_hooks, env);
    std::map<std::string, std::string> flagOf;
    // Called directly rather than through Rebuild, which would replace the onListRebuilt hook set
    // just below.
    BuildTable();
    m_hooks.onListRebuilt = [&](int listId, std::unique_ptr<ListPane> pane) {
        if (listId != store::kTrashListId)
            return;
        for (int row = 0; row < pane->rows.Count(); ++row)
            flagOf[fs::path(store::GetListRowFilePath(m_lists, m_accounts, *pane, row)).filename()] =
                pane->rows.Cell(row, pane->columns.flagColumn);
    };
    store::RebuildMailLists(m_lists, m_accounts, {}, m_hooks);
    for (const Case& c : cases)
        EXPECT_EQ(flagOf[c.name], c.flag) << c.name;
}

TEST_F(ListRebuildTest, ACancelInTheTrashPassKeepsTheFoldersRebuiltBeforeAndTouchesNoLaterList) {
    WriteFile(recv() / "a01_00000000.eml", Mail("a"));
    WriteFile(dust() / "acct/d01_00000000.eml", Mail("trash"));
    std::atomic<bool> cancel{false};
    std::vector<store::RebuildProgress> reports;
    // The cancel flag is set from inside the progress hook as soon as the trash pass reports its
    // text. The folder lists are already handed over by then, while trash and junk never are.
    m_hooks.onProgress = [&](const store::RebuildProgress& progress) {
        reports.push_back(progress);
        if (progress.text == store::kRebuildTrashText)
            cancel = true;
    };
    store::RebuildRequest request;
    request.cancel = &cancel;

    store::RebuildResult result = Rebuild(request);

    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(m_rebuilt.contains(FolderId(recv())));
    EXPECT_TRUE(m_rebuilt.contains(FolderId(outside())));
    EXPECT_FALSE(m_rebuilt.contains(store::kTrashListId));
    EXPECT_FALSE(m_rebuilt.contains(store::kJunkListId));
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front().text, store::RebuildFolderText("acct"));
    // Percent never goes down, and two reports in a row never share both text and percent.
    for (std::size_t i = 1; i < reports.size(); ++i) {
        EXPECT_GE(reports[i].percent, reports[i - 1].percent);
        EXPECT_FALSE(reports[i].text == reports[i - 1].text && reports[i].percent == reports[i - 1].percent)
            << "a report only for a change";
    }
}

TEST_F(ListRebuildTest, ProgressCountsEveryFileAndEndsAtOneHundred) {
    WriteFile(recv() / "a01_00000000.eml", Mail("a"));
    WriteFile(recv() / "b01_00000000.eml", Mail("b"));
    WriteFile(dust() / "acct/d01_00000000.eml", Mail("trash"));
    int last = -1;
    m_hooks.onProgress = [&](const store::RebuildProgress& progress) { last = progress.percent; };
    store::RebuildResult result = Rebuild();
    // Three is the two receive files plus the trash file; the outside folder is empty and adds
    // nothing.
    EXPECT_EQ(result.total, 3);
    EXPECT_EQ(result.handled, 3);
    EXPECT_EQ(last, 100);

    TempDir empty; // an empty store still counts one
    // A separate ListSet with only a mail root set and no folder table, run with empty hooks, so
    // no progress or list callback is made.
    store::ListSet lists;
    lists.paths().mailRoot = empty.path();
    EXPECT_EQ(store::RebuildMailLists(lists, m_accounts, {}, {}).total, 1);
}

TEST_F(ListRebuildTest, EachReportNamesTheFolderAndTheFileItHasReached) {
    WriteFile(recv() / "a01_00000000.eml", Mail("a"));
    WriteFile(recv() / "b01_00000000.eml", Mail("b"));
    WriteFile(dust() / "acct/d01_00000000.eml", Mail("trash"));
    std::vector<std::string> fileTexts;
    // Only reports from the acct pass and the trash pass are collected; reports from other passes,
    // such as the outside folder's, are dropped.
    m_hooks.onProgress = [&](const store::RebuildProgress& progress) {
        if (progress.text == store::kRebuildTrashText || progress.text == store::RebuildFolderText("acct"))
            fileTexts.push_back(progress.fileText);
    };
    Rebuild();
    EXPECT_EQ(fileTexts, (std::vector<std::string>{"", "acct(1/2) を処理中...", "acct(2/2) を処理中...", "",
                                                   "ごみ箱(1/1) を処理中..."}))
        << "a pass starts with no file; each file read is counted within its own folder";
}

TEST_F(ListRebuildTest, ABackupMonthWithTheUpgradeMarkerIsReadInTheUpgradeStateAndLosesTheMarker) {
    const fs::path month = m_dir / "backup/2024年/03月";
    WriteFile(month / "b01_00000011.eml", Mail("text only"));
    WriteFile(month / store::kVersionUpMarkerName, "");
    const fs::path otherMonth = m_dir / "backup/2024年/04月";
    WriteFile(otherMonth / "c01_00000000.eml", Mail("april"));
    std::map<std::string, std::set<std::string>> months;
    std::map<std::string, std::string> shownMonth;
    m_hooks.onBackupMonthRebuilt = [&](const fs::path& folder, std::unique_ptr<ListPane> pane) {
        months[folder.filename()] = FilesOf(*pane);
        shownMonth[folder.filename()] = pane->backupSubfolder;
    };
    // Asks for the backup list at year scope under 2024年, so both month folders are read and sent
    // to onBackupMonthRebuilt, and the main lists are left alone. March holds the marker, so
    // b01_00000011 is read as in the upgrade run and, being text only, becomes b01_00000000.
    // April's name is unchanged.
    store::RebuildRequest request;
    request.listId = store::kBackupListId;
    request.backupScope = store::BackupScope::kYear;
    request.backupPath = m_dir / "backup/2024年";

    Rebuild(request);

    EXPECT_EQ(months["03月"], std::set<std::string>{"b01_00000000.eml"});
    EXPECT_EQ(months["04月"], std::set<std::string>{"c01_00000000.eml"});
    EXPECT_FALSE(fs::exists(month / store::kVersionUpMarkerName));
    EXPECT_TRUE(m_rebuilt.empty()) << "only the backup was asked for";
    EXPECT_EQ(shownMonth["04月"], otherMonth.string()) << "the month's whole path, where its list file goes";
}

TEST_F(ListRebuildTest, ASetOfListsIsRebuiltInOneRunAndNoOtherList) {
    // The folder of "other" holds b01 but is not in listIds, so it is neither rebuilt nor counted.
    const fs::path other = mailRoot() / common::kRecvFolder / "other";
    WriteFile(recv() / "a01_00000000.eml", Mail("a"));
    WriteFile(other / "b01_00000000.eml", Mail("b"));
    WriteFile(dust() / "acct/c01_00000000.eml", Mail("c"));
    // Called directly so that the hook set below is not replaced, as Rebuild would replace it.
    BuildTable();
    store::RebuildRequest request;
    request.listIds = {FolderId(recv()), store::kTrashListId};
    m_hooks.onListRebuilt = [this](int listId, std::unique_ptr<ListPane> pane) {
        m_rebuilt[listId] = FilesOf(*pane);
    };

    store::RebuildResult result = store::RebuildMailLists(m_lists, m_accounts, request, m_hooks);

    EXPECT_EQ(result.rebuiltLists, (std::vector<int>{FolderId(recv()), store::kTrashListId}));
    EXPECT_EQ(m_rebuilt[FolderId(recv())], std::set<std::string>{"a01_00000000.eml"});
    EXPECT_EQ(m_rebuilt[store::kTrashListId], std::set<std::string>{"c01_00000000.eml"});
    EXPECT_EQ(result.total, 2) << "only the files of the asked lists are counted";
}

// A folder sorted by its sent date, or by its subject, under the date options: the direction the
// rebuilt list gets (and carries into the shown pane) and the order of its rows.
TEST_F(ListRebuildTest, TheDateOptionsForceTheDirectionOfAListSortedBySentDate) {
    WriteFile(recv() / "a01_00000000.eml",
              "From: a@example.jp\r\nSubject: older\r\nDate: Mon, 01 Jan 2024 10:00:00 +0900\r\n\r\nx\r\n");
    WriteFile(recv() / "b01_00000000.eml",
              "From: a@example.jp\r\nSubject: newer\r\nDate: Wed, 01 Jan 2025 10:00:00 +0900\r\n\r\nx\r\n");
    struct Case {
        const char* name;
        uint32_t options;
        bool bySentDate;
        int startDirection;
        int direction;
    };
    // Only a sort by sent date is forced. 0x1000 gives direction 0 and 0x2000 gives 1. 0x3000
    // carries both, and 0x2000 wins; with neither, the start direction stays.
    const Case cases[] = {
        {"no option keeps ascending", 0, true, 1, 1},
        {"no option keeps descending", 0, true, 0, 0},
        {"0x1000: newest first", 0x1000, true, 1, 0},
        {"0x2000: oldest first", 0x2000, true, 0, 1},
        {"both: 0x2000 wins", 0x3000, true, 0, 1},
        {"not by sent date: 0x1000 does nothing", 0x1000, false, 1, 1},
        {"not by sent date: 0x2000 does nothing", 0x2000, false, 0, 0},
    };
    for (const Case& c : cases) {
        // The table and panes are set up again for each case, so each sort setting starts on fresh
        // panes.
        BuildTable();
        ListPane& folder = *m_lists.FindFolderList(FolderId(recv()));
        const store::MailDatum key = c.bySentDate ? store::MailDatum::kSentDate : store::MailDatum::kSubject;
        folder.settings.sortColumn = store::MailColumnOf(folder.columns, key);
        folder.settings.sortDirection = c.startDirection;
        store::RebuildRequest request;
        request.listId = folder.listId;
        request.optionsWord = c.options;
        std::unique_ptr<ListPane> rebuilt;
        m_hooks.onListRebuilt = [&](int, std::unique_ptr<ListPane> pane) { rebuilt = std::move(pane); };
        store::RebuildMailLists(m_lists, m_accounts, request, m_hooks);
        ASSERT_TRUE(rebuilt) << c.name;
        // The checks read the folder pane, not the rebuilt one, so they show what AdoptRebuiltRows
        // carries over.
        store::AdoptRebuiltRows(folder, *rebuilt);
        EXPECT_EQ(folder.settings.sortDirection, c.direction) << c.name;
        if (c.bySentDate) {
            const int subject = store::MailColumnOf(folder.columns, store::MailDatum::kSubject);
            // Direction 1 puts the 2024 mail in row 0; direction 0 puts the 2025 mail there.
            EXPECT_EQ(folder.rows.Cell(0, subject), c.direction ? "older" : "newer") << c.name;
        }
    }
}

TEST_F(ListRebuildTest, MailsToTheAccountsOwnAddressAreMarkedWhenTheAccountAsksForIt) {
    m_accounts[0].senderAddress = "me@example.jp";
    // The To address differs from the account's only in letter case and still counts as a match.
    WriteFile(recv() / "to01_00000000.eml",
              "From: a@example.jp\r\nTo: ME@example.jp\r\nSubject: s\r\n\r\nb\r\n");
    WriteFile(recv() / "cc01_00000000.eml",
              "From: a@example.jp\r\nTo: x@example.jp\r\nCc: me@example.jp\r\nSubject: s\r\n\r\nb\r\n");
    std::map<std::string, uint32_t> flags;
    auto rebuild = [&] {
        BuildTable();
        flags.clear();
        m_hooks.onListRebuilt = [&](int listId, std::unique_ptr<ListPane> pane) {
            if (listId != FolderId(recv()))
                return;
            for (int row = 0; row < pane->rows.Count(); ++row)
                flags[fs::path(store::GetListRowFilePath(m_lists, m_accounts, *pane, row)).filename()] =
                    static_cast<uint32_t>(
                        std::stoul(std::string(pane->rows.Cell(row, pane->columns.flagColumn))));
        };
        store::RebuildMailLists(m_lists, m_accounts, {}, m_hooks);
    };
    rebuild();
    EXPECT_EQ(flags.at("to01_00000000.eml") & 0x6000u, 0u) << "the account does not ask for marks";
    m_accounts[0].options |= common::kAccountMarkOwnAddress;
    rebuild();
    // A match in To sets 0x2000 and a match in Cc sets 0x4000, and neither is set before the
    // account carries kAccountMarkOwnAddress.
    EXPECT_EQ(flags.at("to01_00000000.eml") & 0x6000u, 0x2000u);
    EXPECT_EQ(flags.at("cc01_00000000.eml") & 0x6000u, 0x4000u);
}

TEST(ListRebuildTexts, CaptionsByModeAndUpgrade) {
    // The first argument picks the caption by mode, and true for upgrade gives its own caption
    // with mode 0.
    EXPECT_EQ(store::RebuildCaption(0, true), "バージョンアップ後のメールリストの再構築中");
    EXPECT_EQ(store::RebuildCaption(2, false), "前回正常終了しなかったためメールリストの再構築中");
    EXPECT_EQ(store::RebuildCaption(1, false), "実行環境変更のためメールリストの再構築中");
    EXPECT_EQ(store::RebuildCaption(0, false), "メールリストの再構築中");
    // The month is padded to two digits and put after the year on a second line, following CRLF.
    EXPECT_EQ(store::RebuildBackupYearMonthText("2024年", 3), "バックアップを読み込み中..\r\n2024年 03月");
}

TEST(MailFileBase, TheReceivedIdPartOfAName) {
    // Two characters before the last '_' are dropped when eight digits follow it: uid1234501 gives
    // uid12345 and a_b01 gives a_b. plain.eml gives its stem, and x_00000000 has no two characters
    // to drop, so it keeps the whole stem.
    const std::pair<const char*, const char*> cases[] = {
        {"uid1234501_00000000.eml", "uid12345"},
        {"a_b01_10000000.eml", "a_b"},
        {"plain.eml", "plain"},
        {"x_00000000.eml", "x_00000000"},
    };
    for (const auto& [name, base] : cases)
        EXPECT_EQ(store::MailFileBase(name), base) << name;
}

} // namespace

namespace {

TEST(LoadFolderMailFiles, LeavesOutEmptyFilesAndPathsOfTwoHundredSixtyCharactersAndLeavesThemOnDisk) {
    TempDir dir;
    const fs::path folder = dir / "box";
    // room is how many characters a file name may take after the folder and its separator. The
    // suffix 01_00000000.eml is 15 characters, so room - 15 x's reach kMaxMailPathChars exactly
    // and one fewer fits.
    const std::size_t room = store::kMaxMailPathChars - (folder / "").string().size();
    const std::string longName = std::string(room - 15, 'x') + "01_00000000.eml"; // just 260
    const std::string fitting = std::string(room - 16, 'y') + "01_00000000.eml";  // 259
    WriteFile(folder / longName, Mail("long"));
    WriteFile(folder / fitting, Mail("fits"));
    WriteFile(folder / "empty01_00000000.eml", "");
    store::ListPane pane;
    common::DisplayItemCatalogue catalogue;
    pane.InitForList(store::kFirstFolderListId, catalogue);

    store::FolderLoadResult result = store::LoadFolderMailFiles(folder, pane, {});

    EXPECT_TRUE(result.done);
    EXPECT_EQ(result.added, 1);
    EXPECT_EQ(result.skipped.size(), 2u);
    EXPECT_TRUE(fs::exists(folder / longName) && fs::exists(folder / "empty01_00000000.eml"));
}

// Which files count as second copies: one received-id base (MailFileBase) and the same bytes.
// Names that another program or a copied folder gives lack the counter before "_", so their
// base takes the last two characters of the id instead.
TEST(LoadFolderMailFiles, SecondCopiesShareTheirBaseAndTheirBytes) {
    struct File {
        const char* name;
        const char* subject;
    };
    struct Case {
        const char* what;
        std::vector<File> files;
        std::multiset<std::string> kept; // the subjects of the files left listed
    };
    // With no counter, two characters come off the id: fx000001 and fx000002 both give fx0000,
    // while fx000101 gives fx0001. Two-character ids ab and cd both lose their whole id and so
    // share a base, but one-character ids cannot lose two and stay apart. plain.eml first gets
    // digits and then shares the base plain with plain01_00000000.eml.
    const Case cases[] = {
        {"copies of one id",
         {{"uid01_00000000.eml", "a"}, {"uid02_10000000.eml", "a"}, {"uid03_00000000.eml", "a"}},
         {"a"}},
        {"one id, one size, other bytes",
         {{"uid01_00000000.eml", "aa"}, {"uid02_00000000.eml", "ab"}},
         {"aa", "ab"}},
        {"one id, other sizes", {{"uid01_00000000.eml", "a"}, {"uid02_00000000.eml", "abc"}}, {"a", "abc"}},
        {"two pairs under one id",
         {{"uid01_00000000.eml", "a"},
          {"uid02_00000000.eml", "b"},
          {"uid03_00000000.eml", "a"},
          {"uid04_00000000.eml", "b"}},
         {"a", "b"}},
        {"other ids", {{"uid01_00000000.eml", "a"}, {"vid01_00000000.eml", "a"}}, {"a", "a"}},
        {"ids apart in case", {{"uid01_00000000.eml", "a"}, {"UID01_00000000.eml", "a"}}, {"a", "a"}},
        {"a name without digits gets them first", {{"plain.eml", "a"}, {"plain01_00000000.eml", "a"}}, {"a"}},
        {"no counter, ids alike but for two characters",
         {{"fx000001_00000000.eml", "a"}, {"fx000002_10000000.eml", "a"}},
         {"a"}},
        {"no counter, other bytes",
         {{"fx000001_00000000.eml", "a"}, {"fx000002_00000000.eml", "b"}},
         {"a", "b"}},
        {"no counter, ids apart before their last two characters",
         {{"fx000001_00000000.eml", "a"}, {"fx000101_00000000.eml", "a"}},
         {"a", "a"}},
        {"no counter, two-character ids", {{"ab_00000000.eml", "a"}, {"cd_00000000.eml", "a"}}, {"a"}},
        {"no counter, one-character ids", {{"a_00000000.eml", "a"}, {"b_00000000.eml", "a"}}, {"a", "a"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const fs::path folder = dir / "box";
        for (const File& file : c.files)
            WriteFile(folder / file.name, Mail(file.subject));
        store::ListPane pane;
        common::DisplayItemCatalogue catalogue;
        pane.InitForList(store::kFirstFolderListId, catalogue);
        store::FolderLoadOptions options;
        // Each second copy is moved to "aside", outside box, so the files left in box are exactly
        // the kept ones.
        options.duplicates = store::DuplicateAction::kMoveToFolder;
        options.duplicateFolder = dir / "aside";

        store::FolderLoadResult result = store::LoadFolderMailFiles(folder, pane, options);

        ASSERT_TRUE(result.done) << c.what;
        std::multiset<std::string> kept, expected;
        // Contents are compared rather than names, so the check does not depend on which copy of a
        // pair stays or on any renaming.
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            kept.insert(testsupport::ReadFile(entry.path()));
        for (const std::string& subject : c.kept)
            expected.insert(Mail(subject));
        EXPECT_EQ(kept, expected) << c.what;
        EXPECT_EQ(pane.rows.Count(), static_cast<int>(c.kept.size())) << c.what;
        EXPECT_EQ(result.duplicates.size(), c.files.size() - c.kept.size()) << c.what;
    }
}

} // namespace
