// The entry editor's save: display-name fall-backs and name parts, nothing written when nothing
// changed, refusals that hold on every press, failed writes that keep the typed values for the
// next try, a card's own display name kept, and new entries under new numbers.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "addressbook/EntryEditor.h"
#include "addressbook/VCardFile.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using addressbook::CAddressEntry;
using addressbook::EntryEditor;
using addressbook::EntryFields;
using addressbook::EntrySaveResult;
using testsupport::FileNamesIn;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// The defaults for new entries: an account and a date string. ReadCard also passes them when
// reading a card back.
const addressbook::AddressEntryDefaults kDefaults{"main", "09:05 01/02/2024"};

CAddressEntry ReadCard(const fs::path& path) {
    CAddressEntry entry;
    entry.path = path.string();
    EXPECT_TRUE(addressbook::ReadVCardItem(entry, kDefaults));
    return entry;
}

struct FallbackCase {
    const char* name;
    EntryFields typed;
    const char* displayName;
    const char* familyName;
    const char* givenName;
};

// Display name fall-back order: typed display name, then recipient name, then address. Name parts
// split at an ASCII space, an ideographic space, or a comma with the space after it dropped.
// Without a separator, the whole display name becomes the family name.
TEST(EntryEditor, ANewEntryTakesItsDisplayNameAndNamePartsFromWhatWasTyped) {
    const FallbackCase cases[] = {
        {"address alone", {"", "a@example.jp", "", "main", ""}, "a@example.jp", "a@example.jp", ""},
        {"recipient name", {"", "a@example.jp", "Taro", "main", ""}, "Taro", "Taro", ""},
        {"Japanese full name", {"山田 太郎", "a@example.jp", "", "main", ""}, "山田 太郎", "山田", "太郎"},
        {"ideographic space", {"山田　花子", "h@example.jp", "", "main", ""}, "山田　花子", "山田", "花子"},
        {"comma", {"Doe, John", "j@example.org", "John", "main", ""}, "Doe, John", "Doe", "John"},
    };
    for (const FallbackCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // A fresh folder for each case, so every save must land at number 0.
        EntryEditor editor = EntryEditor::ForNewEntry(kDefaults, addressbook::EntryFileWriter(dir.path()));
        ASSERT_EQ(editor.SaveEntry(c.typed).kind, EntrySaveResult::kSaved);
        ASSERT_EQ(FileNamesIn(dir.path()), std::vector<std::string>{"V00000000.vcf"});
        const CAddressEntry back = ReadCard(dir / "V00000000.vcf");
        EXPECT_EQ(back.displayName, c.displayName);
        EXPECT_EQ(back.familyName, c.familyName);
        EXPECT_EQ(back.givenName, c.givenName);
        EXPECT_EQ(back.address, c.typed.address);
        EXPECT_EQ(back.recipientName, c.typed.recipientName);
        EXPECT_EQ(back.date, kDefaults.date);
    }
}

TEST(EntryEditor, NothingChangedWritesNothing) {
    TempDir dir;
    CAddressEntry entry;
    // A card written directly gives a known file to compare against the editor's stored values.
    addressbook::ResetAddressEntry(entry, kDefaults);
    entry.state = addressbook::kEntryStateNew;
    entry.displayName = "山田 太郎";
    entry.familyName = "山田";
    entry.givenName = "太郎";
    entry.address = "taro@example.jp";
    entry.recipientName = "Taro";
    entry.note = "a\r\nb";
    entry.sendAccount = "work";
    ASSERT_EQ(addressbook::WriteVCardItem(entry, dir.path()), addressbook::VCardWriteResult::Written);
    const fs::path file = entry.path;
    // The modification time is moved back an hour, so any rewrite would show as a changed time
    // even on coarse clocks.
    const auto past = fs::last_write_time(file) - std::chrono::hours(1);
    fs::last_write_time(file, past);

    CAddressEntry read = ReadCard(file);
    EntryEditor editor = EntryEditor::ForEntry(read, addressbook::EntryFileWriter(dir.path()));
    // The field order is display name, address, recipient name, send account, note.
    EXPECT_EQ(editor.stored(), (EntryFields{"山田 太郎", "taro@example.jp", "Taro", "work", "a\r\nb"}));
    EXPECT_EQ(editor.SaveEntry(editor.stored()).kind, EntrySaveResult::kUnchanged);
    // No account chosen in the combo keeps the entry's own.
    EntryFields noAccount = editor.stored();
    // An empty account does not count as a change, so no write happens.
    noAccount.sendAccount.clear();
    EXPECT_EQ(editor.SaveEntry(noAccount).kind, EntrySaveResult::kUnchanged);
    EXPECT_EQ(fs::last_write_time(file), past);

    EntryFields changed = editor.stored();
    changed.address = "taro@work.example";
    EXPECT_EQ(editor.SaveEntry(changed).kind, EntrySaveResult::kSaved);
    EXPECT_NE(fs::last_write_time(file), past);
    // After a save, the entry the editor was opened with holds the written values.
    EXPECT_EQ(read.address, "taro@work.example") << "the caller's entry takes what was written";
    EXPECT_EQ(ReadCard(file).address, "taro@work.example");
}

