// The address book's imports through a whole window's commands, over a real address-book
// folder: vCard files becoming group lists or entries, and a folder of contact files becoming the
// contacts group list (found-count question, nothing found, overwrite question, a list coming back
// from the trash).

#include <gtest/gtest.h>

#include <fstream>

#include <QItemSelectionModel>

#include "addressbook/AddressBookContacts.h"
#include "addressbook/AddressCommandIds.h"
#include "addressbook/AddressListRows.h"
#include "addressbook/GroupListFile.h"
#include "addressbook/VCardFile.h"
#include "addressbook/widgets/AddressBookController.h"
#include "addressbook/widgets/AddressImportController.h"
#include "frame/widgets/MainWindow.h"
#include "platform/FileAttributes.h"
#include "store/ListColumns.h"
#include "store/ListIds.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/DeleteController.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

using namespace frame;
namespace fs = std::filesystem;

namespace {

// Each test writes source files into the source folder, either vCard text directly or contact XML
// built by Contact, and sometimes a group list already in the book. start then builds a window
// with the address-book and import controllers and hooks the prompts: the file-open dialog returns
// filesToOpen, the folder picker returns source, and each question is recorded and answered by
// answer unless its text equals refused. Imports run through OnCommand and are checked by reading
// the group files back with readGroup and through the address pane's rows. kImportDefaults
// supplies the account and time used when a file is read.
const addressbook::AddressEntryDefaults kImportDefaults{"main", "10:00 01/02/2024"};

// Two cards, the second without a VERSION line. The N fields give family;given, and the test
// expects the family part as each member's recipient name.
const char* kTwoAddressCards =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Sato;Hanako\r\nEMAIL;TYPE=INTERNET:hanako@example.jp\r\n"
    "END:VCARD\r\nBEGIN:VCARD\r\nN:Kato;Jiro\r\nEMAIL:jiro@example.jp\r\nEND:VCARD\r\n";
// A single card with one address, expected to become an ordinary entry rather than a group.
const char* kOneAddressCard =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ito;Ken\r\nFN:Ken Ito\r\nEMAIL:ken@example.jp\r\nEND:VCARD\r\n";

// Builds just enough contact XML: one EmailAddress element per address inside the collection, so
// an empty vector gives a contact with no addresses.
std::string Contact(const std::vector<std::string>& addresses) {
    std::string xml = "<?xml version=\"1.0\"?><c:contact><c:EmailAddressCollection>";
    for (const std::string& address : addresses)
        xml += "<c:EmailAddress><c:Type>x</c:Type><c:Address>" + address + "</c:Address></c:EmailAddress>";
    return xml + "</c:EmailAddressCollection></c:contact>";
}

class AddressImportControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::EnsureQtApp();
        book = m_dir.path() / "data/Mail/Group";
        source = m_dir.path() / "source";
        fs::create_directories(book);
        fs::create_directories(source);
    }

    void write(const fs::path& path, const std::string& text) {
        // Binary mode keeps the CRLF line ends exactly as written.
        std::ofstream(path, std::ios::binary) << text;
    }

    void start() {
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = m_dir.path() / "data";
        options.controllers = {addressbook::AddressBookController::Make,
                               addressbook::AddressImportController::Make};
        main = frame::MakeMainWindow(options);
        testsupport::StartRun(*main);
        // Set after the window starts. Answering Yes unless answer is false or the text matches
        // refused lets a test refuse one later question while the count question is still
        // accepted.
        prompts.answerQuestion = [this](const std::string& text) {
            questions.push_back(text);
            return answer && text != refused;
        };
        // The folder picker of the contacts import returns this folder.
        prompts.folder = source.string();
        pane = main->FindList(store::kAddressListId);
    }

    void importVCards(std::vector<std::string> files) {
        // The open dialog returns these paths in order, so a missing file can be placed before a
        // readable one.
        prompts.filesToOpen = files;
        main->OnCommand(addressbook::kCmdImportVCard);
    }

    // Returns -1 when no row shows that file name.
    int rowOf(const std::string& fileName) const {
        for (int row = 0; row < pane->rows.Count(); ++row)
            if (pane->rows.Cell(row, pane->columns.fileColumn) == fileName)
                return row;
        return -1;
    }

    // EXPECT rather than ASSERT because the function returns a value; a failed read still returns
    // the entry for the later checks.
    addressbook::CAddressEntry readGroup(const fs::path& path) {
        addressbook::CAddressEntry group;
        group.path = path.string();
        EXPECT_TRUE(addressbook::ReadGroupList(group, kImportDefaults));
        return group;
    }

    testsupport::TempDir m_dir;
    fs::path book, source;
    testsupport::RecordingPrompts prompts;
    std::unique_ptr<frame::MainWindow> main;
    store::ListPane* pane = nullptr;
    std::vector<std::string> questions;
    bool answer = true;
    std::string refused; // the one question answered with Cancel
};

} // namespace

