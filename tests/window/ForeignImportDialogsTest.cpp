// The dialogs that import the other mail program's accounts and signatures: checked rows, the
// questions and refusals, the roll-back of a run that stops, and the commands over a whole window.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>
#include <QTreeWidget>

#include "common/DataFolder.h"
#include "common/Signatures.h"
#include "frame/widgets/MainWindow.h"
#include "mainwnd/MenuBarTable.h"
#include "platform/Codepage.h"
#include "settings/widgets/CInportServer.h"
#include "settings/widgets/CInportSign.h"
#include "settings/widgets/ForeignImportController.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using settings::ImportAnswer;

namespace {

// Derives the account's name, identName and POP server from one name, so the tests can tell which
// accounts were written into the table.
settings::ForeignAccount Account(const std::string& name) {
    settings::ForeignAccount account;
    account.name = name;
    account.record.identName = name;
    account.record.popServer = "pop." + name;
    return account;
}

// Clicks the centre of the row's first cell, which toggles that row's check mark.
void ClickFirstColumn(QTreeWidget& rows, int row) {
    QTest::mouseClick(rows.viewport(), Qt::LeftButton, {},
                      rows.visualRect(rows.model()->index(row, 0)).center());
}

// Dialogs are built directly against a local account table, with no window.
class ForeignImportDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::EnsureQtApp(); }
    testsupport::TempDir m_dir;
    testsupport::RecordingPrompts prompts;
    common::AccountTable accounts;
};

} // namespace

TEST_F(ForeignImportDialogsTest, AFullTableStopsTheRunAndTheDialogStaysOpen) {
    // Slots 0 to 48 are filled before two more accounts are imported.
    for (int slot = 0; slot < 49; ++slot)
        accounts[static_cast<size_t>(slot)].identName = "a" + std::to_string(slot);
    settings::CInportServer dialog({Account("x"), Account("y")}, accounts, m_dir.path(), prompts,
                                   [](const std::string&) { return ImportAnswer::Yes; });
    dialog.show();
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(prompts.LastMessage(), "サーバーの最大数に達しました");
    // The dialog stays open, and slot 49 is left unused.
    EXPECT_FALSE(accounts[49].IsInUse());
}

TEST_F(ForeignImportDialogsTest, CheckedRowsImportAndNoSkipsAnAccountOfTheSameName) {
    accounts[0].identName = "home";
    std::vector<std::string> asked;
    // "HOME" meets the existing "home", so the callback is asked once, and its No skips that
    // account; "work" goes into slot 1, and "news" is unchecked by the click.
    settings::CInportServer dialog({Account("HOME"), Account("work"), Account("news")}, accounts,
                                   m_dir.path(), prompts, [&](const std::string& question) {
                                       asked.push_back(question);
                                       return ImportAnswer::No;
                                   });
    dialog.show();
    auto* rows = dialog.findChild<QTreeWidget*>("accountRows");
    ClickFirstColumn(*rows, 2);
    EXPECT_FALSE(dialog.IsChecked(2));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(accounts[0].popServer, "");
    EXPECT_EQ(accounts[1].identName, "work");
    EXPECT_FALSE(accounts[2].IsInUse());
    EXPECT_NE(std::find(prompts.questions.begin(), prompts.questions.end(),
                        "2 個のチェックされているアイテムをインポートします。"),
              prompts.questions.end());

    // Unchecking the only row leaves nothing to import.
    settings::CInportServer none({Account("a")}, accounts, m_dir.path(), prompts,
                                 [](const std::string&) { return ImportAnswer::Yes; });
    none.show();
    ClickFirstColumn(*none.findChild<QTreeWidget*>("accountRows"), 0);
    none.accept();
    EXPECT_EQ(prompts.LastMessage(), "インポートするアイテムがありません");
}

// Four signatures: the first three are checked into slots 0 to 2, the fourth is unchecked with
// slot -1, and row 1 is the default, shown with the mark in column 1.
std::vector<settings::ForeignSignature> Signatures(int count) {
    std::vector<settings::ForeignSignature> rows(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        rows[static_cast<size_t>(i)].name = "sig" + std::to_string(i);
        rows[static_cast<size_t>(i)].text = "text " + std::to_string(i);
        rows[static_cast<size_t>(i)].type = settings::kSignatureTypeText;
        rows[static_cast<size_t>(i)].checked = i < 3;
        rows[static_cast<size_t>(i)].slot = i < 3 ? i : -1;
    }
    rows[1].isDefault = true;
    return rows;
}

