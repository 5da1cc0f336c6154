#include <gtest/gtest.h>

#include <string_view>

#include "common/MailItem.h"
#include "store/MailState.h"

namespace {

struct SealedCase {
    std::string_view path;
    bool sealed;
};

TEST(MailFileSealed, TheThirdDigitOfTheFlagFieldDecides) {
    const SealedCase cases[] = {
        {"subject_00100000.eml", true},
        {"subject_00000000.eml", false},
        {"subject_11011111.eml", false}, // every digit but the third
        {"subject_00900000.eml", false}, // only "1" seals
        {"/data/Mail/Recv/a/subject_00100000.eml", true},
        {"_00100000.eml", true},         // the field alone is a whole name
        {"3subject_00100000.eml", true}, // a pending copy's number before the name
        {"subject_00100000.txt", true},  // the extension is not looked at
        // Without "_" before the eight digits there is no field: never sealed.
        {"subject-00100000.eml", false},
        {"subject000100000.eml", false},
        {"00100000.eml", false},
        {"", false},
        {"x_0010.eml", false},
        // The field lies inside the last name of a path.
        {"/data/_0/100000.eml", false},
        {"/data/x_00100000.eml/", false},
    };
    for (const SealedCase& row : cases) {
        SCOPED_TRACE(std::string(row.path));
        EXPECT_EQ(store::IsMailFileScrambled(row.path), row.sealed);
    }
}

TEST(MailFileSealed, EveryNameTheProgramGivesASealedMailIsSealed) {
    const std::string built = common::BuildMailFileName("件名", common::kMailFlagScrambled, 3, 2);
    EXPECT_TRUE(store::IsMailFileScrambled(built)) << built;
    EXPECT_FALSE(store::IsMailFileScrambled(common::BuildMailFileName("件名", 0, 3, 2)));
    // A name without the field gets one when its sealed digit is set.
    const std::string renamed =
        common::SetMailFileNameFlags("plain.eml", common::kMailFlagScrambled, 0, 0, common::kDigitScrambled);
    EXPECT_TRUE(store::IsMailFileScrambled(renamed)) << renamed;
}

} // namespace