TEST(EntryEditor, ARefusedSaveIsRefusedAgainOnTheNextPress) {
    TempDir dir;
    EntryEditor add = EntryEditor::ForNewEntry(kDefaults, addressbook::EntryFileWriter(dir.path()));
    // With no address the save is refused with the same message on every press, and no file is
    // created.
    const EntryFields noAddress{"Taro", "", "Taro", "main", ""};
    for (int press = 0; press < 2; ++press) {
        const EntrySaveResult result = add.SaveEntry(noAddress);
        EXPECT_EQ(result.kind, EntrySaveResult::kRefused);
        EXPECT_EQ(result.message, "メールアドレスは必須です");
    }
    EXPECT_TRUE(FileNamesIn(dir.path()).empty());

    const std::vector<addressbook::GroupMember> members = {
        {"", "a@example.jp", "A"}, {"", "b@example.jp", "B"}, {"", "c@example.jp", "C"}};
    // ForMember edits index 1 of the group members, so the opening values are taken from B.
    EntryEditor member = EntryEditor::ForMember(members, 1);
    EXPECT_EQ(member.OpeningAddress(), "b@example.jp");
    EXPECT_EQ(member.OpeningRecipient(), "B");
    // An address equal to another member's is refused on each press.
    const EntryFields duplicate{"", "c@example.jp", "B", "", ""};
    for (int press = 0; press < 2; ++press) {
        const EntrySaveResult result = member.SaveEntry(duplicate);
        EXPECT_EQ(result.kind, EntrySaveResult::kRefused);
        EXPECT_EQ(result.message, "このメールアドレスは既に存在します");
    }
    // Only an exact, case-sensitive match counts as a duplicate, so this one saves.
    EXPECT_EQ(member.SaveEntry({"", "C@example.jp", "B", "", ""}).kind, EntrySaveResult::kSaved)
        << "addresses are compared with case";
    EXPECT_EQ(member.stored().address, "C@example.jp");

    // Entries of the address list may share an address.
    ASSERT_TRUE(add.SaveEntry({"", "a@example.jp", "", "main", ""}).ok());
    EntryEditor second = EntryEditor::ForNewEntry(kDefaults, addressbook::EntryFileWriter(dir.path()));
    EXPECT_EQ(second.SaveEntry({"", "a@example.jp", "", "main", ""}).kind, EntrySaveResult::kSaved);
}

TEST(EntryEditor, AFailedWriteKeepsTheStoredValuesForTheNextTry) {
    TempDir dir;
    int attempts = 0;
    bool diskFull = true;
    CAddressEntry entry;
    addressbook::ResetAddressEntry(entry, kDefaults);
    entry.path = (dir / "V00000000.vcf").string();
    entry.address = "old@example.jp";
    const CAddressEntry before = entry;
    // The writer is a callback, which lets a failed write be simulated and the attempts counted.
    EntryEditor editor = EntryEditor::ForEntry(entry, [&](CAddressEntry& record) {
        ++attempts;
        return !diskFull &&
               addressbook::WriteVCardItem(record, dir.path()) == addressbook::VCardWriteResult::Written;
    });
    EntryFields typed = editor.stored();
    typed.address = "new@example.jp";
    const EntrySaveResult failed = editor.SaveEntry(typed);
    EXPECT_EQ(failed.kind, EntrySaveResult::kWriteFailed);
    EXPECT_EQ(failed.message, entry.path + " の書き込みに失敗しました");
    // After the failure, both the stored values and the caller's entry keep the old address. Only
    // the typed fields hold the new one, so resending them retries the write.
    EXPECT_EQ(editor.stored().address, "old@example.jp");
    EXPECT_EQ(entry.address, before.address);

    diskFull = false;
    EXPECT_EQ(editor.SaveEntry(typed).kind, EntrySaveResult::kSaved) << "the second press writes";
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(ReadCard(entry.path).address, "new@example.jp");
}

TEST(EntryEditor, AForeignCardIsReportedAndLeftAsItIs) {
    TempDir dir;
    // A version 3.0 card with TYPE parameters is read as foreign.
    const std::string card =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Other\r\nEMAIL;TYPE=INTERNET,PREF:o@example.org\r\n"
        "END:VCARD\r\n";
    WriteFile(dir / "V00000000.vcf", card);
    CAddressEntry entry = ReadCard(dir / "V00000000.vcf");
    ASSERT_TRUE(entry.foreign);
    EntryEditor editor = EntryEditor::ForEntry(entry, addressbook::EntryFileWriter(dir.path()));
    EntryFields typed = editor.stored();
    typed.recipientName = "Someone";
    // Each save of a foreign card fails, and its bytes stay untouched.
    for (int press = 0; press < 2; ++press)
        EXPECT_EQ(editor.SaveEntry(typed).kind, EntrySaveResult::kWriteFailed);
    EXPECT_EQ(ReadFile(dir / "V00000000.vcf"), card);
}

