// `velm-tool other-tree` over a store of ".eml" folders as the user's former mail program left it
// (written here with python3's email package): the rows the folder tree shows and their counts,
// and when the lists cached of those folders are dropped so that they are read again.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "integration/VelmToolRun.h"
#include "platform/ProgramPath.h"
#include "support/DataFolderBuilder.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

// Writes `count` mails into each folder given as "path:count"; "path:0" makes an empty folder.
constexpr const char* kMakeStore = R"(
import email.message, email.policy, os, sys
root = sys.argv[1]
for entry in sys.argv[2:]:
    folder, count = entry.rsplit(':', 1)
    os.makedirs(os.path.join(root, folder), exist_ok=True)
    for n in range(int(count)):
        mail = email.message.EmailMessage(policy=email.policy.SMTP)
        mail['From'] = 'Jürgen Müller <juergen@example.de>'
        mail['To'] = 'hanako@example.jp'
        mail['Subject'] = '請求書 %d 📄' % n
        mail.set_content('本文です。\n')
        with open(os.path.join(root, folder, 'mail%02d.eml' % n), 'wb') as out:
            out.write(mail.as_bytes())
)";

// Each test gets a fresh temporary folder: SetUp writes the store with python3 and a data folder
// whose settings point at it and name this computer, and each test then runs other-tree on the
// data folder.
class VelmToolOtherTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path script = m_dir / "make_store.py";
        WriteFile(script, kMakeStore);
        // The layout covers a three-deep Projects branch, two empty folders (Archive, Zeta) and
        // two junk folders, "Junk E-mail" and "迷惑メールトレイ", which the expected tree leaves out.
        const ProcessRun made =
            RunProcess({"/usr/bin/python3", script.string(), m_store.string(), "Inbox:3", "Sent Items:1",
                        "Junk E-mail:2", "迷惑メールトレイ:1", "Projects:1", "Projects/2024:1",
                        "Projects/2024/Q1:2", "Projects/Archive:0", "Zeta:0"});
        // Without python3 or on a script error the fixture stops here, so no test runs on a
        // half-made store.
        ASSERT_EQ(made.exitCode, 0) << made.err;
        // A mail the old program hid and an empty file are no mails.
        WriteFile(m_store / "Inbox" / ".hidden", "mail02.eml\n");
        // The Inbox now holds mail00 to mail02 and empty.eml, yet the expected tree counts 2: the
        // hidden mail02 and the empty file are not counted.
        WriteFile(m_store / "Inbox" / "empty.eml", "");
        // The settings name this computer, so the cached lists count as made on this machine until
        // the "another machine" case writes another name.
        WriteSettings(platform::GetComputerName());
    }

    // This rewrites the whole settings file through the builder on each call; the cases call it
    // again to put back the computer name.
    void WriteSettings(const std::string& computer) {
        DataFolderBuilder folder(m_data);
        folder.settings.otherMailStoreDir = m_store.string();
        folder.settings.computerName = computer;
        folder.WriteSettings();
    }

    ProcessRun Tree() { return RunVelmTool({"other-tree", m_data.string()}); }

    // Lists cached of two folders and the list settings, made after the store's last change.
    void CacheLists() {
        // Pushing every store folder an hour back makes the cached files written next newer than
        // the store, which is what "nothing changed" needs to keep them.
        const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_store))
            if (entry.is_directory())
                fs::last_write_time(entry.path(), past);
        // The recursive iterator does not yield the root itself, so its time is set on its own.
        fs::last_write_time(m_store, past);
        for (const fs::path& file : CachedFiles())
            WriteFile(file, "cached\n");
    }

    std::vector<fs::path> CachedFiles() const {
        // Two folders' lists and custom.txt; every case expects all three kept or all three
        // dropped together.
        return {Mirror() / "Inbox/list.txt", Mirror() / "Projects/2024/list.txt", Mirror() / "custom.txt"};
    }
    fs::path Mirror() const { return m_data / "Mail/WindowsMail"; }

    TempDir m_dir;
    const fs::path m_store = m_dir / "old machine/Local Folders";
    const fs::path m_data = m_dir / "data";
};

