// The address book's entry files: the exact bytes written, what is read of the program's own and
// of other programs' cards, notes, new file names and the folder load.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "addressbook/AddressBookFolder.h"
#include "addressbook/VCardFile.h"
#include "platform/FileAttributes.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using addressbook::CAddressEntry;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// The account and date every reset and read uses, unless a test passes others.
const addressbook::AddressEntryDefaults kDefaults{"main", "09:05 01/02/2024"};

fs::path Fixture(const char* name) {
    return fs::path(VELM_FIXTURES) / "addressbook" / name;
}

// An entry reset to kDefaults, the start of every write and parse here.
CAddressEntry BlankEntry() {
    CAddressEntry entry;
    addressbook::ResetAddressEntry(entry, kDefaults);
    return entry;
}

// Parses the bytes in memory, with no file.
CAddressEntry ReadCard(const std::string& bytes) {
    CAddressEntry entry = BlankEntry();
    addressbook::ParseVCardItem(bytes, entry);
    return entry;
}

struct GoldenCase {
    const char* name;
    const char* fixture;
    CAddressEntry entry;
};

// Hands a blank entry to fill, so each case sets only the fields that matter to it.
GoldenCase Golden(const char* name, const char* fixture, auto fill) {
    GoldenCase golden{name, fixture, BlankEntry()};
    fill(golden.entry);
    return golden;
}

TEST(VCardFile, WritesTheGoldenFilesByteForByte) {
    const GoldenCase cases[] = {
        Golden("names", "golden-names.vcf",
               [](CAddressEntry& e) {
                   e.familyName = "山田";
                   e.givenName = "太郎";
                   e.address = "taro@example.jp";
                   e.useCounter = 3;
                   e.mark = 2;
               }),
        Golden("address only, note with CR LF, underscore and Shift-JIS", "golden-address-only.vcf",
               [](CAddressEntry& e) {
                   e.address = "a@example.jp";
                   e.note = "a\r\nb_山";
               }),
        Golden("family only", "golden-family-only.vcf",
               [](CAddressEntry& e) {
                   e.familyName = "山田";
                   e.recipientName = "花子";
                   e.address = "hanako@example.jp";
                   e.note = "x=y\r\n";
               }),
    };
    for (const GoldenCase& golden : cases) {
        SCOPED_TRACE(golden.name);
        TempDir dir;
        CAddressEntry entry = golden.entry;
        // Writes into a fresh folder under a fixed file name.
        entry.path = (dir / "V00000000.vcf").string();
        ASSERT_EQ(addressbook::WriteVCardItem(entry, dir.path()), addressbook::VCardWriteResult::Written);
        EXPECT_EQ(ReadFile(entry.path), ReadFile(Fixture(golden.fixture)));
        // Read back, the file gives the same record (the display name as written).
        CAddressEntry back = BlankEntry();
        back.path = entry.path;
        // Reads with other defaults, so the account and date that match kDefaults below come from
        // the file itself.
        ASSERT_TRUE(addressbook::ReadVCardItem(back, {"other", "other"}));
        EXPECT_EQ(back.familyName, entry.familyName);
        EXPECT_EQ(back.givenName, entry.givenName);
        EXPECT_EQ(back.address, entry.address);
        EXPECT_EQ(back.recipientName, entry.recipientName);
        EXPECT_EQ(back.note, entry.note);
        EXPECT_EQ(back.sendAccount, "main");
        EXPECT_EQ(back.date, kDefaults.date);
        EXPECT_EQ(back.useCounter, entry.useCounter);
        EXPECT_EQ(back.mark, entry.mark);
        // A card this program wrote is not foreign.
        EXPECT_FALSE(back.foreign);
    }
}

TEST(VCardFile, AnEntryWithoutNamesTakesItsAddressAsFamilyName) {
    TempDir dir;
    CAddressEntry entry = BlankEntry();
    entry.address = "a@example.jp";
    entry.state = addressbook::kEntryStateNew;
    ASSERT_EQ(addressbook::WriteVCardItem(entry, dir.path()), addressbook::VCardWriteResult::Written);
    // With no family or given name, the write sets the family name to the address in the entry
    // itself.
    EXPECT_EQ(entry.familyName, "a@example.jp");
}

