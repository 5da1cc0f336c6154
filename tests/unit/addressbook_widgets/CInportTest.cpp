// The CSV address import dialog and its command: the file read into ticked rows, clicks in the
// tick column, the heading box, the columns, and the import into the address book and its list.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include "addressbook/VCardFile.h"
#include "addressbook/widgets/AddressBookController.h"
#include "addressbook/widgets/AddressImportController.h"
#include "addressbook/widgets/CInport.h"
#include "frame/widgets/MainWindow.h"
#include "mainwnd/MenuBarTable.h"
#include "store/ListIds.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::WriteFile;

namespace {

// Four CSV lines: a heading, a quoted name that holds a comma, a second good row, and a row whose
// mail field is no address.
const char* kCsv = "名前,会社,メール\r\n"
                   "\"山田, 太郎\",A社,taro@example.jp\r\n"
                   "花子,B社,hanako@example.jp\r\n"
                   "壊れた行,C社,no-address\r\n";

// Each test gets its own temp folder with list.csv and an empty book folder.
class CInportTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::EnsureQtApp();
        WriteFile(m_dir / "list.csv", kCsv);
        fs::create_directories(m_dir / "book");
    }
    // chooseFile returns list.csv directly, so the dialog's file choice needs no file dialog;
    // accounts index 1 is "work".
    std::unique_ptr<addressbook::CInport> Dialog() {
        addressbook::CInportSetup setup;
        setup.accounts = {"home", "work"};
        setup.bookFolder = m_dir / "book";
        setup.defaults = {"home", "10:00 01/02/2024"};
        setup.chooseFile = [this] { return (m_dir / "list.csv").string(); };
        return std::make_unique<addressbook::CInport>(std::move(setup));
    }
    // Ticks reads the check state of column 0 of each top-level row, heading row included.
    static std::vector<bool> Ticks(const QTreeWidget& rows) {
        std::vector<bool> ticks;
        for (int row = 0; row < rows.topLevelItemCount(); ++row)
            ticks.push_back(rows.topLevelItem(row)->checkState(0) == Qt::Checked);
        return ticks;
    }
    // The tick is changed by a real mouse click on the cell's centre in the viewport, so the
    // dialog's own click handling is what is tested.
    static void ClickTick(QTreeWidget& rows, int row) {
        const QRect cell = rows.visualRect(rows.model()->index(row, 0));
        QTest::mouseClick(rows.viewport(), Qt::LeftButton, {}, cell.center());
    }
    // The window with the address list and its import commands, on a first run's data folder.
    std::unique_ptr<frame::MainWindow> StartWindow(testsupport::RecordingPrompts& prompts) {
        // The data folder does not exist yet, and only the address book and import controllers are
        // given to the window.
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = m_dir.path() / "data";
        options.controllers = {addressbook::AddressBookController::Make,
                               addressbook::AddressImportController::Make};
        auto main = frame::MakeMainWindow(options);
        testsupport::StartRun(*main);
        return main;
    }
    testsupport::TempDir m_dir;
};

} // namespace

TEST_F(CInportTest, ReadsTicksAndImportsTheTickedRows) {
    auto dialog = Dialog();
    dialog->show();
    QPushButton* importButton = nullptr;
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->accessibleName() == "インポート")
            importButton = button;
    ASSERT_TRUE(importButton);
    // Import stays disabled until a file has been read.
    EXPECT_FALSE(importButton->isEnabled());

    // "参照" chooses the file and reads it at once.
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->accessibleName() == "参照")
            button->click();
    auto* rows = dialog->findChild<QTreeWidget*>("csvRows");
    ASSERT_EQ(rows->topLevelItemCount(), 4);
    // Row 1's name column shows the quoted field without quotes and with its comma kept.
    EXPECT_EQ(rows->topLevelItem(1)->text(1), "山田, 太郎");
    // The heading row and the row without an address start unticked; the two good rows start
    // ticked, and that enables Import.
    EXPECT_EQ(Ticks(*rows), (std::vector<bool>{false, true, true, false}));
    EXPECT_TRUE(importButton->isEnabled());

    // Each click on the tick column toggles the row: row 2 goes off and, with the next click, on
    // again.
    ClickTick(*rows, 2);
    EXPECT_EQ(Ticks(*rows), (std::vector<bool>{false, true, false, false}));
    ClickTick(*rows, 2);
    ClickTick(*rows, 3); // a bad address can be ticked by hand
    EXPECT_EQ(Ticks(*rows), (std::vector<bool>{false, true, true, true}));
    // Row 3 is unticked again here, so only rows 1 and 2 are imported later.
    ClickTick(*rows, 3);
    // A click on row 2's name cell leaves its tick alone but shows that row as the From line in
    // the preview.
    const QRect nameCell = rows->visualRect(rows->model()->index(2, 1));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, nameCell.center());
    EXPECT_EQ(Ticks(*rows)[2], true) << "a click beside the tick column changes nothing";
    EXPECT_EQ(dialog->findChild<QLabel*>("csvPreview")->text(), "From: 花子 <hanako@example.jp>");

    dialog->findChild<QCheckBox*>()->setChecked(false); // the heading box comes first
    // With the heading box off, row 0 counts as data, yet its mail field 'メール' holds no address,
    // so it stays unticked.
    EXPECT_FALSE(Ticks(*rows)[0]) << "the heading's address is no address";

    for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
        if (box->text().startsWith("マーク付加"))
            box->setChecked(true);
    // Index 1 of the send server combo is "work", the second of the setup's accounts.
    for (QComboBox* combo : dialog->findChildren<QComboBox*>())
        if (combo->accessibleName() == "送信サーバー選択")
            combo->setCurrentIndex(1);
    importButton->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // Two entries are inserted, rows 1 and 2; the first file, V00000000.vcf, holds row 1's name
    // with the chosen account and mark 1.
    EXPECT_EQ(dialog->Counts().inserted, 2);
    addressbook::CAddressEntry entry;
    entry.path = (m_dir / "book/V00000000.vcf").string();
    ASSERT_TRUE(addressbook::ReadVCardItem(entry, {}));
    EXPECT_EQ(entry.displayName, "山田, 太郎");
    EXPECT_EQ(entry.sendAccount, "work");
    EXPECT_EQ(entry.mark, 1);
}

