// Roster texts as users make them: CSV files written by Python's csv module and turned into CP932 by
// iconv, read back into rows; send boxes written and read again; the rows' sort order.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "addressbook/AddressEntry.h"
#include "addressbook/BroadcastRoster.h"
#include "addressbook/BroadcastRosterFiles.h"
#include "addressbook/GroupListFile.h"
#include "addressbook/VCardFile.h"
#include "common/SecretBox.h"
#include "store/FolderSettings.h"
#include "store/FolderTable.h"
#include "store/ListColumns.h"
#include "store/ListIds.h"
#include "store/ListPane.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace addressbook {
// Lets gtest print a row as {address | name} in failed comparisons; it sits in the row's namespace
// so argument-dependent lookup finds it.
void PrintTo(const BroadcastRow& row, std::ostream* out) {
    *out << "{" << row.address << " | " << row.name << "}";
}
} // namespace addressbook

namespace {

using addressbook::BroadcastRow;
using testsupport::TempDir;

// The CSV text of `rowsJson` (a JSON list of lists) as Python's csv module writes it with the given
// line terminator, in CP932 through iconv.
std::string PythonCsvInCp932(const std::string& rowsJson, const std::string& terminator) {
    // Python writes UTF-8 with newline='' so the terminator given reaches the bytes untranslated;
    // the rows and the terminator go in as argv.
    const testsupport::ProcessRun csv = testsupport::RunProcess(
        {"/usr/bin/python3", "-c",
         "import csv, json, sys\n"
         "out = open(sys.stdout.fileno(), 'w', encoding='utf-8', newline='')\n"
         "csv.writer(out, lineterminator=sys.argv[2]).writerows(json.loads(sys.argv[1]))\n",
         rowsJson, terminator});
    // EXPECT rather than ASSERT, as the helper returns a value; a failure shows the tool's stderr
    // and the test goes on with whatever output there was.
    EXPECT_EQ(csv.exitCode, 0) << csv.err;
    const testsupport::ProcessRun iconv =
        testsupport::RunProcess({"/usr/bin/iconv", "-f", "UTF-8", "-t", "CP932"}, {.input = csv.out});
    EXPECT_EQ(iconv.exitCode, 0) << iconv.err;
    return iconv.out;
}

// One parameter of RosterText: rows as JSON, the line terminator the CSV is written with, whether
// exact duplicates are kept, and the rows LoadRosterText must return.
struct RosterCase {
    const char* label;
    const char* rowsJson;
    const char* terminator;
    bool keepDuplicates;
    std::vector<BroadcastRow> expected; // {address, name}
};

void PrintTo(const RosterCase& c, std::ostream* out) {
    *out << c.label;
}

// Compare the first and third cases: both open with a word that is no address, but only where the
// first row's second field is an address are the columns swapped, for every row, and a row with
// only a name then gets an empty address. Duplicates are matched exactly: a@ and A@ both stay,
// while the later exact a@ goes unless keepDuplicates is set.
const RosterCase kRosterCases[] = {
    {"NameFirstDecidesTheSecondColumnForTheWholeFile",
     R"([["山田太郎","taro@example.jp"],["鈴木","suzuki@example.jp"],["名前だけ"]])",
     "\r\n",
     false,
     {{"taro@example.jp", "山田太郎"}, {"suzuki@example.jp", "鈴木"}, {"", "名前だけ"}}},
    {"AddressFirst",
     R"([["taro@example.jp","Taro"],["hanako@example.jp",""]])",
     "\r\n",
     false,
     {{"taro@example.jp", "Taro"}, {"hanako@example.jp", ""}}},
    {"HeaderOfTwoWordsBecomesARowAndKeepsTheFirstColumn",
     R"([["名前","アドレス"],["Taro","taro@example.jp"]])",
     "\r\n",
     false,
     {{"名前", "アドレス"}, {"Taro", "taro@example.jp"}}},
    {"LeadingSeparatorIsPassedOver",
     R"([["","Taro","taro@example.jp"],["","Jiro","jiro@example.jp"]])",
     "\r\n",
     false,
     {{"taro@example.jp", "Taro"}, {"jiro@example.jp", "Jiro"}}},
    {"QuotedNameKeepsItsCommaAndQuotes",
     R"([["Yamada, Taro","taro@example.jp"],["a \"b\" c","b@example.jp"]])",
     "\r\n",
     false,
     {{"taro@example.jp", "\"Yamada, Taro\""}, {"b@example.jp", "\"a \"\"b\"\" c\""}}},
    {"CaseTwinsBothStayExactDuplicateGoes",
     R"([["A","a@example.jp"],["B","A@example.jp"],["C","a@example.jp"]])",
     "\r\n",
     false,
     {{"a@example.jp", "A"}, {"A@example.jp", "B"}}},
    {"DuplicatesKeptWhenAsked",
     R"([["A","a@example.jp"],["C","a@example.jp"]])",
     "\r\n",
     true,
     {{"a@example.jp", "A"}, {"a@example.jp", "C"}}},
    {"LfLineEnds",
     R"([["Taro","taro@example.jp"],["Jiro","jiro@example.jp"]])",
     "\n",
     false,
     {{"taro@example.jp", "Taro"}, {"jiro@example.jp", "Jiro"}}},
    {"CrLineEnds",
     R"([["Taro","taro@example.jp"],["Jiro","jiro@example.jp"]])",
     "\r",
     false,
     {{"taro@example.jp", "Taro"}, {"jiro@example.jp", "Jiro"}}},
    // 表 and ソ end in 0x5C, ポ in 0x7C: the double-byte character is stepped over whole.
    {"TrailByte5CAndSeparatorAfterIt",
     R"([["表ソ","hyo@example.jp"],["ポ","po@example.jp"]])",
     "\r\n",
     false,
     {{"hyo@example.jp", "表ソ"}, {"po@example.jp", "ポ"}}},
    {"HalfWidthKanaName",
     R"([["ﾔﾏﾀﾞ","yamada@example.jp"]])",
     "\r\n",
     false,
     {{"yamada@example.jp", "ﾔﾏﾀﾞ"}}},
};

