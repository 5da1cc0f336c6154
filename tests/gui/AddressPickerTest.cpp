// The address picker over a real data folder and a real compose window offscreen: the chosen
// entries and group lists (each member one recipient) go into the field the command names, the
// text mode gives the junk page one joined text, and typing narrows the list by the typed
// characters only.

#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "addressbook/GroupListFile.h"
#include "addressbook/widgets/CMeibo.h"
#include "app/WindowControllers.h"
#include "compose/ComposeIds.h"
#include "compose/ComposeLaunchIds.h"
#include "compose/widgets/CMReply.h"
#include "compose/widgets/ComposeService.h"
#include "frame/widgets/MainWindow.h"
#include "settings/widgets/CSetSpam2.h"
#include "store/ListColumns.h"
#include "store/widgets/CColorList.h"
#include "support/ComposeFixture.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using addressbook::CMeibo;
using testsupport::ComposeFixture;

namespace {

// The recipient text the fixture's single address entry gives when it is picked; the tests expect
// exactly this wherever a selection starting with 高橋 lands.
constexpr const char* kCard = "高橋 健 <takahashi@example.net>";
// The three members of the group list written in SetUp, in member order: a member with a name
// comes out as "name <address>", and the one with an empty name as its bare address.
const std::vector<std::string> kThree = {"青木 <a@example.net>", "b@example.net", "千葉 <c@example.net>"};

// Each test gets a fresh data folder with an extra group list 三人, a main window with the address
// dialogs registered, and one compose service, so a field command on a compose window opens a real
// picker that prompts.answerDialog drives.
class AddressPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The compose window makes its page views.
        testsupport::EnsureQtApp(testsupport::QtAppKind::WithWebEngine);
        addressbook::CAddressEntry three;
        addressbook::ResetAddressEntry(three, {ComposeFixture::kHomeAccount, "10:00 01/02/2024"});
        three.path = (fixture.mailRoot / "Group" / "三人.txt").string();
        three.members = {
            {"", "a@example.net", "青木"}, {"", "b@example.net", ""}, {"", "c@example.net", "千葉"}};
        ASSERT_TRUE(addressbook::WriteGroupList(three));
        frame::StartOptions options;
        options.dataFolder = fixture.data;
        options.controllers = app::WindowControllers();
        options.services.compose = &service;
        options.prompts = &prompts;
        // The compose window shares the main window's prompts, so a picker it opens reaches the
        // same answerDialog and lands in the same dialogs record.
        service.windowOptions.prompts = &prompts;
        // Registers the picker and recipients-confirm factories; one test clears both again to
        // show that the field commands then open nothing.
        app::AddAddressDialogs(options.services);
        main = frame::MakeMainWindow(options);
        testsupport::StartRun(*main);
        // Runs after the group list file is written and before any picker is made, so the pickers
        // below list 三人 among their rows.
        main->LoadAddressList();
    }

    // The compose window goes first, while the main window it was opened from still exists.
    void TearDown() override {
        service.DestroyComposeWindow();
        main.reset();
    }

    // When no window appears within the wait, this records a failure and returns null, which each
    // caller stops on with ASSERT_NE.
    compose::CMReply* OpenNewMail() {
        main->OnCommand(compose::kBtnNewMail); // a new mail without To from the selection
        EXPECT_TRUE(testsupport::WaitFor([&] { return service.window() != nullptr; }));
        return service.window();
    }

    // Selects the picker rows whose 識別名 is one of `names`.
    static void Select(CMeibo& picker, const std::vector<std::string>& names) {
        // Rows are matched by a prefix of their 識別名 cell. found counts one per name match, so a
        // name that matches no row, or two rows, fails the assertion. The selection is cleared
        // first, so a second call replaces the first choice instead of adding to it.
        const store::ListPane& pane = picker.pane();
        const int column = pane.columns.ColumnOf(store::address::kIdentName);
        QItemSelectionModel* selection = picker.list()->selectionModel();
        selection->clearSelection();
        int found = 0;
        for (int row = 0; row < pane.rows.Count(); ++row)
            for (const std::string& name : names)
                if (pane.rows.Cell(row, column).starts_with(name)) {
                    selection->select(picker.list()->model()->index(row, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
                    ++found;
                }
        ASSERT_EQ(found, static_cast<int>(names.size()));
    }

    // Joins with a bare comma and nothing before the first text: {"x", "y"} gives "x,y", and an
    // empty list gives "".
    static std::string Joined(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines)
            text += (text.empty() ? "" : ",") + line;
        return text;
    }

    testsupport::TempDir dir;
    ComposeFixture fixture{dir / "data"};
    compose::ComposeService service;
    testsupport::RecordingPrompts prompts;
    std::unique_ptr<frame::MainWindow> main;
};