TEST(EntryEditor, AChangedEntryKeepsItsOwnDisplayNameAndNameParts) {
    TempDir dir;
    WriteFile(dir / "V00000003.vcf",
              "BEGIN:vCard\r\nVERSION:2.1\r\nFN:Taro Yamada\r\nN:Yamada;Taro\r\n"
              "NICKNAME:Taro\r\nEMAIL;INTERNET,PREF:taro@example.jp\r\nX-SERVER:main\r\n"
              "X-USE-COUNTER:4\r\nX-MARK-NO:2\r\nX-DATE:08:00 03/04/2020\r\nEND:vCard\r\n");
    CAddressEntry entry = ReadCard(dir / "V00000003.vcf");
    EntryEditor editor = EntryEditor::ForEntry(entry, addressbook::EntryFileWriter(dir.path()));
    EXPECT_EQ(editor.stored().displayName, "Taro Yamada");
    EntryFields typed = editor.stored();
    typed.address = "taro@work.example";
    // Changing only the address keeps the card's display name and name parts, along with its use
    // counter, mark and date.
    ASSERT_EQ(editor.SaveEntry(typed).kind, EntrySaveResult::kSaved);
    CAddressEntry back = ReadCard(dir / "V00000003.vcf");
    EXPECT_EQ(back.displayName, "Taro Yamada");
    EXPECT_EQ(back.familyName, "Yamada");
    EXPECT_EQ(back.givenName, "Taro");
    EXPECT_EQ(back.useCounter, 4);
    EXPECT_EQ(back.mark, 2);
    EXPECT_EQ(back.date, "08:00 03/04/2020");

    // A display name typed anew gives the name parts.
    typed.displayName = "鈴木 一郎";
    ASSERT_EQ(editor.SaveEntry(typed).kind, EntrySaveResult::kSaved);
    back = ReadCard(dir / "V00000003.vcf");
    EXPECT_EQ(back.familyName, "鈴木");
    EXPECT_EQ(back.givenName, "一郎");

    // A card without a display name shows its name parts.
    CAddressEntry unnamed;
    unnamed.familyName = "Doe";
    unnamed.givenName = "John";
    // With no display name, the stored one is built as family name, space, given name. No writer
    // is needed just to read stored().
    EXPECT_EQ(EntryEditor::ForEntry(unnamed, {}).stored().displayName, "Doe John");
}

TEST(EntryEditor, EachAddTakesTheLowestFreeNumberAndOkAfterItAddsNothing) {
    TempDir dir;
    // Number 1 is taken by a file of any content, so the lowest free number is 0.
    WriteFile(dir / "V00000001.vcf", "taken");
    EntryEditor editor = EntryEditor::ForNewEntry(kDefaults, addressbook::EntryFileWriter(dir.path()));
    ASSERT_EQ(editor.SaveEntry({"", "a@example.jp", "A", "main", ""}).kind, EntrySaveResult::kSaved);
    EXPECT_EQ(fs::path(editor.written().path).filename(), "V00000000.vcf");
    // OK right after the add button finds the values saved.
    EXPECT_EQ(editor.SaveEntry({"", "a@example.jp", "A", "main", ""}).kind, EntrySaveResult::kUnchanged);
    // Different values after an add create a new entry at the next free number, 2, instead of
    // overwriting 0.
    ASSERT_EQ(editor.SaveEntry({"", "b@example.jp", "B", "main", ""}).kind, EntrySaveResult::kSaved);
    EXPECT_EQ(fs::path(editor.written().path).filename(), "V00000002.vcf");
    EXPECT_EQ(FileNamesIn(dir.path()),
              (std::vector<std::string>{"V00000000.vcf", "V00000001.vcf", "V00000002.vcf"}));
}

TEST(EntryEditor, ThePreviewShowsWhatIsSet) {
    // With both parts set the result is recipient then the address in angle brackets; otherwise it
    // is whichever part is set, or an empty string.
    EXPECT_EQ(addressbook::EntryPreview("a@x.jp", "Taro"), "Taro<a@x.jp>");
    EXPECT_EQ(addressbook::EntryPreview("a@x.jp", ""), "a@x.jp");
    EXPECT_EQ(addressbook::EntryPreview("", "Taro"), "Taro");
    EXPECT_EQ(addressbook::EntryPreview("", ""), "");
}

} // namespace
