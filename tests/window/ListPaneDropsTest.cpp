// Drops on the main window's lists, sent as the platform delivers them with the data the program's
// own drags carry (or a file list from another program): a mail file dropped on the address list
// registers its sender, and address rows or mails dropped on a group row join that group.

#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "addressbook/GroupListFile.h"
#include "common/TextUtil.h"
#include "compose/widgets/ComposeService.h"
#include "frame/widgets/MainWindow.h"
#include "store/ListIds.h"
#include "store/widgets/CColorList.h"
#include "support/ComposeFixture.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Each test starts a compose main window on the fixture's data folder, resized and shown so that
// rows have real rectangles to aim drops at, and displays the address list.
class ListPaneDropsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::EnsureQtApp();
        main = testsupport::StartComposeMain(fixture.data, service, &prompts);
        main->widget().resize(1000, 700);
        main->widget().show();
        ShowAddressList();
    }

    void ShowAddressList() {
        // Also called after a mail list was shown, so the address control pointer is fetched again
        // each time.
        main->SwitchToList(store::kViewAddressList, true, false);
        address = main->ListControl(store::kAddressListId);
        // An ASSERT in this void helper only returns from the helper, and the calling test goes
        // on.
        ASSERT_NE(address, nullptr);
    }

    // Matches on file name only, so the fixture's path and the listed path need not agree in
    // folder form. Returns -1 after recording a failure when no row matches.
    int RowOf(store::CColorList& list, const fs::path& file) {
        const int listId = list.pane().listId;
        for (int row = 0; row < list.model()->rowCount(); ++row) {
            if (fs::path(main->GetRowFilePath(listId, row)).filename() == file.filename())
                return row;
        }
        ADD_FAILURE() << file << " is not listed";
        return -1;
    }

    // The centre of the row's first cell, in viewport coordinates, which is where a drop on that
    // row lands.
    QPoint PointOf(store::CColorList& list, int row) {
        return list.visualRect(list.model()->index(row, 0)).center();
    }

    // Selection is cleared first, so only the given rows, each selected whole, go into the drag.
    void Select(store::CColorList& list, const std::vector<int>& rows) {
        list.clearSelection();
        for (int row : rows)
            list.selectionModel()->select(list.model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Enters the list with `data` and drops it at `at`; whether the drop was taken.
    static bool Drop(store::CColorList& list, QMimeData& data, const QPoint& at, Qt::DropActions actions) {
        // The enter event is sent before the drop, as the platform does, so the list sees the drag
        // come in before the data is dropped.
        QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list.viewport(), &enter);
        QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list.viewport(), &drop);
        // After sendEvent, the drop's accepted flag tells whether the list took the data.
        return drop.isAccepted();
    }

    // Reads the group file from disk on every call, so the result shows what a drop actually
    // wrote.
    std::vector<addressbook::GroupMember> GroupMembers() {
        addressbook::CAddressEntry group;
        group.path = fixture.group.string();
        EXPECT_TRUE(addressbook::ReadGroupList(group, {}));
        return group.members;
    }

    bool GroupHas(const std::string& mail) {
        for (const addressbook::GroupMember& member : GroupMembers()) {
            if (member.address == mail)
                return true;
        }
        return false;
    }

    testsupport::TempDir dir;
    testsupport::ComposeFixture fixture{dir / "data"};
    compose::ComposeService service;
    testsupport::RecordingPrompts prompts;
    std::unique_ptr<frame::MainWindow> main;
    store::CColorList* address = nullptr;
};

TEST_F(ListPaneDropsTest, AMailFileDroppedOnTheAddressListRegistersItsSender) {
    // The mail lies outside the data folder, like a file from another program, and the drop
    // carries only its file URL.
    const fs::path outside = dir / "outside.eml";
    testsupport::WriteFile(outside, "From: Sato Jiro <sato@example.org>\r\nTo: me@example.jp\r\n"
                                    "Subject: hello\r\n\r\nbody\r\n");
    const int rowsBefore = address->model()->rowCount();
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QString::fromStdString(outside.string()))});
    EXPECT_TRUE(Drop(*address, files, PointOf(*address, 0), Qt::CopyAction | Qt::MoveAction));

    // Registering the sender adds exactly one row, which is awaited because it comes after the
    // drop returns.
    ASSERT_TRUE(testsupport::WaitFor([&] { return address->model()->rowCount() == rowsBefore + 1; }));
    bool listed = false;
    for (int row = 0; row < address->model()->rowCount(); ++row) {
        const fs::path card = main->GetRowFilePath(store::kAddressListId, row);
        // The new entry is recognised as a .vcf card whose text holds the sender's address.
        if (card.extension() == ".vcf" &&
            testsupport::ReadFile(card).find("sato@example.org") != std::string::npos)
            listed = true;
    }
    EXPECT_TRUE(listed) << "the new entry is written as a card and listed";
    // The dropped mail file is left where it was.
    EXPECT_TRUE(fs::exists(outside));
}

TEST_F(ListPaneDropsTest, AddressRowsDraggedOntoAGroupRowJoinIt) {
    const int card = RowOf(*address, fixture.card);
    const int group = RowOf(*address, fixture.group);
    Select(*address, {card});
    // Builds the data the list's own drag would carry for the selected card row.
    std::unique_ptr<QMimeData> drag = address->PrepareFileDrag();
    ASSERT_NE(drag, nullptr) << "the address list starts a drag of its rows";
    EXPECT_FALSE(drag->hasUrls()) << "address rows are no files for other programs";

    // The card's own row refuses the drop, and only the group row takes it.
    EXPECT_FALSE(Drop(*address, *drag, PointOf(*address, card), Qt::CopyAction))
        << "an entry row takes no rows";
    EXPECT_TRUE(Drop(*address, *drag, PointOf(*address, group), Qt::CopyAction));
    ASSERT_TRUE(testsupport::WaitFor([&] { return GroupHas("takahashi@example.net"); }));
    EXPECT_EQ(prompts.LastMessage(), "1 件追加しました");
    // Exactly one question is asked on the way, and the group file then holds 3 members.
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(GroupMembers().size(), 3u);
}

TEST_F(ListPaneDropsTest, MailsDraggedOntoAGroupRowBringTheirSenders) {
    // The drag is made from the folder list holding the fixture's plain mail, found through the
    // current folder list id.
    testsupport::SelectMailInList(*main, fixture.plainMail);
    store::CColorList* mails = main->ListControl(main->run().view.currentFolderListId);
    ASSERT_NE(mails, nullptr);
    std::unique_ptr<QMimeData> drag = mails->PrepareFileDrag();
    ASSERT_NE(drag, nullptr);
    EXPECT_TRUE(drag->hasUrls()) << "other programs still get the mail files";

    // The address list is shown only after the drag data exists, since the data came from the mail
    // list.
    ShowAddressList();
    // Offered as a move only, onto the group's row.
    EXPECT_TRUE(Drop(*address, *drag, PointOf(*address, RowOf(*address, fixture.group)), Qt::MoveAction));
    // The mail's sender joins the group, with the same count message as for address rows.
    ASSERT_TRUE(testsupport::WaitFor([&] { return GroupHas("yamada@example.org"); }));
    EXPECT_EQ(prompts.LastMessage(), "1 件追加しました");
}

} // namespace