TEST_F(AddressPickerTest, EachFieldCommandFillsOnlyItsFieldAndAGroupGivesEveryMember) {
    struct Case {
        int command;
        int field;
    };
    for (const Case& c :
         {Case{compose::kCtlToButton, compose::kCtlTo}, Case{compose::kCtlCcButton, compose::kCtlCc},
          Case{compose::kCtlBccButton, compose::kCtlBcc}}) {
        compose::CMReply* window = OpenNewMail();
        ASSERT_NE(window, nullptr);
        // A field command opens the picker without its To box button. The entry and the group are
        // chosen together and accepted.
        prompts.answerDialog = [&](QDialog& dialog) {
            auto& picker = dynamic_cast<CMeibo&>(dialog);
            EXPECT_FALSE(picker.boxButton(CMeibo::kBoxTo)->isVisibleTo(&picker));
            Select(picker, {"高橋", "三人"});
            picker.accept();
            return picker.result();
        };
        window->OnCommand(c.command);
        // The group's three members come before the entry, so the expected text is kThree followed
        // by kCard.
        std::vector<std::string> expected = kThree; // in the list's order: the group list sorts first
        expected.push_back(kCard);
        // Only the commanded field holds the joined text; the other two must stay empty.
        for (int field : {compose::kCtlTo, compose::kCtlCc, compose::kCtlBcc})
            EXPECT_EQ(window->FieldText(field).toStdString(), field == c.field ? Joined(expected) : "")
                << c.command << " field " << field;
        // Focus is checked only when the field's row is shown.
        if (window->Control(c.field)->isVisibleTo(window)) { // the Bcc row is hidden by default
            EXPECT_EQ(window->FocusedControl(), c.field);
        }
        // Marks the window unchanged before it is destroyed, so the next case starts with a fresh
        // window.
        window->ClearModified();
        service.DestroyComposeWindow();
    }
}

TEST_F(AddressPickerTest, BoxesModeHandsEachBoxToItsField) {
    compose::CMReply* window = OpenNewMail();
    ASSERT_NE(window, nullptr);
    // Each box button takes the current selection. Select clears in between, so To gets only the
    // entry and Bcc gets only the group's members, while Cc stays empty and focus goes to the
    // body.
    prompts.answerDialog = [&](QDialog& dialog) {
        auto& picker = dynamic_cast<CMeibo&>(dialog);
        Select(picker, {"高橋"});
        QTest::mouseClick(picker.boxButton(CMeibo::kBoxTo), Qt::LeftButton);
        Select(picker, {"三人"});
        QTest::mouseClick(picker.boxButton(CMeibo::kBoxBcc), Qt::LeftButton);
        picker.accept();
        return picker.result();
    };
    window->OnCommand(compose::kCmdAddressList);
    EXPECT_EQ(window->FieldText(compose::kCtlTo).toStdString(), kCard);
    EXPECT_EQ(window->FieldText(compose::kCtlCc).toStdString(), "");
    EXPECT_EQ(window->FieldText(compose::kCtlBcc).toStdString(), Joined(kThree));
    EXPECT_EQ(window->FocusedControl(), compose::kCtlBody);
    window->ClearModified();
}

TEST_F(AddressPickerTest, CancelAndNoComposeWindowChangeNothing) {
    compose::CMReply* window = OpenNewMail();
    ASSERT_NE(window, nullptr);
    // Rejecting after a choice must leave To empty.
    prompts.answerDialog = [&](QDialog& dialog) {
        auto& picker = dynamic_cast<CMeibo&>(dialog);
        Select(picker, {"高橋"});
        picker.reject();
        return picker.result();
    };
    window->OnCommand(compose::kCtlToButton);
    EXPECT_EQ(window->FieldText(compose::kCtlTo).toStdString(), "");

    // A picker built directly, not through a compose command, accepts without writing into the
    // open window's Cc.
    CMeibo alone(main->run(), *main, CMeibo::kModeCc, false);
    Select(alone, {"高橋"});
    alone.accept();
    EXPECT_EQ(alone.result(), QDialog::Accepted);
    EXPECT_EQ(window->FieldText(compose::kCtlCc).toStdString(), "") << "no hand-on was asked for";
}