TEST_F(CInportTest, ColumnsStayInTheirRangeAndReloadReadsAgain) {
    auto dialog = Dialog();
    dialog->findChild<QLineEdit*>("csvPath")->setText(QString::fromStdString((m_dir / "list.csv").string()));
    QSpinBox* address = nullptr;
    for (QSpinBox* spin : dialog->findChildren<QSpinBox*>())
        if (spin->accessibleName() == "メールアドレス")
            address = spin;
    ASSERT_TRUE(address);
    // 10 is the top of the address column's range, so stepUp leaves the value at 10.
    address->setValue(10);
    address->stepUp();
    EXPECT_EQ(address->value(), 10);
    // With the address column at 2 the company field becomes the address: column 2 of the tree
    // shows A社 and no row is ticked, since no company is an address.
    address->setValue(2);
    // LoadCsv reads the typed path again without chooseFile being called.
    dialog->LoadCsv();
    auto* rows = dialog->findChild<QTreeWidget*>("csvRows");
    ASSERT_EQ(rows->topLevelItemCount(), 4);
    EXPECT_EQ(rows->topLevelItem(1)->text(2), "A社");
    EXPECT_EQ(Ticks(*rows), (std::vector<bool>{false, false, false, false}));

    // An empty list closes as cancelled.
    auto empty = Dialog();
    // A dialog that never read a file ends as Rejected even when accepted.
    empty->accept();
    EXPECT_EQ(empty->result(), QDialog::Rejected);
}

TEST_F(CInportTest, TheCommandImportsIntoTheAddressList) {
    testsupport::RecordingPrompts prompts;
    auto main = StartWindow(prompts);
    prompts.filesToOpen = {(m_dir / "list.csv").string()};
    // The prompts object stands in for the user: it supplies list.csv to the file choice, clicks
    // 参照 and accepts the dialog.
    prompts.answerDialog = [](QDialog& dialog) {
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->accessibleName() == "参照")
                button->click();
        dialog.accept();
        return dialog.result();
    };
    // The list's count is taken before the command so only the import's two rows are compared.
    const int before = main->FindList(store::kAddressListId)->rows.Count();
    main->OnCommand(mainwnd::kCmdImportCsvAddresses);
    EXPECT_EQ(prompts.dialogs, std::vector<std::string>{"addressbook::CInport"});
    EXPECT_EQ(main->FindList(store::kAddressListId)->rows.Count(), before + 2);
    // The import writes into the window's own book, data/Mail/Group, and the count message reports
    // 2 inserted and 0 existing.
    EXPECT_TRUE(fs::exists(m_dir / "data/Mail/Group/V00000001.vcf"));
    EXPECT_EQ(prompts.LastMessage(), "2 件挿入、(既存 0）しました");
}

TEST_F(CInportTest, TheImportOffersTheUsersOwnAccountBeforeTheUnfinishedPreset) {
    testsupport::RecordingPrompts prompts;
    auto main = StartWindow(prompts);
    // The first run's preset row stays in slot 0; the user's own account comes after it.
    common::CMailAccount& home = main->run().settings.accounts[1];
    home.identName = "home";
    home.popAccount = "me";
    home.popPassword = "secret";
    prompts.filesToOpen = {(m_dir / "list.csv").string()};
    QString offered;
    // The combo's text is captured before 参照 is clicked, so it shows what the dialog offers at
    // first.
    prompts.answerDialog = [&offered](QDialog& dialog) {
        for (QComboBox* combo : dialog.findChildren<QComboBox*>())
            if (combo->accessibleName() == "送信サーバー選択")
                offered = combo->currentText();
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->accessibleName() == "参照")
                button->click();
        dialog.accept();
        return dialog.result();
    };
    main->OnCommand(mainwnd::kCmdImportCsvAddresses);
    EXPECT_EQ(offered, QStringLiteral("home"));
    addressbook::CAddressEntry entry;
    entry.path = (m_dir / "data/Mail/Group/V00000000.vcf").string();
    ASSERT_TRUE(addressbook::ReadVCardItem(entry, {}));
    // The first imported card carries the offered account, "home", as its send account.
    EXPECT_EQ(entry.sendAccount, "home");
}