TEST_F(VelmToolOtherTreeTest, ShowsTheStoresFoldersWithTheirCountsAndLeavesOutJunk) {
    const ProcessRun run = Tree();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string store = m_store.string();
    // Each row is depth, shown name, mail count and path, joined by tabs. The root row has an
    // empty count, Inbox and Sent Items are shown under Japanese names, and Q1 at depth 4 sits
    // under 2024 before Archive.
    EXPECT_EQ(run.out, "1\tWindows メール\t\t" + store + "\n" + "2\t受信トレイ\t2\t" + store + "/Inbox\n" +
                           "2\t送信済みアイテム\t1\t" + store + "/Sent Items\n" + "2\tProjects\t1\t" + store +
                           "/Projects\n" + "3\t2024\t1\t" + store + "/Projects/2024\n" + "4\tQ1\t2\t" +
                           store + "/Projects/2024/Q1\n" + "3\tArchive\t0\t" + store + "/Projects/Archive\n" +
                           "2\tZeta\t0\t" + store + "/Zeta\n");
    EXPECT_TRUE(fs::is_directory(Mirror() / "Projects/2024/Q1")) << "each shown folder gets its mirror";
    EXPECT_FALSE(fs::exists(Mirror() / "Junk E-mail"));
}

TEST_F(VelmToolOtherTreeTest, DropsCachedListsThatNoLongerShowTheStore) {
    // A first run before the cases, so each case starts from a data folder other-tree has already
    // set up.
    ASSERT_EQ(Tree().exitCode, 0);
    struct Case {
        const char* name;
        std::function<void()> change;
        bool dropped;
    };
    const Case cases[] = {
        {"nothing changed", [] {}, false},
        {"a mail put into a folder",
         [&] { WriteFile(m_store / "Projects/2024/Q1/new.eml", "Subject: new\r\n\r\nbody\r\n"); }, true},
        {"another machine", [&] { WriteSettings("another-machine"); }, true},
        {"a new version's marker", [&] { WriteFile(Mirror() / "verup", ""); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Put back this computer's name first, since the "another machine" case leaves another
        // name behind for the next case.
        WriteSettings(platform::GetComputerName());
        // The caches are written before the change, so only the change can make them stale.
        CacheLists();
        c.change();
        const ProcessRun run = Tree();
        ASSERT_EQ(run.exitCode, 0) << run.err;
        for (const fs::path& file : CachedFiles()) {
            // When the case drops the caches, each file must be gone; otherwise it must still
            // exist.
            EXPECT_NE(fs::exists(file), c.dropped) << file;
            // Each dropped file is reported on stdout as "dropped", a tab and its path.
            EXPECT_EQ(run.out.find("dropped\t" + file.string() + "\n") != std::string::npos, c.dropped)
                << run.out;
        }
        // The marker is gone after every run, including in cases that never wrote it.
        EXPECT_FALSE(fs::exists(Mirror() / "verup"));
    }
    EXPECT_FALSE(fs::exists(m_store / "verup")) << "the store is only read";
}

TEST_F(VelmToolOtherTreeTest, AStoreOfDbxFilesShowsItsNodeAndAMissingStoreNothing) {
    // An empty Folders.dbx at the store's root is enough for the tree to show a single "Outlook
    // Express" node, with no folder rows under it.
    WriteFile(m_store / "Folders.dbx", "");
    ProcessRun run = Tree();
    EXPECT_EQ(run.out, "1\tOutlook Express\t\t" + m_store.string() + "\n");
    EXPECT_TRUE(fs::is_directory(m_data / "Mail/Outlook Express"));
    // Once the store is gone, other-tree still succeeds and prints nothing.
    fs::remove_all(m_store);
    run = Tree();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
}

} // namespace
