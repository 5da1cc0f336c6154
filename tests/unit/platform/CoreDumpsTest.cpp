#include "platform/CoreDumps.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the call in a forked child, so this test program stays dumpable; the child's exit code is
// what PR_GET_DUMPABLE answered before and after (before * 10 + after), or 99 when the call failed.
int DumpableBeforeAndAfterInAChild() {
    const pid_t child = ::fork();
    if (child == 0) {
        const int before = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
        if (!platform::ForbidCoreDumps())
            ::_exit(99);
        ::_exit(before * 10 + ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0));
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(CoreDumpsTest, TheProcessIsNoLongerDumpable) {
    EXPECT_EQ(DumpableBeforeAndAfterInAChild(), 10);
    EXPECT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 1) << "the test program itself is left alone";
}

} // namespace