TEST_F(ForeignImportDialogsTest, SignaturesAreCheckedForCountAndPlaceThenWritten) {
    fs::create_directories(m_dir / "Mail");
    settings::CInportSign dialog(Signatures(4), m_dir / "Mail", prompts);
    dialog.show();
    auto* rows = dialog.findChild<QTreeWidget*>("signatureRows");
    EXPECT_EQ(rows->topLevelItem(1)->text(1), "○");
    // Checking row 3 gives it slot 0, and four checked rows are refused with the at-most-three
    // message.
    ClickFirstColumn(*rows, 3);
    EXPECT_EQ(dialog.Rows()[3].slot, 0) << "every slot held: the first";
    dialog.accept();
    EXPECT_EQ(prompts.LastMessage(), "インポートするアイテムを最大３個までチェック（選択）してください");

    ClickFirstColumn(*rows, 0); // unchecked: rows 1, 2 and 3 (slot 0) are left
    // Row 2 is made current so that the combo edits its slot; activated is emitted by hand because
    // setCurrentIndex does not emit it.
    rows->setCurrentItem(rows->topLevelItem(2));
    auto* slot = dialog.findChild<QComboBox*>();
    slot->setCurrentIndex(1);
    emit slot->activated(1); // rows 1 and 2 both go into 署名２
    dialog.accept();
    EXPECT_EQ(prompts.LastMessage(), "署名の挿入場所に重なりがあります。");
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    // Row 2 moves to slot 2, the overlap is gone and the signatures are written: slot 0 sig3, slot
    // 1 sig1, slot 2 sig2.
    emit slot->activated(2);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    common::CSignatureSet set;
    common::LoadSaveSignatures(common::SignatureMode::Load, set, m_dir / "Mail");
    EXPECT_EQ(set.names[0], "sig3");
    EXPECT_EQ(set.names[1], "sig1");
    EXPECT_EQ(set.names[2], "sig2");
    EXPECT_EQ(set.texts[2], "text 2\r\n"); // the file keeps its text as lines
}

TEST_F(ForeignImportDialogsTest, TheServerCommandMakesTheNewAccountsFolders) {
    const std::string xml =
        "<?xml version=\"1.0\"?>\r\n<MessageAccount>\r\n<Account_Name>旧アカウント</Account_Name>\r\n"
        "<POP3_Port>000003e3</POP3_Port>\r\n</MessageAccount>\r\n";
    // The account XML is written as UTF-16LE behind the FF FE byte order mark, with POP3_Port
    // given in hex.
    testsupport::WriteFile(m_dir / "src/a.oeaccount", "\xFF\xFE" + platform::FromUtf8(xml, "UTF-16LE"));
    frame::StartOptions options;
    options.prompts = &prompts;
    options.dataFolder = m_dir / "data";
    // Only the foreign import controller is installed.
    options.controllers = {settings::ForeignImportController::Make};
    auto main = frame::MakeMainWindow(options);
    testsupport::StartRun(*main);
    prompts.filesToOpen = {(m_dir / "src/a.oeaccount").string()};
    prompts.answerDialog = [](QDialog& dialog) {
        dialog.accept();
        return dialog.result();
    };
    main->OnCommand(mainwnd::kCmdImportServers);
    // Only the server import dialog was opened.
    EXPECT_EQ(prompts.dialogs, std::vector<std::string>{"settings::CInportServer"});
    const common::CMailAccount* imported = nullptr;
    for (const common::CMailAccount& account : main->run().settings.accounts)
        if (account.identName == "旧アカウント")
            imported = &account;
    ASSERT_TRUE(imported);
    // The hex port 000003e3 is read as 995.
    EXPECT_EQ(imported->popPort, 995);
    // The imported account gets a receive folder named after it under the mail root.
    EXPECT_TRUE(fs::is_directory(common::MailRoot(m_dir / "data") / "Recv/旧アカウント"));
}