// With both factories cleared, neither the picker commands nor the Cc edit command shows a dialog,
// and every field stays empty.
TEST_F(AddressPickerTest, WithoutTheAddressBookDialogsTheFieldCommandsChangeNothing) {
    main->services().newAddressPicker = nullptr;
    main->services().newRecipientsConfirm = nullptr;
    compose::CMReply* window = OpenNewMail();
    ASSERT_NE(window, nullptr);
    window->OnCommand(compose::kCtlToButton);
    window->OnCommand(compose::kCmdAddressList);
    window->OnCommand(compose::kCtlCcEdit);
    EXPECT_TRUE(prompts.dialogs.empty());
    for (int field : {compose::kCtlTo, compose::kCtlCc, compose::kCtlBcc})
        EXPECT_EQ(window->FieldText(field).toStdString(), "") << field;
}

TEST_F(AddressPickerTest, TextModeGivesTheJunkPageTheJoinedText) {
    common::CSpamExemptions exemptions;
    exemptions.toText = "me@example.jp";
    settings::CSetSpam2 page(exemptions);
    page.pickAddresses = [&](QWidget* parent) {
        return addressbook::PickAddressText(main->run(), *main, parent, [](CMeibo& picker) {
            EXPECT_TRUE(picker.textMode());
            Select(picker, {"高橋"});
            picker.OnCc();
            Select(picker, {"三人"});
            picker.accept(); // mode 1 moves the selection into To
            return picker.result();
        });
    };
    page.UpdateHookButtons();
    QPushButton* toPicker = page.findChild<QPushButton*>(QStringLiteral("button1532"));
    ASSERT_NE(toPicker, nullptr);
    QTest::mouseClick(toPicker, Qt::LeftButton);
    std::vector<std::string> expected = kThree;
    expected.push_back(kCard);
    EXPECT_EQ(page.findChild<QLineEdit*>(QStringLiteral("edit1024"))->text().toStdString(),
              "me@example.jp," + Joined(expected));

    // A rejected picker yields an empty optional rather than an empty text.
    EXPECT_FALSE(addressbook::PickAddressText(main->run(), *main, nullptr, [](CMeibo& picker) {
                     Select(picker, {"高橋"});
                     picker.reject();
                     return picker.result();
                 }).has_value());
}

TEST_F(AddressPickerTest, TypingNarrowsByTypedCharactersAndFunctionKeysTypeNothing) {
    CMeibo picker(main->run(), *main, CMeibo::kModeTo, true);
    picker.show();
    store::CColorList* list = picker.list();
    const int all = picker.pane().rows.Count();
    ASSERT_EQ(all, 3);

    // Key_T types "t" and the character 'A' types "A", so the typed text keeps each key's case.
    // The match ignores case, so only takahashi@ is left.
    QTest::keyClick(list, Qt::Key_T);
    QTest::keyClick(list, 'A');
    EXPECT_EQ(picker.typedText(), "tA");
    EXPECT_EQ(picker.pane().rows.Count(), 1) << "takahashi@ begins with ta";

    // Function keys, an arrow and Plus add nothing to the text and leave the filter as it was.
    for (Qt::Key key : {Qt::Key_F1, Qt::Key_F11, Qt::Key_Left, Qt::Key_Plus})
        QTest::keyClick(list, key);
    EXPECT_EQ(picker.typedText(), "tA");
    EXPECT_EQ(picker.pane().rows.Count(), 1);

    QTest::keyClick(list, Qt::Key_Backspace);
    EXPECT_EQ(picker.pane().rows.Count(), all);

    // Waits until the type-ahead burst has ended. The next key then replaces "tA" rather than
    // extending it, and "x" matches no row.
    QTRY_VERIFY_WITH_TIMEOUT(!picker.typeAheadRunning(), testsupport::kHangTimeoutMs);
    QTest::keyClick(list, Qt::Key_X);
    EXPECT_EQ(picker.typedText(), "x") << "a key after the burst starts a new text";
    EXPECT_EQ(picker.pane().rows.Count(), 0);
}

TEST_F(AddressPickerTest, TheWindowRectangleGoesBackToTheSettings) {
    // The stored rectangle is {left, top, right, bottom}, so the picker opens 540 - 40 = 500 wide.
    main->run().settings.pickerRect2 = {40, 50, 540, 450};
    {
        CMeibo picker(main->run(), *main, CMeibo::kModeBoxes, false);
        EXPECT_EQ(picker.width(), 500);
        picker.show();
        picker.resize(620, 480);
        // The list is inset 3 on each side and 35 from the top: width 620 - 6 = 614, height 480 -
        // 45 - 105 = 330.
        EXPECT_EQ(picker.list()->geometry(), QRect(3, 35, 614, 480 - 45 - 105));
    }
    // Read after the picker's scope ends: its destruction writes the new size back, so right -
    // left = 620 and bottom - top = 480.
    const common::StoredRect& rect = main->run().settings.pickerRect2;
    EXPECT_EQ(rect[2] - rect[0], 620);
    EXPECT_EQ(rect[3] - rect[1], 480);
}

} // namespace