struct ReadCase {
    const char* name;
    std::string card;
    std::string address;
    std::string displayName;
    std::string familyName;
    bool foreign;
};

// Wraps a body in a version 2.1 card with CR LF lines.
std::string Card(const std::string& body) {
    return "BEGIN:VCARD\r\nVERSION:2.1\r\n" + body + "END:VCARD\r\n";
}

TEST(VCardFile, ReadsTheCardsOfThisAndOtherPrograms) {
    const std::string longName = std::string(516, 'n');
    // Address choice: a PREF line first, and only the first of them; then INTERNET, also over an
    // earlier plain line; then a plain or TYPE= line. HOME alone gives none. The two rows with
    // foreign false carry an X-MARK-NO or X-SERVER line. In the 600-byte row, FN: and 516 bytes
    // make 519, and the cut lands right before the embedded EMAIL text.
    const ReadCase cases[] = {
        {"PREF wins over an earlier INTERNET",
         Card("EMAIL;INTERNET:first@x.jp\r\nEMAIL;PREF;HOME:second@x.jp\r\nX-MARK-NO:0\r\n"), "second@x.jp",
         "", "", false},
        {"the first PREF stays", Card("EMAIL;PREF:one@x.jp\r\nEMAIL;INTERNET,PREF:two@x.jp\r\n"), "one@x.jp",
         "", "", true},
        {"INTERNET is the fallback", Card("EMAIL;HOME:h@x.jp\r\nEMAIL;INTERNET:i@x.jp\r\n"), "i@x.jp", "", "",
         true},
        {"HOME alone keeps no address", Card("EMAIL;HOME:h@x.jp\r\n"), "", "", "", true},
        {"a plain EMAIL line", Card("EMAIL:plain@x.jp\r\n"), "plain@x.jp", "", "", true},
        {"a TYPE= line", Card("EMAIL;TYPE=home:typed@x.jp\r\n"), "typed@x.jp", "", "", true},
        {"INTERNET before a plain line", Card("EMAIL:plain@x.jp\r\nEMAIL;INTERNET:i@x.jp\r\n"), "i@x.jp", "",
         "", true},
        {"the value after the last colon", Card("EMAIL;PREF:mailto:m@x.jp\r\n"), "m@x.jp", "", "", true},
        {"keywords without case", Card("fn:lower\r\nemail;pref:l@x.jp\r\nx-server:s\r\n"), "l@x.jp", "lower",
         "", false},
        {"only the first card",
         Card("FN:first\r\nEMAIL;PREF:1@x.jp\r\n") + Card("FN:second\r\nEMAIL;PREF:2@x.jp\r\n"), "1@x.jp",
         "first", "", true},
        {"lines before the card are skipped", "FN:before\r\nEMAIL;PREF:b@x.jp\r\n" + Card("FN:inside\r\n"),
         "", "inside", "", true},
        {"a 600-byte line is cut, its rest never read as a line",
         Card("FN:" + longName + "EMAIL;PREF:evil@x.jp" + std::string(61, 'z') + "\r\n"), "", longName, "",
         true},
        {"a line ending in = hides the next line", Card("FN:abc=\r\nEMAIL;PREF:hidden@x.jp\r\n"), "",
         "abc=", "", true},
        {"N with family and given", Card("N:Doe;John;Q;;\r\n"), "", "", "Doe", true},
        {"a Shift-JIS card", Card("FN:\x8e\x52\x93\x63\r\nN:\x8e\x52\x93\x63\r\n"), "", "山田", "山田", true},
        {"a 3.0 card is UTF-8 with folded and escaped lines",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:山田\r\n  太郎\\, "
         "様\r\nN:山田;太郎;;;\r\nEMAIL;TYPE=INTERNET:y@x.jp\r\n"
         "END:VCARD\r\n",
         "y@x.jp", "山田 太郎, 様", "山田", true},
        {"CHARSET=UTF-8 with quoted-printable soft breaks",
         Card("FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E5=B1=B1=\r\n=E7=94=B0\r\nEMAIL;PREF:q@x.jp\r\n"),
         "q@x.jp", "山田", "", true},
    };
    // Each row is parsed from a blank entry. An empty display name or family name means the card
    // gave none.
    for (const ReadCase& row : cases) {
        SCOPED_TRACE(row.name);
        const CAddressEntry entry = ReadCard(row.card);
        EXPECT_EQ(entry.address, row.address);
        EXPECT_EQ(entry.displayName, row.displayName);
        EXPECT_EQ(entry.familyName, row.familyName);
        EXPECT_EQ(entry.foreign, row.foreign);
    }
}