TEST_F(AddressImportControllerTest, ACardFileWithTwoAddressesBecomesAGroupListUnderAFreeName) {
    write(source / "team.vcf", kTwoAddressCards);
    write(book / "team.txt", "0 0 -1 0 smtp\r\n"); // the name is taken
    start();
    // team.txt already exists, so the import is expected to pick the next free name, team_0.txt.
    importVCards({(source / "team.vcf").string()});

    const int row = rowOf("team_0.txt");
    ASSERT_GE(row, 0);
    // The new row is shown as a group, is selected alone, and its mail column holds the member
    // count text for two.
    EXPECT_EQ(pane->rows.Row(row).image, addressbook::kAddressRowImageGroup);
    EXPECT_EQ(pane->rows.Cell(row, pane->columns.ColumnOf(store::address::kMailAddress)), "2 件存在します");
    EXPECT_EQ(main->SelectedRows(store::kAddressListId), std::vector<int>{row});
    const addressbook::CAddressEntry group = readGroup(book / "team_0.txt");
    ASSERT_EQ(group.members.size(), 2u);
    EXPECT_EQ(group.members[0].address, "hanako@example.jp");
    // The family name from N becomes the recipient name.
    EXPECT_EQ(group.members[0].recipientName, "Sato");
    EXPECT_EQ(group.members[1].address, "jiro@example.jp");
    // A list made by the import gets mark -1.
    EXPECT_EQ(group.mark, -1);
    // Both group files, the existing team.txt and the new one, appear in the group list.
    EXPECT_EQ(main->FindList(store::kGroupListId)->rows.Count(), 2);
}

TEST_F(AddressImportControllerTest, ACardWithOneAddressBecomesAnEntryAndAnUnreadableFileIsSkipped) {
    write(source / "ken.vcf", kOneAddressCard);
    start();
    // Counted after start so that only the import's rows are measured.
    const int before = pane->rows.Count();
    // The missing file comes first, proving that a file which cannot be read is skipped without
    // stopping the rest.
    importVCards({(source / "missing.vcf").string(), (source / "ken.vcf").string()});

    ASSERT_EQ(pane->rows.Count(), before + 1);
    // The new entry is appended as the last row.
    const int row = pane->rows.Count() - 1;
    EXPECT_EQ(pane->rows.Row(row).image, addressbook::kAddressRowImageEntry);
    EXPECT_EQ(pane->rows.Cell(row, pane->columns.ColumnOf(store::address::kMailAddress)), "ken@example.jp");
    addressbook::CAddressEntry entry;
    // The file column holds only the name, so it is joined to the book folder to read the card
    // back.
    entry.path = (book / pane->rows.Cell(row, pane->columns.fileColumn)).string();
    ASSERT_TRUE(addressbook::ReadVCardItem(entry, kImportDefaults));
    EXPECT_FALSE(entry.foreign); // written as one of ours, so it can be changed later
    EXPECT_EQ(entry.address, "ken@example.jp");
}

TEST_F(AddressImportControllerTest, AContactsFolderBecomesTheContactsGroupListAfterTheCountQuestion) {
    write(source / "Sato Hanako.contact", Contact({"hanako@example.jp", "h.sato@example.jp"}));
    write(source / "Kato Jiro.contact", Contact({"jiro@example.jp"}));
    start();
    // The command takes the folder from the picker hook and then asks about the count found.
    main->OnCommand(addressbook::kCmdImportContactsFolder);

    // The question counts contact files, two, not the three addresses in them.
    EXPECT_EQ(questions, std::vector<std::string>{"2 件のアイテムが見つかりました。インポートしますか?"});
    const fs::path target = book / "WidowsMail アドレス帳.txt";
    const addressbook::CAddressEntry group = readGroup(target);
    ASSERT_EQ(group.members.size(), 3u);
    EXPECT_EQ(group.memberCount, 3);
    // Each member's recipient name is the contact's file name without .contact. The expectations
    // put Kato's file before Sato's, so Sato's second address ends at index 2.
    EXPECT_EQ(group.members[0].recipientName, "Kato Jiro");
    EXPECT_EQ(group.members[2].address, "h.sato@example.jp");
    EXPECT_EQ(group.mark, -1);
    EXPECT_GE(rowOf("WidowsMail アドレス帳.txt"), 0);
    EXPECT_EQ(prompts.LastMessage(),
              "WidowsMail アドレス帳\nという名前のグループリストに\n3件のメールアドレスを"
              "インポートしました。\n\n宛先リストで参照できます。");
}