class RosterText : public testing::TestWithParam<RosterCase> {};

// Writes the CP932 bytes to a file so the case goes through LoadRosterText, file reading included,
// with the separator the program uses.
TEST_P(RosterText, PythonCsvReadsBackAsRows) {
    const RosterCase& c = GetParam();
    TempDir dir;
    testsupport::WriteFile(dir / "roster.csv", PythonCsvInCp932(c.rowsJson, c.terminator));
    EXPECT_EQ(
        addressbook::LoadRosterText(dir / "roster.csv", addressbook::kRosterSeparator, c.keepDuplicates),
        c.expected);
}

// The label becomes the test name, so each label must be unique and made of letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, RosterText, testing::ValuesIn(kRosterCases),
                         [](const testing::TestParamInfo<RosterCase>& info) { return info.param.label; });

// A missing file and an empty one give no rows alike; text of blank lines, empty fields and a lone
// control character gives none either.
TEST(RosterText, MissingOrEmptyFileGivesNoRows) {
    TempDir dir;
    EXPECT_TRUE(addressbook::LoadRosterText(dir / "none.csv", ',', false).empty());
    testsupport::WriteFile(dir / "empty.csv", "");
    EXPECT_TRUE(addressbook::LoadRosterText(dir / "empty.csv", ',', false).empty());
    EXPECT_TRUE(addressbook::ParseRosterText("\r\n\r\n,,\r\n\x01,\r\n", ',', false).empty());
}

