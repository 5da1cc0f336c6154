// The broadcast page follows the address book: entries and group lists made while the window runs
// are in the roster and the roster combo at the page's next visit, without choosing the roster again.

#include <gtest/gtest.h>

#include <QComboBox>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "addressbook/AddressEntry.h"
#include "addressbook/BroadcastPageIds.h"
#include "addressbook/GroupListFile.h"
#include "addressbook/widgets/AddressBookService.h"
#include "addressbook/widgets/BroadcastPage.h"
#include "frame/widgets/MainWindow.h"
#include "store/ListIds.h"
#include "store/ListPane.h"
#include "store/widgets/CColorList.h"
#include "support/AddressBookCards.h"
#include "support/DataFolderBuilder.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RecordingServices.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The page is visited once on an empty book, the book is filled while the address list is shown,
// and the second visit is checked without the roster combo being chosen again in between.
TEST(BroadcastRosterFollowsTheBook, TheNextVisitShowsNewEntriesAndOffersNewGroupLists) {
    testsupport::EnsureQtApp();
    testsupport::TempDir dir;
    const fs::path data = dir / "data";
    testsupport::DataFolderBuilder folder(data);
    folder.Account(0, "home");
    folder.WriteSettings();

    testsupport::RecordingPrompts prompts;
    addressbook::AddressBookService service;
    testsupport::RecordingServices reading;
    frame::StartOptions options;
    options.prompts = &prompts;
    options.dataFolder = data;
    options.services.addressBook = &service;
    options.services.reading = &reading;
    std::unique_ptr<frame::MainWindow> main = frame::MakeMainWindow(options);
    ASSERT_TRUE(testsupport::StartRun(*main));
    main->widget().resize(1000, 700);
    main->widget().show();
    // visit switches the window to a view kind and returns what WaitForQueuedCalls returns; every
    // visit is wrapped in ASSERT_TRUE, so the checks after it only run once the queued calls were
    // waited out.
    const auto visit = [&](int viewKind) {
        main->SwitchToList(viewKind, true, true);
        return testsupport::WaitForQueuedCalls();
    };
    ASSERT_TRUE(visit(store::kViewBroadcast));
    // The page and the combo are only looked up after the first broadcast visit, and both are
    // required to exist from then on.
    addressbook::BroadcastPage* page = service.broadcastPage();
    ASSERT_NE(page, nullptr);
    auto* combo = qobject_cast<QComboBox*>(main->Control(addressbook::kBcRosterCombo));
    ASSERT_NE(combo, nullptr);
    // The on-screen roster list is read through its model, not the list pane, to prove what the
    // user sees.
    EXPECT_EQ(page->rosterList()->model()->rowCount(), 0) << "a new user's book is empty";

    // The user fills the book meanwhile, as the address list's commands write it.
    ASSERT_TRUE(visit(store::kViewAddressList));
    // Cards and the group list are written straight into data/Mail/Group, the folder the address
    // list reads, so the window learns of them only through LoadAddressList.
    const fs::path book = data / "Mail/Group";
    const addressbook::AddressEntryDefaults defaults = addressbook::MakeAddressEntryDefaults("home");
    testsupport::WriteNewCard(book, defaults, "田中 一郎", "ichiro@example.jp");
    testsupport::WriteNewCard(book, defaults, "鈴木 花子", "hanako@example.jp");
    addressbook::CAddressEntry group;
    addressbook::ResetAddressEntry(group, defaults);
    // The group list's file is named 友人.txt, and the combo is later expected to offer 友人, its name
    // without the extension.
    group.path = (book / "友人.txt").string();
    group.members = {{"", "friend@example.jp", "友人 一人"}};
    ASSERT_TRUE(addressbook::WriteGroupList(group));
    // Without this reload the window would not see the files just written, and the broadcast page
    // would have nothing new to follow.
    main->LoadAddressList();

    ASSERT_TRUE(visit(store::kViewBroadcast));
    // The combo keeps its text 宛先ﾘｽﾄ, so the new rows below come from the next visit alone and not
    // from a new choice in the combo.
    EXPECT_EQ(combo->currentText(), QStringLiteral("宛先ﾘｽﾄ"));
    EXPECT_GE(combo->findText(QStringLiteral("友人")), 0) << "the group list is a roster too";
    const store::ListPane& roster = *main->FindList(store::kBroadcastRosterListId);
    ASSERT_EQ(roster.rows.Count(), 2) << "every entry, no group list";
    // Column 0 of each row holds the address; the row order is not fixed, so the two addresses are
    // sorted before they are compared.
    std::vector<std::string> addresses{std::string(roster.rows.Cell(0, 0)),
                                       std::string(roster.rows.Cell(1, 0))};
    std::sort(addresses.begin(), addresses.end());
    EXPECT_EQ(addresses, (std::vector<std::string>{"hanako@example.jp", "ichiro@example.jp"}));
    // The store's list pane and the model on screen must agree on the same two rows.
    EXPECT_EQ(page->rosterList()->model()->rowCount(), 2) << "the list on screen shows them";
}

} // namespace
