/*
 * Table-driven tests of SortRules::ChooseSortFolder. Each case builds a FolderTable from its
 * FolderSetup entries with fill, a display catalogue whose user-folder group is shown or hidden,
 * and a mail header. It then checks which table entry comes back as the SortTarget, comparing both
 * list id and folder path, or checks that no target comes back. The rows cover how folders are
 * ranked, how From and To address lists are matched, how subject keywords are matched, and which
 * folders are left out. Two further tests check that the folder's flag word reaches the target and
 * that empty rules sort nothing.
 */
#include "transport/SortRules.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "store/ListIds.h"

using namespace transport;

namespace {

// Describes one folder pane for fill; every field has a default, so a case names only what it
// tests, and a bare entry is a user folder at nesting 0 that sorts by conditions with no texts
// set.
struct FolderSetup {
    int ordinal = 0;
    int folderKind = store::kFolderUser;
    int nesting = 0;
    int sortKind = kSortByConditions;
    std::string from{};
    std::string to{};
    std::string account{};
    std::vector<std::pair<int, std::string>> keywords{}; // slot flag, text; slots from 0
    // Copied unchanged into the rules' flagWord; TargetCarriesTheFolderFlagWord expects it back in
    // SortTarget::sortFlagWord.
    uint32_t flagWord = 0;
};

// Only these four header fields are set; toLine and ccLine hold whole header lines with their "To:
// " and "Cc: " prefixes, as the cases give them.
struct MailSetup {
    std::string from;
    std::string toLine;
    std::string ccLine;
    std::string subject;
};

// One row of the parameter table; name becomes the gtest test name, so it must be a valid
// identifier and unique within the table.
struct SortCase {
    const char* name;
    std::vector<FolderSetup> folders; // entry i of the table holds folders[i]
    MailSetup mail;
    std::string account;
    int chosenEntry; // -1: not sorted
    // When false, catalogue hides the folder-tree items aligned with kTreeFolderGroupId; only the
    // last two cases set it.
    bool userFoldersShown = true;
};

// Short names for the condition flags that keyword slots combine with |, e.g. kStart | kNoCase.
constexpr int kStart = kConditionAtStart;
constexpr int kAnywhere = kConditionAnywhere;
constexpr int kNoCase = kConditionIgnoreCase;

// Writes folders[i] into table entry i, marks it in use and gives it the distinct path
// /mail/Recv/f<i>, which ChoosesFolder later compares with the target's folderPath.
void fill(store::FolderTable& table, const std::vector<FolderSetup>& folders) {
    for (size_t i = 0; i < folders.size(); ++i) {
        const FolderSetup& setup = folders[i];
        store::ListPane& pane = table.Entry(static_cast<int>(i));
        pane.inUse = true;
        pane.ordinal = setup.ordinal;
        pane.folderKind = setup.folderKind;
        pane.nestingLevel = setup.nesting;
        pane.folderPath = "/mail/Recv/f" + std::to_string(i);
        common::CConditionList& rules = pane.settings.sorting;
        rules.kind = setup.sortKind;
        rules.fromText = setup.from;
        rules.toText = setup.to;
        rules.serverText = setup.account;
        rules.flagWord = setup.flagWord;
        // Slots are filled from 0 in the given order, so an empty text in slot 0 still occupies
        // that slot, as ConditionSlotAfterAnEmptySlot needs.
        for (size_t n = 0; n < setup.keywords.size(); ++n) {
            rules.flags[n] = setup.keywords[n].first;
            rules.keywords[n] = setup.keywords[n].second;
        }
    }
}

// Starts from a default catalogue and sets show to 2 or 0 only on folder-tree entries whose
// alignment is kTreeFolderGroupId; every other entry keeps its default.
common::DisplayItemCatalogue catalogue(bool userFoldersShown) {
    common::DisplayItemCatalogue items;
    for (int n = 0; n < common::DisplayItemCatalogue::kEntryCount; ++n) {
        common::CDisplayItem& item = items.Entry(common::kFolderTreeTable, n);
        if (item.alignment == store::kTreeFolderGroupId)
            item.show = userFoldersShown ? 2 : 0;
    }
    return items;
}

common::CMailHeader header(const MailSetup& setup) {
    common::CMailHeader mail;
    mail.fromAddress = setup.from;
    mail.toLine = setup.toLine;
    mail.ccLine = setup.ccLine;
    mail.subject = setup.subject;
    return mail;
}

// The keyword cases test against the subject "Weekly report": it begins with "Weekly" and holds
// "report" in lower case.
const MailSetup kPlainMail{"someone@example.jp", "To: me@example.jp", "", "Weekly report"};

// The expected entries follow these rules: a matching condition folder wins over an account folder
// whatever their ordinals; among matches the lower ordinal wins over the earlier entry (ordinals 4
// and 2 pick entry 1); an account folder is chosen only when no condition holds and its account
// equals the one passed in.
const SortCase kSortCases[] = {
    {"EarlierOrdinalWinsOverEarlierEntry",
     {{.ordinal = 4, .keywords = {{kAnywhere, "report"}}}, {.ordinal = 2, .keywords = {{kStart, "Weekly"}}}},
     kPlainMail,
     "main",
     1},
    {"ConditionFolderBeatsEarlierAccountFolder",
     {{.ordinal = 0, .sortKind = kSortByAccount, .account = "main"},
      {.ordinal = 7, .keywords = {{kAnywhere, "report"}}}},
     kPlainMail,
     "main",
     1},
    {"ConditionFolderBeatsLaterAccountFolder",
     {{.ordinal = 7, .sortKind = kSortByAccount, .account = "main"},
      {.ordinal = 0, .keywords = {{kAnywhere, "report"}}}},
     kPlainMail,
     "main",
     1},
    {"AccountFolderWhenNoConditionHolds",
     {{.ordinal = 3, .keywords = {{kAnywhere, "invoice"}}},
      {.ordinal = 5, .sortKind = kSortByAccount, .account = "other"},
      {.ordinal = 6, .sortKind = kSortByAccount, .account = "main"}},
     kPlainMail,
     "main",
     2},
    {"AccountFolderNamingNoAccountNeverMatches",
     {{.ordinal = 0, .sortKind = kSortByAccount, .account = ""}},
     kPlainMail,
     "",
     -1},
    {"RecipientInToListWithoutSubjectMatch",
     {{.ordinal = 1, .to = "list@example.jp", .keywords = {{kAnywhere, "invoice"}}}},
     {"x@example.jp", "To: Me <me@example.jp>, \"List, ML\" <list@example.jp>", "", "hello"},
     "main",
     0},
    {"RecipientOnlyInCcIsNotSorted",
     {{.ordinal = 1, .to = "list@example.jp"}},
     {"x@example.jp", "To: me@example.jp", "Cc: list@example.jp", "hello"},
     "main",
     -1},
    {"SenderInFromListWithBlanksAndOtherCase",
     {{.ordinal = 1, .from = "a@example.jp, Boss@Example.JP"}},
     {"boss@example.jp", "To: me@example.jp", "", ""},
     "main",
     0},
    {"SenderAfterEmptyItemOfFromList",
     {{.ordinal = 1, .from = "a@example.jp,,boss@example.jp"}},
     {"boss@example.jp", "To: me@example.jp", "", ""},
     "main",
     0},
    {"AnywhereWithoutCaseBitKeepsCase",
     {{.ordinal = 1, .keywords = {{kAnywhere, "Report"}}}},
     kPlainMail,
     "main",
     -1},
    {"AnywhereWithCaseBitIgnoresCase",
     {{.ordinal = 1, .keywords = {{kAnywhere | kNoCase, "REPORT"}}}},
     kPlainMail,
     "main",
     0},
    {"AtStartNeedsTheSubjectToBeginWithIt",
     {{.ordinal = 1, .keywords = {{kStart | kNoCase, "report"}}}},
     kPlainMail,
     "main",
     -1},
    {"AtStartIgnoringCase",
     {{.ordinal = 1, .keywords = {{kStart | kNoCase, "weekly"}}}},
     kPlainMail,
     "main",
     0},
    {"NonAsciiKeywordAnywhere",
     {{.ordinal = 1, .keywords = {{kAnywhere | kNoCase, "会議"}}}},
     {"x@example.jp", "To: me@example.jp", "", "Re: 定例会議のお知らせ"},
     "main",
     0},
    {"ConditionSlotAfterAnEmptySlot",
     {{.ordinal = 1, .keywords = {{kAnywhere, ""}, {kAnywhere, "report"}}}},
     kPlainMail,
     "main",
     0},
    {"FolderNotSortingIgnoresItsConditions",
     {{.ordinal = 1, .sortKind = kSortNone, .keywords = {{kAnywhere, "report"}}}},
     kPlainMail,
     "main",
     -1},
    {"TopLevelReceiveFolderNeverSorts",
     {{.ordinal = 0, .folderKind = store::kFolderAccountReceive, .keywords = {{kAnywhere, "report"}}}},
     kPlainMail,
     "main",
     -1},
    {"HiddenUserFoldersLeaveReceiveSubFolders",
     {{.ordinal = 0, .keywords = {{kAnywhere, "report"}}},
      {.ordinal = 1, .folderKind = store::kFolderOutside, .nesting = 1, .keywords = {{kAnywhere, "report"}}},
      {.ordinal = 2,
       .folderKind = store::kFolderAccountReceive,
       .nesting = 1,
       .keywords = {{kAnywhere, "report"}}}},
     kPlainMail,
     "main",
     2,
     false},
    {"HiddenUserFoldersDoNotSortByAccount",
     {{.ordinal = 0, .sortKind = kSortByAccount, .account = "main"}},
     kPlainMail,
     "main",
     -1,
     false},
};

class SortRulesCase : public testing::TestWithParam<SortCase> {};

// Builds the table and catalogue, calls ChooseSortFolder with the case's account, and checks the
// chosen entry by both list id and path.
TEST_P(SortRulesCase, ChoosesFolder) {
    const SortCase& c = GetParam();
    store::FolderTable table;
    fill(table, c.folders);
    const SortRules rules(table, catalogue(c.userFoldersShown));
    const std::optional<SortTarget> target = rules.ChooseSortFolder(header(c.mail), c.account);
    if (c.chosenEntry < 0) {
        // The streamed path is evaluated only when the expectation fails, that is, only when
        // target does hold a value.
        EXPECT_FALSE(target.has_value()) << "sorted into " << target->folderPath;
    } else {
        ASSERT_TRUE(target.has_value());
        // List ids of table entries count up from kFirstFolderListId, so entry 2 is expected as
        // kFirstFolderListId + 2.
        EXPECT_EQ(target->listId, store::kFirstFolderListId + c.chosenEntry);
        EXPECT_EQ(target->folderPath, table.Entry(c.chosenEntry).folderPath);
    }
}

// The lambda names each instantiated test after its case's name field.
INSTANTIATE_TEST_SUITE_P(Table, SortRulesCase, testing::ValuesIn(kSortCases),
                         [](const testing::TestParamInfo<SortCase>& info) { return info.param.name; });

// The masked comparison requires only that both flag bits come through; other bits of sortFlagWord
// are not checked.
TEST(SortRules, TargetCarriesTheFolderFlagWord) {
    store::FolderTable table;
    fill(table, {{.ordinal = 0,
                  .keywords = {{kAnywhere, "report"}},
                  .flagWord = kSortMarkRead | kSortDeleteOnServer}});
    const SortRules rules(table, catalogue(true));
    const std::optional<SortTarget> target = rules.ChooseSortFolder(header(kPlainMail), "main");
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(target->sortFlagWord & (kSortMarkRead | kSortDeleteOnServer),
              kSortMarkRead | kSortDeleteOnServer);
}

// A default-constructed SortRules has no folders, so even a mail that other cases sort yields no
// target.
TEST(SortRules, EmptyRulesSortNothing) {
    EXPECT_FALSE(SortRules().ChooseSortFolder(header(kPlainMail), "main").has_value());
}

} // namespace