// The control character inside the name is cut out rather than splitting the name, and the tab and
// DEL at field ends are dropped.
TEST(RosterText, ControlCharactersNeverReachARow) {
    EXPECT_EQ(addressbook::ParseRosterText("Ta\x01ro\t,taro@example.jp\x7f\r\n", ',', false),
              (std::vector<BroadcastRow>{{"taro@example.jp", "Taro"}}));
}

// Round trip: FormatRosterCsv quotes the comma name and the reader keeps those quotes, as in the
// Python case; the line break inside the second name does not survive.
TEST(RosterText, ExportedRosterReadsBackWithTheQuotesOfACommaName) {
    const std::vector<BroadcastRow> rows = {{"taro@example.jp", "Yamada, Taro"},
                                            {"jiro@example.jp", "次\r\n郎"}};
    EXPECT_EQ(
        addressbook::ParseRosterText(addressbook::FormatRosterCsv(rows), ',', false),
        (std::vector<BroadcastRow>{{"taro@example.jp", "\"Yamada, Taro\""}, {"jiro@example.jp", "次郎"}}));
}

TEST(SendBox, SavedBoxLoadsBackAndDropsRowsWithoutAddress) {
    TempDir dir;
    const std::vector<BroadcastRow> rows = {{"a@example.jp", "表示 ｶﾅ"},
                                            {"", "no address"},
                                            {"b@example.jp", "tab\there\r\nline"},
                                            {"a@example.jp", "twice"}};
    ASSERT_TRUE(addressbook::SaveSendBox(dir / "box.sdh", rows));
    // Box lines hold the address, a tab and the name, so a tab followed by the addressless row's
    // name would mean it was written.
    EXPECT_EQ(testsupport::ReadFile(dir / "box.sdh").find("\tno address"), std::string::npos);
    EXPECT_EQ(addressbook::LoadSendBox(dir / "box.sdh", true),
              (std::vector<BroadcastRow>{
                  {"a@example.jp", "表示 ｶﾅ"}, {"b@example.jp", "tabhereline"}, {"a@example.jp", "twice"}}));
    EXPECT_EQ(addressbook::LoadSendBox(dir / "box.sdh", false).size(), 2u);
}

// A path whose folder does not exist and an empty path both make SaveSendBox return false.
TEST(SendBox, SaveThatCannotWriteSaysSo) {
    TempDir dir;
    const std::vector<BroadcastRow> rows = {{"a@example.jp", "A"}};
    EXPECT_FALSE(addressbook::SaveSendBox(dir / "missing/box.sdh", rows));
    EXPECT_FALSE(addressbook::SaveSendBox({}, rows));
}

