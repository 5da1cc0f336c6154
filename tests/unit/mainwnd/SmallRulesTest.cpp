// The mail font steps and the edit-result guard.
#include <gtest/gtest.h>

#include "mainwnd/EditResult.h"
#include "reading/MailFontSize.h"

using namespace mainwnd;

namespace {

// Larger adds one to the magnitude and keeps the sign: -13 gives -14 and 13 gives 14. Smaller
// takes one away, but a magnitude of 3 or less stays where it is: -4 gives -3, -3 gives -3 and 2
// gives 2. A height of 0 grows to 1 and does not shrink.
TEST(MailFontSize, StepsKeepTheSign) {
    const struct {
        int height;
        int larger;
        int smaller;
    } cases[] = {
        {-13, -14, -12}, {13, 14, 12}, {-4, -5, -3}, {4, 5, 3}, {-3, -4, -3}, {3, 4, 3}, {2, 3, 2}, {0, 1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reading::LargerMailFontHeight(c.height), c.larger) << c.height;
        EXPECT_EQ(reading::SmallerMailFontHeight(c.height), c.smaller) << c.height;
    }
}

// A receive-account result is accepted only with a value from 0 to 49; -1, 50 and 1 << 30 are
// refused. The other named codes are accepted with any value, and the unnamed codes 0 and 4 are
// refused.
TEST(EditResult, AccountIndexMustNameAnAccount) {
    const struct {
        int code;
        int value;
        bool accepted;
    } cases[] = {
        {kEditResultReceiveAccount, 0, true},
        {kEditResultReceiveAccount, 49, true},
        {kEditResultReceiveAccount, 50, false},
        {kEditResultReceiveAccount, -1, false},
        {kEditResultReceiveAccount, 1 << 30, false},
        {kEditResultCancelled, 0, true},
        {kEditResultViewerClosed, 12345, true},
        {kEditResultNavigated, 0, true},
        {kEditResultShowAgain, 0, true},
        {kEditResultShowRowAddress, 7, true},
        {4, 0, false},
        {0, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditResultAccepted(c.code, c.value), c.accepted) << c.code << " " << c.value;
}

} // namespace
