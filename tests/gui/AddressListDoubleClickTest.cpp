// The main window's address list as a later start shows it, its rows read back from its list file:
// a double-click on a row starts a new mail to it, or, with the option that a double-click edits,
// opens the entry editor for an entry and the members dialog for a group list; its context menu
// still reaches a new entry.

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/OptionBits.h"
#include "compose/ComposeIds.h"
#include "compose/widgets/CMReply.h"
#include "compose/widgets/ComposeService.h"
#include "frame/PopupMenu.h"
#include "frame/widgets/MainWindow.h"
#include "frame/widgets/WindowAreas.h"
#include "mainwnd/PopupCommands.h"
#include "mainwnd/widgets/ContextMenuController.h"
#include "store/ListFilePaths.h"
#include "store/ListIds.h"
#include "store/widgets/CColorList.h"
#include "support/ComposeFixture.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

class AddressListDoubleClickTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The first run ends by writing the address list's list file; the window under test
        // fills its list from that file, not from the book.
        main = testsupport::StartComposeMain(fixture.data, service, &prompts);
        main->RequestEnd();
        ASSERT_TRUE(testsupport::WaitFor([&] { return !fs::exists(fixture.data / "EndConfirm"); }));
        main.reset();
        ASSERT_TRUE(fs::exists(fixture.mailRoot / store::kAddressListFileName));
        main = testsupport::StartComposeMain(fixture.data, service, &prompts);
        main->widget().resize(1000, 700);
        main->widget().show();
        main->SwitchToList(store::kViewAddressList, true, false);
        address = main->ListControl(store::kAddressListId);
        ASSERT_NE(address, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main->widget()));
    }

    void TearDown() override {
        service.DestroyComposeWindow();
        main.reset();
    }

    int RowOf(const fs::path& file) {
        for (int row = 0; row < address->model()->rowCount(); ++row)
            if (fs::path(main->GetRowFilePath(store::kAddressListId, row)).filename() == file.filename())
                return row;
        ADD_FAILURE() << file << " is not listed";
        return -1;
    }

    QPoint PointOf(int row) { return address->visualRect(address->model()->index(row, 0)).center(); }

    // A click that chooses the row, then a double-click on it, as the user gives them.
    void DoubleClick(int row) {
        QTest::mouseClick(address->viewport(), Qt::LeftButton, {}, PointOf(row));
        QTest::mouseDClick(address->viewport(), Qt::LeftButton, {}, PointOf(row));
    }

    testsupport::TempDir dir;
    testsupport::ComposeFixture fixture{dir / "data"};
    compose::ComposeService service;
    testsupport::RecordingPrompts prompts;
    std::unique_ptr<frame::MainWindow> main;
    store::CColorList* address = nullptr;
};

TEST_F(AddressListDoubleClickTest, ADoubleClickEditsTheRowWhenTheOptionSaysElseMailsIt) {
    const int card = RowOf(fixture.card);
    const int group = RowOf(fixture.group);
    ASSERT_TRUE(card >= 0 && group >= 0);

    main->run().settings.optionsWord |= common::kOptionDoubleClickEditsEntry;
    DoubleClick(card);
    EXPECT_EQ(prompts.dialogs, (std::vector<std::string>{"addressbook::CMeiboAdd"}));
    DoubleClick(group);
    EXPECT_EQ(prompts.dialogs, (std::vector<std::string>{"addressbook::CMeiboAdd", "addressbook::CMailing"}));
    EXPECT_EQ(service.window(), nullptr);

    // The context menu of a chosen entry still offers a new entry, which opens the editor.
    std::vector<int> offered;
    main->areas().contextMenus->SetChooser([&offered](const frame::PopupItems& items, const QPoint&, bool) {
        for (const frame::PopupItem& item : items)
            offered.push_back(item.id);
        return mainwnd::popupcmd::kNewAddressEntry;
    });
    emit address->customContextMenuRequested(PointOf(card));
    EXPECT_NE(std::find(offered.begin(), offered.end(), mainwnd::popupcmd::kNewAddressEntry), offered.end());
    ASSERT_TRUE(testsupport::WaitFor([&] { return prompts.dialogs.size() == 3; }));
    EXPECT_EQ(prompts.dialogs.back(), "addressbook::CMeiboAdd");

    // Without the option the double-click starts a new mail to the entry.
    main->run().settings.optionsWord &= ~common::kOptionDoubleClickEditsEntry;
    DoubleClick(card);
    ASSERT_TRUE(testsupport::WaitFor([&] { return service.window() != nullptr; }));
    EXPECT_EQ(service.window()->FieldText(compose::kCtlTo).toStdString(), "高橋 健 <takahashi@example.net>");
    EXPECT_EQ(prompts.dialogs.size(), 3u);
}

} // namespace