std::string Repeat(std::string_view piece, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Double-byte lead bytes 0x81-0x9F look like UTF-8 continuation bytes: a long line of them is cut
// by the CP932 rules, whole characters kept.
TEST(VCardFile, LongDoubleByteLinesAreCutBetweenCharacters) {
    struct CutCase {
        const char* name;
        std::string line;
        std::string address;
        std::string displayName;
    };
    // In each row the kept line is at most 519 bytes. EMAIL: is 6 bytes plus 512 for 256 two-byte
    // characters. FN: is 3 plus 516. The UTF-8 prefix is 17, plus 167 times 3, which makes 518,
    // where one more character would reach 521.
    const CutCase cases[] = {
        {"a plain EMAIL line of 0x81 bytes", "EMAIL:" + std::string(514, '\x81'), Repeat("＝", 256), ""},
        {"a plain EMAIL line of 0x82 bytes", "EMAIL:" + std::string(600, '\x82'), Repeat("ｂ", 256), ""},
        {"an FN line of 0x81 bytes", "FN:" + std::string(700, '\x81'), "", Repeat("＝", 258)},
        {"a UTF-8 line is cut before the character that passes the limit",
         "FN;CHARSET=UTF-8:" + Repeat("山", 200), "", Repeat("山", 167)},
        {"an EMAIL line without a colon", "EMAIL;INTERNET", "", ""},
    };
    for (const CutCase& row : cases) {
        SCOPED_TRACE(row.name);
        const CAddressEntry entry = ReadCard(Card(row.line + "\r\n"));
        EXPECT_EQ(entry.address, row.address);
        EXPECT_EQ(entry.displayName, row.displayName);
    }
}

TEST(VCardFile, ClassifiesEmailParameters) {
    // Ranks follow the read order above: PREF, in any case, over INTERNET, also in TYPE= form,
    // over anything else.
    EXPECT_EQ(addressbook::ClassifyEmailParams(";INTERNET,pref"), 2);
    EXPECT_EQ(addressbook::ClassifyEmailParams(";type=internet"), 1);
    EXPECT_EQ(addressbook::ClassifyEmailParams(";HOME"), 0);
}

TEST(VCardFile, NotesComeBackWholeAndKeepTheirLinesShort) {
    std::string longNote;
    // Forty lines of a mark, a number, ASCII text and the = and _ signs, each ended by CR LF.
    for (int i = 0; i < 40; ++i)
        longNote += "行" + std::to_string(i) + " a long line of text that goes on and on=_\r\n";
    // Notes without a last line end, with a line that looks like the card's end and a server line,
    // the long note, and one ending in =.
    const std::string notes[] = {"a\r\nb", "x=y\r\n", "a\r\nEND:VCARD\r\nX-SERVER:evil", longNote,
                                 "trailing="};
    for (const std::string& note : notes) {
        TempDir dir;
        CAddressEntry entry = BlankEntry();
        entry.address = "n@x.jp";
        entry.note = note;
        entry.path = (dir / "V00000000.vcf").string();
        ASSERT_EQ(addressbook::WriteVCardItem(entry, dir.path()), addressbook::VCardWriteResult::Written);
        const std::string bytes = ReadFile(entry.path);
        size_t begin = 0;
        // Every CR LF line of the file stays at most 76 bytes, so a long note is spread over
        // several lines.
        for (size_t end; (end = bytes.find("\r\n", begin)) != std::string::npos; begin = end + 2)
            EXPECT_LE(end - begin, 76u) << bytes.substr(begin, end - begin);
        CAddressEntry back = BlankEntry();
        back.path = entry.path;
        ASSERT_TRUE(addressbook::ReadVCardItem(back, kDefaults));
        // The note comes back whole, so card-end and server text inside it stay note text.
        EXPECT_EQ(back.note, note);
        EXPECT_EQ(back.sendAccount, "main");
    }
}

TEST(VCardFile, OneLineFieldsLoseTheirLineBreaksAndTabs) {
    TempDir dir;
    CAddressEntry entry = BlankEntry();
    entry.displayName = "Eve\r\nX-SERVER:evil";
    entry.familyName = "Eve\n";
    entry.recipientName = "Eve\tE";
    entry.address = "eve@x.jp\r\n";
    entry.sendAccount = "main\r\nX-MARK-NO:8";
    entry.path = (dir / "V00000000.vcf").string();
    ASSERT_EQ(addressbook::WriteVCardItem(entry, dir.path()), addressbook::VCardWriteResult::Written);
    const std::string bytes = ReadFile(entry.path);
    // Eleven line feeds are the card's own lines: none of the breaks inside the fields survives.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 11);
    CAddressEntry back = BlankEntry();
    back.path = entry.path;
    ASSERT_TRUE(addressbook::ReadVCardItem(back, kDefaults));
    EXPECT_EQ(back.displayName, "EveX-SERVER:evil");
    EXPECT_EQ(back.address, "eve@x.jp");
    EXPECT_EQ(back.sendAccount, "mainX-MARK-NO:8");
    // The mark stays 0. The X-MARK-NO text is part of the account, not a line of its own.
    EXPECT_EQ(back.mark, 0);
}

TEST(VCardFile, NamesThatCp932LacksComeBackWhole) {
    // Names taken from mail: a line whose text CP932 cannot hold is written in UTF-8 and says so.
    TempDir dir;
    CAddressEntry entry = BlankEntry();
    entry.displayName = "Jürgen Müller 😀";
    entry.familyName = "Müller";
    entry.givenName = "Jürgen";
    entry.recipientName = "김철수";
    entry.address = "k@example.kr";
    entry.note = "メモ 😀\r\nzweite Zeile ü";
    entry.path = (dir / "V00000000.vcf").string();
    ASSERT_EQ(addressbook::WriteVCardItem(entry, dir.path()), addressbook::VCardWriteResult::Written);
    const std::string bytes = ReadFile(entry.path);
    // A line CP932 cannot hold is written with CHARSET=UTF-8, while the plain address line keeps
    // INTERNET,PREF.
    EXPECT_NE(bytes.find("\r\nFN;CHARSET=UTF-8:Jürgen Müller 😀\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\nEMAIL;INTERNET,PREF:k@example.kr\r\n"), std::string::npos);

    CAddressEntry back = BlankEntry();
    back.path = entry.path;
    ASSERT_TRUE(addressbook::ReadVCardItem(back, kDefaults));
    EXPECT_EQ(back.displayName, entry.displayName);
    EXPECT_EQ(back.familyName, entry.familyName);
    EXPECT_EQ(back.givenName, entry.givenName);
    EXPECT_EQ(back.recipientName, entry.recipientName);
    EXPECT_EQ(back.address, entry.address);
    EXPECT_EQ(back.note, entry.note);
    EXPECT_EQ(back.sendAccount, "main");
    EXPECT_FALSE(back.foreign);
}

TEST(VCardFile, AWriteThatCannotBeDoneIsReported) {
    TempDir dir;
    const std::string foreignCard = Card("FN:Other\r\nEMAIL;PREF:o@x.jp\r\n");
    WriteFile(dir / "V00000000.vcf", foreignCard);
    CAddressEntry foreign = BlankEntry();
    foreign.path = (dir / "V00000000.vcf").string();
    ASSERT_TRUE(addressbook::ReadVCardItem(foreign, kDefaults));
    ASSERT_TRUE(foreign.foreign);
    foreign.displayName = "Changed";
    // A card from another program is not rewritten: ForeignCard, and its bytes are unchanged.
    EXPECT_EQ(addressbook::WriteVCardItem(foreign, dir.path()), addressbook::VCardWriteResult::ForeignCard);
    EXPECT_EQ(ReadFile(foreign.path), foreignCard);

    CAddressEntry own = BlankEntry();
    own.address = "r@x.jp";
    own.path = (dir / "V00000001.vcf").string();
    ASSERT_EQ(addressbook::WriteVCardItem(own, dir.path()), addressbook::VCardWriteResult::Written);
    const std::string before = ReadFile(own.path);
    ASSERT_TRUE(platform::SetReadOnly(own.path, true));
    own.address = "changed@x.jp";
    // A read-only file gives CannotWrite and keeps the bytes it had.
    EXPECT_EQ(addressbook::WriteVCardItem(own, dir.path()), addressbook::VCardWriteResult::CannotWrite);
    EXPECT_EQ(ReadFile(own.path), before);

    CAddressEntry nowhere = BlankEntry();
    nowhere.state = addressbook::kEntryStateNew;
    // A new entry whose folder is missing cannot be written.
    EXPECT_EQ(addressbook::WriteVCardItem(nowhere, dir / "missing"),
              addressbook::VCardWriteResult::CannotWrite);
}

TEST(VCardFile, NewEntriesTakeTheLowestFreeNumber) {
    TempDir dir;
    // Writes a new entry and returns the file name it was given.
    auto add = [&] {
        CAddressEntry entry = BlankEntry();
        entry.address = "n@x.jp";
        entry.state = addressbook::kEntryStateNew;
        EXPECT_EQ(addressbook::WriteVCardItem(entry, dir.path()), addressbook::VCardWriteResult::Written);
        return fs::path(entry.path).filename().string();
    };
    EXPECT_EQ(add(), "V00000000.vcf");
    EXPECT_EQ(add(), "V00000001.vcf");
    fs::remove(dir / "V00000000.vcf");
    // The freed number 0 is taken again.
    EXPECT_EQ(add(), "V00000000.vcf");
    WriteFile(dir / "V00000002.VCF", Card("FN:upper\r\n"));
    // An upper-case .VCF file numbered 2 counts as taken, so the next number is 3.
    EXPECT_EQ(add(), "V00000003.vcf");
}

TEST(VCardFile, LoadingReadsEveryVisibleEntryAndDeletesNothing) {
    TempDir dir;
    // Two files differ only in the case of the extension. Both are read, the upper-case one first.
    WriteFile(dir / "V00000001.VCF", Card("FN:upper\r\nEMAIL;PREF:u@x.jp\r\nX-MARK-NO:1\r\n"));
    WriteFile(dir / "V00000001.vcf", Card("FN:lower\r\nEMAIL;PREF:l@x.jp\r\nX-MARK-NO:1\r\n"));
    WriteFile(dir / "V00000002.vcf", Card("FN:deleted\r\n"));
    // A group list and a folder named like a card are not read as entries.
    WriteFile(dir / "group.txt", "0 0 -1 0 main\r\n");
    fs::create_directory(dir / "folder.vcf");
    ASSERT_TRUE(platform::SetFileHidden(dir / "V00000002.vcf", false));
    // The link points at nothing: it is reported as unreadable and left in place.
    fs::create_symlink(dir / "gone", dir / "V00000003.vcf"); // a file that cannot be read
    std::vector<int> progress;
    std::vector<fs::path> unreadable;
    const std::vector<CAddressEntry> entries =
        addressbook::LoadVCardEntries(dir.path(), kDefaults,
                                      {5,
                                       [&](int percent) { progress.push_back(percent); },
                                       {},
                                       [&](const fs::path& file) { unreadable.push_back(file); }});
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(unreadable, std::vector<fs::path>{dir / "V00000003.vcf"});
    EXPECT_TRUE(fs::is_symlink(dir / "V00000003.vcf"));
    EXPECT_EQ(entries[0].displayName, "upper");
    EXPECT_EQ(entries[1].displayName, "lower");
    // Loaded entries come in state kEntryStateNoSelect, and the last progress report is 100.
    EXPECT_EQ(entries[0].state, addressbook::kEntryStateNoSelect);
    EXPECT_EQ(progress.back(), 100);
    // Loading removes no file, even those it did not return.
    EXPECT_TRUE(fs::exists(dir / "V00000001.VCF"));
    EXPECT_TRUE(fs::exists(dir / "V00000001.vcf"));
    EXPECT_TRUE(fs::exists(dir / "V00000002.vcf"));

    int asked = 0;
    const std::vector<CAddressEntry> cancelled =
        addressbook::LoadVCardEntries(dir.path(), kDefaults, {0, {}, [&] { return ++asked > 1; }, {}});
    EXPECT_EQ(cancelled.size(), 1u);
}

} // namespace