TEST_F(AddressImportControllerTest, NoContactFilesOrNoAddressesEachGiveTheirMessage) {
    start();
    // An empty folder gives its own message and asks nothing.
    main->OnCommand(addressbook::kCmdImportContactsFolder);
    EXPECT_EQ(prompts.LastMessage(), "アドレス帳のアイテムが見つかりませんでした");
    EXPECT_TRUE(questions.empty());

    // A contact with no addresses ends with a different message and writes no group file.
    write(source / "Nobody.contact", Contact({}));
    main->OnCommand(addressbook::kCmdImportContactsFolder);
    EXPECT_EQ(prompts.LastMessage(), "インポートできる項目はありません。");
    EXPECT_FALSE(fs::exists(book / "WidowsMail アドレス帳.txt"));

    // Cancel at the count question imports nothing.
    write(source / "Ken.contact", Contact({"ken@example.jp"}));
    // Cleared so that an empty LastMessage proves the cancelled run showed no message at all.
    prompts.messages.clear();
    // Every question is now answered No, including the count question.
    answer = false;
    main->OnCommand(addressbook::kCmdImportContactsFolder);
    EXPECT_TRUE(prompts.LastMessage().empty());
    EXPECT_FALSE(fs::exists(book / "WidowsMail アドレス帳.txt"));
}

TEST_F(AddressImportControllerTest, AnExistingListIsOverwrittenOnlyAfterOkAndKeepsItsHeader) {
    const fs::path target = book / "WidowsMail アドレス帳.txt";
    // The header's 7 and 3 and its server are expected to survive an overwrite as useCounter, mark
    // and sendAccount, while the member lines are replaced.
    const std::string old = "1 7 3 0 smtp.example.jp\r\n\told@example.jp\tOld\r\n";
    write(target, old);
    write(source / "Ken.contact", Contact({"ken@example.jp", "k@example.jp"}));
    start();
    const int rowsBefore = pane->rows.Count();

    // Only the overwrite question is refused; the count question before it is still answered Yes.
    refused = "既にインポート済みですが上書きしますか?";
    main->OnCommand(addressbook::kCmdImportContactsFolder);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[1], "既にインポート済みですが上書きしますか?");
    // Refusing the overwrite ends with the nothing-to-import message.
    EXPECT_EQ(prompts.LastMessage(), "インポートできる項目はありません。");
    EXPECT_EQ(readGroup(target).members.size(), 1u); // left unchanged

    refused.clear();
    main->OnCommand(addressbook::kCmdImportContactsFolder);
    const addressbook::CAddressEntry group = readGroup(target);
    ASSERT_EQ(group.members.size(), 2u);
    // Both addresses of the one contact replace the old member, and the count in the header
    // follows them.
    EXPECT_EQ(group.memberCount, 2);
    EXPECT_EQ(group.useCounter, 7);
    EXPECT_EQ(group.mark, 3);
    EXPECT_EQ(group.sendAccount, "smtp.example.jp");
    EXPECT_EQ(pane->rows.Count(), rowsBefore); // the same row, refilled
}

TEST_F(AddressImportControllerTest, AListInTheTrashComesBackAsANewListWithoutTheQuestion) {
    const fs::path target = book / "WidowsMail アドレス帳.txt";
    write(target, "1 7 3 0 smtp.example.jp\r\n\told@example.jp\tOld\r\n");
    write(source / "Ken.contact", Contact({"ken@example.jp"}));
    start();
    // Deleted to the trash the way the window deletes it.
    store::CColorList* control = main->ListControl(store::kAddressListId);
    control->selectionModel()->select(control->model()->index(rowOf("WidowsMail アドレス帳.txt"), 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The Shift query answers false. The asserts below show the file kept on disk but hidden, its
    // row gone from the address list and a trash row pointing at it.
    prompts.answerShift = [] { return false; };
    main->areas().deleting.OnPurgeSelectedAddresses();
    ASSERT_TRUE(platform::IsFileHidden(target));
    ASSERT_LT(rowOf("WidowsMail アドレス帳.txt"), 0);
    const store::ListPane* trash = main->FindList(store::kTrashListId);
    // Compares whole paths, because the trash row is matched by its file path rather than its
    // name.
    const auto inTrash = [&] {
        for (int row = 0; row < trash->rows.Count(); ++row)
            if (fs::path(main->GetRowFilePath(store::kTrashListId, row)) == target)
                return true;
        return false;
    };
    ASSERT_TRUE(inTrash());

    // A list in the trash is not treated as an earlier import: there is no overwrite question, and
    // its old header values are not kept.
    main->OnCommand(addressbook::kCmdImportContactsFolder);
    EXPECT_EQ(questions.size(), 1u); // only the count question
    // The file is unhidden and written fresh with counter 0 and mark -1. It shows in the address
    // list again and is gone from the trash.
    EXPECT_FALSE(platform::IsFileHidden(target));
    const addressbook::CAddressEntry group = readGroup(target);
    EXPECT_EQ(group.useCounter, 0);
    EXPECT_EQ(group.mark, -1);
    ASSERT_EQ(group.members.size(), 1u);
    EXPECT_GE(rowOf("WidowsMail アドレス帳.txt"), 0);
    EXPECT_FALSE(inTrash());
}