// The box sits beside its roster in the Doho directory: an address list's under its name with
// .sdn, a roster file's under its stem with .sdh, a group's as name.sdh; a mail folder's box is
// doho.sdh inside that folder's own path, found by list id, since both folders here share the
// display name 子. An unused slot and a group name reaching out of Doho give an empty path.
TEST(SendBox, PathOfEachRosterKind) {
    TempDir data;
    const std::filesystem::path doho = data / "Doho";
    std::filesystem::create_directories(doho);
    testsupport::WriteFile(doho / "会員.csv", "");
    testsupport::WriteFile(doho / "営業", "");
    store::FolderTable folders;
    store::ListPane& nested = folders.Entry(7);
    nested.inUse = true;
    nested.displayName = "子";
    nested.nestingLevel = 2;
    // Nesting level 2 pairs with the dotted display name "..子" given in the case; the expected
    // path still comes from folderPath.
    nested.folderPath = (data / "Mail/Recv/親/中/子").string();
    store::ListPane& outside = folders.Entry(9);
    outside.inUse = true;
    outside.displayName = "子";
    outside.folderPath = "/media/usb/外";

    using Kind = addressbook::RosterChoice::Kind;
    const struct {
        const char* label;
        addressbook::RosterChoice roster;
        std::filesystem::path expected;
    } cases[] = {
        {"address list", {Kind::AddressList, "宛先ﾘｽﾄ", 0}, doho / "宛先ﾘｽﾄ.sdn"},
        {"roster file", {Kind::File, "会員.csv", 0}, doho / "会員.sdh"},
        {"group list", {Kind::GroupList, "友人", 0}, doho / "友人.sdh"},
        {"a file named like the group wins", {Kind::GroupList, "営業", 0}, doho / "営業.sdh"},
        {"nested folder by list id",
         {Kind::MailFolder, "..子", nested.listId},
         data / "Mail/Recv/親/中/子/doho.sdh"},
        {"outside folder of the same name",
         {Kind::MailFolder, "子", outside.listId},
         "/media/usb/外/doho.sdh"},
        {"folder not in use", {Kind::MailFolder, "子", folders.Entry(3).listId}, ""},
        {"group name reaching outside", {Kind::GroupList, "../x", 0}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(addressbook::GetSendBoxPath(data.path(), c.roster, folders), c.expected) << c.label;
}

// Checks what std::sort needs of CompareBroadcastRows over 200 rows with many ties (20 addresses,
// 3 names): no row before itself, and never each before the other; the fixed seed 7 keeps the rows
// the same on every run.
TEST(BroadcastRows, CompareIsAStrictOrderingInBothDirections) {
    std::vector<BroadcastRow> rows;
    std::mt19937 random(7);
    for (int i = 0; i < 200; ++i)
        rows.push_back(
            {"u" + std::to_string(random() % 20) + "@example.jp", "n" + std::to_string(random() % 3)});
    for (const bool ascending : {true, false}) {
        for (const BroadcastRow& a : rows) {
            EXPECT_FALSE(addressbook::CompareBroadcastRows(a, a, ascending));
            for (const BroadcastRow& b : rows) {
                if (addressbook::CompareBroadcastRows(a, b, ascending)) {
                    EXPECT_FALSE(addressbook::CompareBroadcastRows(b, a, ascending));
                }
            }
        }
        std::vector<BroadcastRow> sorted = rows;
        std::sort(sorted.begin(), sorted.end(), [ascending](const BroadcastRow& a, const BroadcastRow& b) {
            return addressbook::CompareBroadcastRows(a, b, ascending);
        });
        // After sorting, addresses only rise (or only fall when descending); the order among rows
        // of one address is not checked.
        EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(),
                                   [ascending](const BroadcastRow& a, const BroadcastRow& b) {
                                       return ascending ? a.address < b.address : b.address < a.address;
                                   }));
    }
}

// With the target present and no leave to replace, the file is left old and the result says so;
// with leave it is copied and named; a source already in the Doho folder is AlreadyThere, a
// missing one Failed, and no other file appears.
TEST(BroadcastImport, CopiesAsksBeforeReplacingAndLeavesTheFolderCopyAlone) {
    TempDir dir;
    const std::filesystem::path doho = dir / "Doho";
    std::filesystem::create_directories(doho);
    testsupport::WriteFile(dir / "list.csv", "new");
    testsupport::WriteFile(doho / "list.csv", "old");
    using Kind = addressbook::ImportResult::Kind;

    addressbook::ImportResult result = addressbook::ImportBroadcastFile(dir / "list.csv", doho, false);
    EXPECT_EQ(result.kind, Kind::TargetExists);
    EXPECT_EQ(testsupport::ReadFile(doho / "list.csv"), "old");
    result = addressbook::ImportBroadcastFile(dir / "list.csv", doho, true);
    EXPECT_EQ(result.kind, Kind::Copied);
    EXPECT_EQ(result.name, "list.csv");
    EXPECT_EQ(testsupport::ReadFile(doho / "list.csv"), "new");
    EXPECT_EQ(addressbook::ImportBroadcastFile(doho / "list.csv", doho, false).kind, Kind::AlreadyThere);
    EXPECT_EQ(addressbook::ImportBroadcastFile(dir / "gone.csv", doho, true).kind, Kind::Failed);
    EXPECT_EQ(testsupport::FileNamesIn(doho), std::vector<std::string>{"list.csv"});
}

} // namespace

