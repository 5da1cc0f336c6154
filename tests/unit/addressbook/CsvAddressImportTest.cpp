// CSV address lists: the text's encoding, records as RFC 4180 writes them, the preview rows with
// their ticks, and the entries written for the ticked rows.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "addressbook/CsvAddressImport.h"
#include "addressbook/CsvAddressList.h"
#include "addressbook/VCardFile.h"
#include "platform/Codepage.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using addressbook::CsvAddressList;
using addressbook::CsvAddressRow;
using Records = std::vector<std::vector<std::string>>;

// Each case is a name, the raw text and the records expected. Quotes only group when they open a
// field: they are dropped and their contents kept literally. Blank lines yield no record, and an
// unclosed quote drops everything from its field onwards.
TEST(CsvRecords, SplitAsRfc4180Says) {
    struct Case {
        const char* name;
        const char* text;
        Records records;
    };
    const Case cases[] = {
        {"plain", "a,b,c\r\nd,e,f", {{"a", "b", "c"}, {"d", "e", "f"}}},
        {"quoted_comma_keeps_no_quotes", "\"Yamada, Taro\",x@y.jp", {{"Yamada, Taro", "x@y.jp"}}},
        {"doubled_quote_is_one", "\"say \"\"hi\"\"\",b", {{"say \"hi\"", "b"}}},
        {"line_break_inside_quotes", "\"two\r\nlines\",b\nc", {{"two\r\nlines", "b"}, {"c"}}},
        {"blank_lines_give_nothing", "\n\r\n\r\na\r\r\n\nb\n\n", {{"a"}, {"b"}}},
        {"empty_fields_count", ",,x\n", {{"", "", "x"}}},
        {"blanks_kept_outside_quotes", " a , b ", {{" a ", " b "}}},
        {"text_after_closing_quote", "\"a\"b,c", {{"ab", "c"}}},
        {"quote_inside_unquoted_field", "a\"b,c", {{"a\"b", "c"}}},
        {"open_quote_at_end_not_taken", "a,\"never closed\nb", {{"a"}}},
        {"trailing_comma", "a,\n", {{"a", ""}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(addressbook::ParseCsvRecords(c.text), c.records) << c.name;
}

// Text decodes as UTF-8 with or without a leading byte-order mark, and otherwise as CP932. Each
// expectation compares against the UTF-8 original.
TEST(CsvRecords, TextIsUtf8WithOrWithoutMarkElseCp932) {
    const std::string japanese = "山田,yamada@example.jp";
    EXPECT_EQ(addressbook::DecodeCsvText(japanese), japanese);
    EXPECT_EQ(addressbook::DecodeCsvText("\xEF\xBB\xBF" + japanese), japanese);
    EXPECT_EQ(addressbook::DecodeCsvText(platform::Utf8ToCp932(japanese)), japanese);
    // A Shift-JIS text that happens to hold no byte above 0x7F is ASCII either way; one whose
    // bytes are not UTF-8 after the mark is Shift-JIS with a strange start, not UTF-8.
    const std::string kana = platform::Utf8ToCp932("ｱｲｳ,表");
    EXPECT_EQ(addressbook::DecodeCsvText(kana), "ｱｲｳ,表");
}

// Renders each preview row as tick sign (+ ticked, - not), then name|address|recipient, so one
// comparison checks columns, order and ticks together.
std::vector<std::string> Summary(const CsvAddressList& list) {
    std::vector<std::string> rows;
    for (const CsvAddressRow& row : list.rows())
        rows.push_back(std::string(row.ticked ? "+" : "-") + row.name + "|" + row.address + "|" +
                       row.recipient);
    return rows;
}

// With columns {} the name comes from column 1, the address from column 3, and the recipient
// repeats the name. The all-empty row ",," is expected to vanish from the preview, while a short
// row stays with an empty address.
TEST(CsvAddressList, RowsOfTheChosenColumnsTickedWhenTheAddressIsGood) {
    const std::string csv = "名前,会社,メール\r\n"
                            "山田 太郎,A社,taro@example.jp\r\n"
                            "\"Suzuki, Hanako\",B社,\"hanako@example.jp\"\r\n"
                            ",,\r\n"
                            "no address,C社,not-an-address\r\n"
                            "short row\r\n";
    CsvAddressList list;
    // The third argument marks the first row as a heading, so it stays unticked even before any
    // address check.
    list.LoadCsvBytes(csv, {}, true);
    EXPECT_EQ(Summary(list),
              (std::vector<std::string>{"-名前|メール|名前", "+山田 太郎|taro@example.jp|山田 太郎",
                                        "+Suzuki, Hanako|hanako@example.jp|Suzuki, Hanako",
                                        "-no address|not-an-address|no address", "-short row||short row"}));
    // Only the two rows with a good address are ticked; the heading, the bad address and the short
    // row are not.
    EXPECT_EQ(list.TickedCount(), 2u);

    // The heading box: a heading with no address stays unticked either way, a first row of mail
    // follows the box.
    list.SetFirstRowIsHeading(false);
    EXPECT_FALSE(list.rows()[0].ticked);
    // Columns {2,3,1} pick name, address and recipient by 1-based column, so row 0 shows the
    // company as its name and the first column as recipient.
    list.LoadCsvBytes(csv.substr(csv.find("山田")), {2, 3, 1}, true);
    EXPECT_EQ(Summary(list)[0], "-A社|taro@example.jp|山田 太郎");
    list.SetFirstRowIsHeading(false);
    // Once it is no longer a heading, the first row is ticked because its address is good. Setting
    // the heading again clears that tick.
    EXPECT_TRUE(list.rows()[0].ticked);
    list.SetFirstRowIsHeading(true);
    EXPECT_FALSE(list.rows()[0].ticked);

    // A click in the tick column twice leaves the row as it was; a bad row can be ticked by hand.
    list.ToggleRow(2);
    EXPECT_TRUE(list.rows()[2].ticked);
    list.ToggleRow(1);
    list.ToggleRow(1);
    EXPECT_TRUE(list.rows()[1].ticked);
    // An index far past the rows only has to return; nothing is checked after it.
    list.ToggleRow(99);
}

// Rows loaded before a failed LoadCsv remain, and both a missing and an empty file return false.
TEST(CsvAddressList, AFileMissingOrEmptyLeavesTheRows) {
    testsupport::TempDir dir;
    CsvAddressList list;
    list.LoadCsvBytes("a,b,a@example.jp\n", {}, false);
    EXPECT_FALSE(list.LoadCsv(dir / "missing.csv", {}, false));
    testsupport::WriteFile(dir / "empty.csv", "");
    EXPECT_FALSE(list.LoadCsv(dir / "empty.csv", {}, false));
    EXPECT_EQ(list.rows().size(), 1u);
}

addressbook::CAddressEntry ReadEntry(const fs::path& path) {
    addressbook::CAddressEntry entry;
    entry.path = path.string();
    EXPECT_TRUE(addressbook::ReadVCardItem(entry, {})) << path;
    return entry;
}

// Numbers 0 and 2 are already taken, one of them in lower case, so the three ticked rows are
// expected at 1, 3 and 4.
TEST(CsvAddressImport, TickedRowsBecomeEntriesInTheFreeNames) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "V00000000.vcf", "BEGIN:vCard\r\nEND:vCard\r\n");
    testsupport::WriteFile(dir / "v00000002.VCF", "BEGIN:vCard\r\nEND:vCard\r\n");
    CsvAddressList list;
    list.LoadCsvBytes("山田 太郎,x,taro@example.jp\n"
                      "skipped,x,bad\n"
                      "\"Two\nLines\",x,two@example.jp\n"
                      "Hanako,x,hanako@example.jp\n",
                      {1, 3, 1}, false);
    const addressbook::CsvImportCounts counts =
        addressbook::ImportCsvRows(list.rows(), dir.path(), {"slot0", "12:00 01/01/2025"}, {"work", 3});
    EXPECT_EQ(counts.inserted, 3);
    EXPECT_EQ(counts.existing, 0);
    EXPECT_EQ(addressbook::FormatCsvImportCounts(counts), "3 件挿入、(既存 0）しました");

    const addressbook::CAddressEntry taro = ReadEntry(dir / "V00000001.vcf");
    EXPECT_EQ(taro.displayName, "山田 太郎");
    EXPECT_EQ(taro.familyName, "山田");
    EXPECT_EQ(taro.givenName, "太郎");
    EXPECT_EQ(taro.recipientName, "山田 太郎");
    EXPECT_EQ(taro.address, "taro@example.jp");
    EXPECT_EQ(taro.sendAccount, "work");
    EXPECT_EQ(taro.mark, 3);
    // The line break inside the quoted name is removed from the display name.
    EXPECT_EQ(ReadEntry(dir / "V00000003.vcf").displayName, "TwoLines");
    EXPECT_EQ(ReadEntry(dir / "V00000004.vcf").address, "hanako@example.jp");
    EXPECT_FALSE(fs::exists(dir / "V00000005.vcf"));

    // Nothing compares with the book: the same rows again are new entries again.
    EXPECT_EQ(addressbook::ImportCsvRows(list.rows(), dir.path(), {}, {}).inserted, 3);
    EXPECT_TRUE(fs::exists(dir / "V00000007.vcf"));
}

TEST(CsvAddressImport, FieldsPastTheLimitAreCutAtACharacterAndCounted) {
    testsupport::TempDir dir;
    // Three-byte characters: the limit falls inside one, which goes whole.
    std::string name;
    // The loop stops at 1,000,002 bytes, because each character adds three.
    while (name.size() < 1000000)
        name += "山";
    CsvAddressList list;
    list.LoadCsvBytes("\"" + name + "\",x,a@example.jp," + std::string(5000, 'r') +
                          "\nshort,x,b@example.jp\n",
                      {1, 3, 4}, false);
    ASSERT_EQ(list.rows().size(), 2u);
    // Both the name and the 5000-byte recipient exceed the limit, giving two cut fields on that
    // row.
    EXPECT_EQ(list.rows()[0].cutFields, 2);
    EXPECT_EQ(list.rows()[1].cutFields, 0);
    const addressbook::CsvImportCounts counts = addressbook::ImportCsvRows(list.rows(), dir.path(), {}, {});
    EXPECT_EQ(counts.inserted, 2);
    EXPECT_EQ(counts.cutFields, 2);
    EXPECT_EQ(addressbook::FormatCsvImportCounts(counts),
              "2 件挿入、(既存 0）しました\n2 個の項目が長すぎるため切りました");
    const addressbook::CAddressEntry entry = ReadEntry(dir / "V00000000.vcf");
    // The recipient is cut to 500 bytes, so the limit is 500. For three-byte characters the
    // largest whole count that fits is 166, which is 498 bytes.
    EXPECT_EQ(entry.displayName.size(), 498u);
    EXPECT_TRUE(entry.displayName == name.substr(0, 498)) << "whole characters from the start";
    EXPECT_EQ(entry.recipientName, std::string(500, 'r'));
    EXPECT_LT(fs::file_size(dir / "V00000000.vcf"), 32768u);
}

// A write that fails is counted under existing, and nothing is counted as inserted.
TEST(CsvAddressImport, EntriesThatCannotBeWrittenCountAsExisting) {
    testsupport::TempDir dir;
    // A file where the book's folder should be: no card can be written, whoever runs the test.
    testsupport::WriteFile(dir / "book", "not a folder");
    CsvAddressList list;
    list.LoadCsvBytes("a,x,a@example.jp\nb,x,b@example.jp\n", {}, false);
    const addressbook::CsvImportCounts counts = addressbook::ImportCsvRows(list.rows(), dir / "book", {}, {});
    EXPECT_EQ(counts.inserted, 0);
    EXPECT_EQ(counts.existing, 2);
}

} // namespace
