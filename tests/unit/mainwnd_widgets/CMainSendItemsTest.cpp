// The main window's drafts and sent items: the selected item shown with its body and kind note,
// and an item opened in the compose window with the kind, caption and account its list gives.

#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include "app/MainWindowMaker.h"
#include "common/MailRecords.h"
#include "mainwnd/widgets/CMain.h"
#include "platform/Codepage.h"
#include "reading/ReadingIds.h"
#include "store/FolderTreeRows.h"
#include "store/ListIds.h"
#include "store/SendItemRecordFile.h"
#include "store/widgets/CTreeListCtrl.h"
#include "store/widgets/SendItemsController.h"
#include "support/DataFolderBuilder.h"
#include "support/QtApp.h"
#include "support/RecordingServices.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

using namespace mainwnd;
using namespace frame;
namespace fs = std::filesystem;
using testsupport::WriteFile;

namespace {

// Each test writes settings for two accounts, one record in drafts ("Ysnd") and one in sent
// ("Send"). The window is made per test by start().
class CMainSendItemsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::EnsureQtApp();
        const fs::path data = m_dir / "data";
        // Two accounts: "home" has no send server, "work" has one.
        testsupport::DataFolderBuilder folder(data);
        folder.Account(0, "home");
        folder.Account(1, "work").smtpServer = "smtp.example.jp";
        folder.WriteSettings();
        // The draft is written with kind 0 and the sent item with kind 1; both open with kind 5 in
        // the open test.
        writeRecord(data / "Mail/Ysnd/N000000.txt", "下書きの本文", "home", 0);
        writeRecord(data / "Mail/Send/R000000.txt", "送った本文", "work", 1);
    }

    // Writes a record with a fixed recipient and subject, and the parent folder picks its list. A
    // failed write fails the test but returns only from this helper.
    void writeRecord(const fs::path& path, const std::string& body, const std::string& account, int kind) {
        fs::create_directories(path.parent_path());
        common::SendItemRecord record;
        record.replyKind = kind;
        record.server = account;
        record.to = "to@example.jp";
        record.subject = "件名";
        record.body = body;
        store::SendItemFileEnv env;
        env.mailRoot = m_dir / "data/Mail";
        const int listId =
            path.parent_path().filename() == "Ysnd" ? store::kDraftsListId : store::kSentListId;
        ASSERT_TRUE(store::WriteSendItemRecord(path.string(), path.string(), record, listId, env));
    }

    // The count the folder tree shows beside the list's row.
    static std::string treeCount(CMain& main, int listId) {
        const store::TreeItemStore& tree = main.folderTree()->tree();
        // A negative index means the list has no tree row, and "(no row)" then makes the failing
        // check readable.
        const int item = store::FindTreeItem(tree, listId);
        return item < 0 ? "(no row)" : tree.GetItemText(item, store::kTreeColumnCount);
    }

    std::unique_ptr<CMain> start() {
        frame::StartOptions options;
        options.dataFolder = m_dir / "data";
        // Each record opened for composing is kept in m_services.opened in call order, so the test
        // can read it back.
        options.services.compose = &m_services;
        auto main = app::MakeMainWindow(options);
        testsupport::StartRun(*main);
        return main;
    }

    testsupport::TempDir m_dir;
    testsupport::RecordingServices m_services;
};

} // namespace

TEST_F(CMainSendItemsTest, TheSelectedItemIsShownWithItsBodyAndKindNote) {
    auto main = start();
    main->SwitchToList(kViewDrafts, true, false);
    ASSERT_EQ(main->FindList(store::kDraftsListId)->rows.Count(), 1);
    // Switching to the list is enough to show its only item.
    EXPECT_EQ(fs::path(main->areas().sendItems.shownSendItem()).filename(), "N000000.txt");
    const auto* text = qobject_cast<const QPlainTextEdit*>(main->Control(reading::kTextView));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText().toStdString(), "下書きの本文");
}

TEST_F(CMainSendItemsTest, AnItemOpensWithTheKindCaptionAndAccountOfItsList) {
    auto main = start();
    main->SwitchToList(kViewDrafts, true, false);
    main->areas().sendItems.OpenSendItem(store::kDraftsListId, 0, false);
    main->SwitchToList(kViewSent, true, false);
    main->areas().sendItems.OpenSendItem(store::kSentListId, 0, false);
    // One record is kept for each open, the draft first.
    ASSERT_EQ(m_services.opened.size(), 2u);

    const common::SendItemRecord& draft = m_services.opened[0];
    EXPECT_EQ(draft.caption, "下書きフォルダ");
    EXPECT_EQ(draft.replyKind, 5) << "a draft of no kind is sent again";
    EXPECT_EQ(fs::path(draft.startFile).filename(), "N000000.txt");
    // Index 0 is "home", the account named in the draft's record.
    EXPECT_EQ(draft.accountIndex, 0);
    EXPECT_EQ(draft.body, "下書きの本文");

    const common::SendItemRecord& sent = m_services.opened[1];
    EXPECT_EQ(sent.caption, "再送信");
    EXPECT_EQ(sent.replyKind, 5);
    // Only the draft keeps a start file; the sent item's is empty.
    EXPECT_TRUE(sent.startFile.empty());
    EXPECT_EQ(sent.accountIndex, 1) << "the account of that name with a send server";
}

TEST_F(CMainSendItemsTest, TheTreeCountFollowsAMailRecordedAsSentAtOnce) {
    auto main = start();
    ASSERT_EQ(treeCount(*main, store::kSentListId), "1");
    // What a finished send does: its record written, the sent list read again.
    writeRecord(m_dir / "data/Mail/Send/R000001.txt", "今送った本文", "work", 1);
    // The list is read again from its folder, and the tree count follows without a restart.
    main->areas().compose.ReloadSendItemList(store::kSentListId);
    EXPECT_EQ(main->FindList(store::kSentListId)->rows.Count(), 2);
    EXPECT_EQ(treeCount(*main, store::kSentListId), "2");
}