namespace {

// A folder list with the default columns, its rows naming their file and, where the list shows
// them, their sender.
store::ListPane FolderPane(const std::string& folderPath) {
    // Initialising for a folder list id gives the default columns that AddMail looks up.
    store::ListPane pane;
    pane.InitForList(store::kFirstFolderListId + 4, common::DisplayItemCatalogue{});
    pane.inUse = true;
    pane.folderPath = folderPath;
    return pane;
}

void AddMail(store::ListPane& pane, const std::string& file, const std::string& name,
             const std::string& address) {
    store::ListRow row;
    // Cells are sized to the column count first so that any column index SetCell is given exists.
    row.ResizeCells(pane.columns.Count());
    row.SetCell(pane.columns.fileColumn, file);
    const int nameColumn = store::MailColumnOf(pane.columns, store::MailDatum::kFromName);
    const int addressColumn = store::MailColumnOf(pane.columns, store::MailDatum::kFromAddress);
    // A column the list does not show has a negative index; its datum is then left for the sender
    // function to supply.
    if (nameColumn >= 0)
        row.SetCell(nameColumn, name);
    if (addressColumn >= 0)
        row.SetCell(addressColumn, address);
    pane.rows.Append(std::move(row));
}

TEST(FolderRoster, SendersOfTheFolderInItsRealPathOnePerAddress) {
    // What each mail file says of its sender, for lists that do not show it.
    const std::map<std::string, std::pair<std::string, std::string>> senders = {
        {"a.eml", {"", "a@example.jp"}},      {"b.eml", {"Bさん", "b@example.jp"}},
        {"c.eml", {"Aさん", "a@example.jp"}}, {"d.eml", {"", ""}},
        {"e.eml", {"別名", "a@example.jp"}},
    };
    store::ListPane pane = FolderPane("/media/usb/外/子");
    for (const auto& [file, sender] : senders)
        AddMail(pane, file, sender.first, sender.second);
    std::vector<std::filesystem::path> asked;
    // Records each path asked for and answers from the map by file name; at() throws for a name
    // the map lacks.
    const addressbook::MailSenderFn senderOf = [&](const std::filesystem::path& file, std::string& name,
                                                   std::string& address) {
        asked.push_back(file);
        std::tie(name, address) = senders.at(file.filename().string());
    };

    const std::vector<addressbook::RosterMember> unique =
        addressbook::LoadFolderRoster(pane, false, senderOf);
    ASSERT_EQ(unique.size(), 2u);
    EXPECT_EQ(unique[0].row, (BroadcastRow{"a@example.jp", "Aさん"}));
    EXPECT_EQ(unique[0].mailFile, "/media/usb/外/子/a.eml");
    EXPECT_EQ(unique[1].row, (BroadcastRow{"b@example.jp", "Bさん"}));
    for (const std::filesystem::path& file : asked)
        EXPECT_EQ(file.parent_path(), "/media/usb/外/子");

    // Four, not five: with duplicates kept, a, b, c and e each give a row, while the addressless
    // d.eml still gives none.
    EXPECT_EQ(addressbook::LoadFolderRoster(pane, true, senderOf).size(), 4u);
}

} // namespace

