/*
 * Checks that DataFolderLock::Take answers Taken, InUse or Failed as the folder's state requires.
 * One holder per folder, whatever path spelling is used; a new lock can take over once the holder
 * is destroyed or its process is killed, while the lock file stays behind. A missing folder or a
 * link in place of the lock file fails without creating anything elsewhere.
 */
#include "platform/DataFolderLock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

#include "support/TempDir.h"

using platform::DataFolderLock;
using Result = platform::DataFolderLock::Result;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

TEST(DataFolderLockTest, OneHolderAtATimeAndTheNextOneOnceItLetsGo) {
    TempDir data;
    auto first = std::make_unique<DataFolderLock>(data.path());
    ASSERT_EQ(first->Take(), Result::Taken) << first->errorText();
    // Taking again through the same object still answers Taken, not InUse.
    EXPECT_EQ(first->Take(), Result::Taken);
    EXPECT_TRUE(fs::is_regular_file(data / DataFolderLock::kFileName));
    // The same folder however it is spelt.
    fs::create_directory_symlink(data.path(), data / "link");
    for (const fs::path& same : {data.path(), data / "link", data / "Mail/.."}) {
        // Created before each try so that "Mail/.." names an existing folder that leads back to
        // the data folder.
        fs::create_directories(data / "Mail");
        DataFolderLock other(same);
        EXPECT_EQ(other.Take(), Result::InUse) << same;
        EXPECT_FALSE(other.errorText().empty());
    }
    first.reset();
    // The file stays: a lock file left behind keeps no one out.
    EXPECT_TRUE(fs::exists(data / DataFolderLock::kFileName));
    DataFolderLock next(data.path());
    EXPECT_EQ(next.Take(), Result::Taken) << next.errorText();
}

TEST(DataFolderLockTest, AHolderThatIsKilledKeepsNoOneOut) {
    TempDir data;
    // The pipe makes the parent wait until the child has taken the lock, so the InUse check cannot
    // run before the child holds it.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DataFolderLock lock(data.path());
        const char taken = lock.Take() == Result::Taken ? 'y' : 'n';
        (void)!::write(ready[1], &taken, 1);
        // The child never returns or runs the lock's destructor; only SIGKILL ends its hold.
        for (;;)
            ::pause();
    }
    char taken = 0;
    ASSERT_EQ(::read(ready[0], &taken, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(taken, 'y');
    EXPECT_EQ(DataFolderLock(data.path()).Take(), Result::InUse);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Taken here shows that the hold ended with the killed process itself, since no cleanup code
    // ran in the child.
    DataFolderLock next(data.path());
    EXPECT_EQ(next.Take(), Result::Taken) << next.errorText();
}

TEST(DataFolderLockTest, NoFolderOrALinkInPlaceOfTheFileFails) {
    TempDir dir;
    DataFolderLock missing(dir / "missing");
    EXPECT_EQ(missing.Take(), Result::Failed);
    EXPECT_FALSE(missing.errorText().empty());

    // A link must not make the lock create or hold a file elsewhere.
    fs::create_directories(dir / "data");
    // A dangling link: its target does not exist, so any file there would have been made by the
    // lock.
    fs::create_symlink(dir / "elsewhere", dir / "data" / DataFolderLock::kFileName);
    DataFolderLock linked(dir / "data");
    EXPECT_EQ(linked.Take(), Result::Failed);
    EXPECT_FALSE(fs::exists(dir / "elsewhere"));
}

} // namespace