namespace {

// Address list rows are read by the file each names: both cards with one address stay, in list
// order, while the group list file and the missing card give no entry; the mark comes from the
// mark column when the list has one.
TEST(ListRoster, AddressListEntriesAndGroupMembersWithTheirMarks) {
    TempDir book;
    // Fixed defaults so both cards are written alike apart from address and name.
    const addressbook::AddressEntryDefaults defaults{"main", "09:05 01/02/2024"};
    const auto writeCard = [&](const std::string& file, const std::string& address, const std::string& name) {
        addressbook::CAddressEntry entry;
        addressbook::ResetAddressEntry(entry, defaults);
        entry.address = address;
        entry.recipientName = name;
        entry.displayName = name;
        testsupport::WriteFile(book / file, addressbook::FormatVCardItem(entry));
    };
    writeCard("V00000001.vcf", "a@example.jp", "山田様");
    writeCard("V00000002.vcf", "a@example.jp", "twin");
    addressbook::CAddressEntry group;
    addressbook::ResetAddressEntry(group, defaults);
    group.path = (book / "友人.txt").string();
    group.members = {{"★", "b@example.jp", "Bさん"}, {"", "c@example.jp", ""}};
    ASSERT_TRUE(addressbook::WriteGroupList(group));

    store::ListPane pane;
    pane.InitForList(store::kAddressListId, common::DisplayItemCatalogue{});
    ASSERT_GE(pane.columns.fileColumn, 0);
    for (const char* file : {"V00000001.vcf", "友人.txt", "V00000009.vcf", "V00000002.vcf"}) {
        store::ListRow row;
        row.ResizeCells(pane.columns.Count());
        row.SetCell(pane.columns.fileColumn, file);
        if (pane.markColumn >= 0)
            row.SetCell(pane.markColumn, "◎");
        pane.rows.Append(std::move(row));
    }
    const std::vector<addressbook::RosterMember> all = addressbook::LoadAddressListRoster(pane, book.path());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].row, (BroadcastRow{"a@example.jp", "山田様"}));
    EXPECT_EQ(all[1].row, (BroadcastRow{"a@example.jp", "twin"}));
    EXPECT_EQ(all[0].mark, pane.markColumn >= 0 ? "◎" : "");

    // A group's members carry their own marks; a missing group file gives no members.
    const std::vector<addressbook::RosterMember> members = addressbook::LoadGroupRoster(book / "友人.txt");
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].row, (BroadcastRow{"b@example.jp", "Bさん"}));
    EXPECT_EQ(members[0].mark, "★");
    EXPECT_EQ(members[1].row, (BroadcastRow{"c@example.jp", ""}));
    EXPECT_TRUE(addressbook::LoadGroupRoster(book / "none.txt").empty());
}

} // namespace

namespace {

// Both folders share a display name; removing by slot 5's list id clears only its broadcastRoster
// setting on disk and leaves its send box file; an unused slot's id makes the call return false.
TEST(FolderRoster, RemovingClearsTheFolderSwitchByListIdAndKeepsItsFiles) {
    TempDir data;
    const common::SecretBox box(data.path());
    store::FolderTable folders;
    for (const int slot : {2, 5}) {
        store::ListPane& folder = folders.Entry(slot);
        folder.inUse = true;
        folder.displayName = "同じ名前";
        folder.folderPath = (data / ("Mail/Recv/f" + std::to_string(slot))).string();
        folder.settings.broadcastRoster = true;
        std::filesystem::create_directories(folder.folderPath);
        testsupport::WriteFile(std::filesystem::path(folder.folderPath) / addressbook::kFolderSendBox,
                               "a@example.jp\t\r\n");
        ASSERT_TRUE(store::SaveFolderSettings(folder.folderPath, folder.settings, box));
    }
    ASSERT_TRUE(addressbook::RemoveFolderRoster(folders, folders.Entry(5).listId, box));
    store::FolderSettings two, five;
    ASSERT_TRUE(store::LoadFolderSettings(folders.Entry(2).folderPath, two, box));
    ASSERT_TRUE(store::LoadFolderSettings(folders.Entry(5).folderPath, five, box));
    EXPECT_TRUE(two.broadcastRoster);
    EXPECT_FALSE(five.broadcastRoster);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folders.Entry(5).folderPath) /
                                        addressbook::kFolderSendBox));
    EXPECT_FALSE(addressbook::RemoveFolderRoster(folders, folders.Entry(7).listId, box));
}

} // namespace
