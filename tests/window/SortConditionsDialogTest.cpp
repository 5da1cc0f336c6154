// The folder's sorting conditions dialog: what it shows of the conditions, which controls each
// kind enables, adding, changing and deleting Subject conditions with the slots rewritten, the
// refusal past the hundredth condition, the address buttons and what OK takes back.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "support/QtApp.h"
#include "transport/SortRules.h"
#include "transport/widgets/CDistFol2.h"

using transport::CDistFol2;

namespace {

// These are short names for the condition flags that the tables below combine.
constexpr int kStart = transport::kConditionAtStart;
constexpr int kAnywhere = transport::kConditionAnywhere;
constexpr int kNoCase = transport::kConditionIgnoreCase;

// The account names match combo positions: index 2 is "home", which the OK test relies on.
const std::vector<std::string> kAccounts = {"main", "work", "home"};

// The entries fill the slots from 0 in the order given. Slots past the entries keep their default
// values. The caller must pass no more entries than there are slots.
common::CConditionList conditions(int kind, std::initializer_list<std::pair<int, const char*>> entries) {
    common::CConditionList list;
    list.kind = kind;
    int n = 0;
    for (const auto& [flag, text] : entries) {
        list.flags[n] = flag;
        list.keywords[n] = text;
        ++n;
    }
    return list;
}

template <typename Widget> Widget* child(const CDistFol2& dialog, const char* name) {
    // EXPECT rather than ASSERT: a missing child is reported by its name, and the helper returns
    // null.
    Widget* widget = dialog.findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

QTreeWidget* list(const CDistFol2& dialog) {
    return child<QTreeWidget>(dialog, "conditionList");
}

QStringList rowTexts(const CDistFol2& dialog) {
    QStringList out;
    // Each row is read as its three columns joined with '|'. This includes the hidden third
    // column, which holds the flags as a decimal number: kStart appears as 256 and
    // kAnywhere|kNoCase as 1536.
    for (int i = 0; i < list(dialog)->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = list(dialog)->topLevelItem(i);
        out << row->text(0) + QLatin1Char('|') + row->text(1) + QLatin1Char('|') + row->text(2);
    }
    return out;
}

// Clicks near the left end, where radio buttons and check boxes have their mark.
void click(const CDistFol2& dialog, const char* name) {
    QAbstractButton* button = child<QAbstractButton>(dialog, name);
    // The click lands 8 pixels from the left at mid-height, where a radio button's or check box's
    // mark sits, so the click changes its state.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

void typeCondition(CDistFol2& dialog, const QString& text, bool atStart, bool ignoreCase) {
    QLineEdit* edit = child<QLineEdit>(dialog, "conditionText");
    edit->clear();
    QTest::keyClicks(edit, text);
    click(dialog, atStart ? "atStartRadio" : "anywhereRadio");
    // A click toggles the box, so it is clicked only when its state differs from the wanted one.
    if (child<QCheckBox>(dialog, "ignoreCaseBox")->isChecked() != ignoreCase)
        click(dialog, "ignoreCaseBox");
}

} // namespace

TEST(SortConditionsDialog, ShowsTheSlotsUpToTheFirstEmptyOneAndTheFolderSettings) {
    testsupport::EnsureQtApp();
    common::CConditionList folder = conditions(
        transport::kSortByConditions, {{kStart, "[ml]"}, {kAnywhere | kNoCase, "会議"}, {kAnywhere, ""}});
    // Slot 2 has an empty keyword, so the list stops after two rows. Slot 3 is not shown, yet OK
    // must keep it.
    folder.keywords[3] = "after the gap";
    folder.flags[3] = kAnywhere;
    folder.flagWord = transport::kSortDeleteOnServer;
    folder.fromText = "boss@example.jp";
    folder.toText = "ml@example.jp";
    folder.serverText = "work";
    CDistFol2 dialog(folder, kAccounts);
    dialog.open();

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("自動振り分け条件"));
    EXPECT_EQ(rowTexts(dialog), QStringList({QStringLiteral("文字列の先頭からのみ比較|[ml]|256"),
                                             QStringLiteral("文字列の全てを比較|会議|1536")}));
    EXPECT_TRUE(list(dialog)->isColumnHidden(2));
    EXPECT_EQ(list(dialog)->currentItem(), list(dialog)->topLevelItem(0));
    EXPECT_EQ(child<QLineEdit>(dialog, "conditionText")->text(), QStringLiteral("[ml]"));
    EXPECT_TRUE(child<QRadioButton>(dialog, "atStartRadio")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(dialog, "kindConditions")->isChecked());
    // serverText "work" selects the matching combo entry.
    EXPECT_EQ(child<QComboBox>(dialog, "accountCombo")->currentText(), QStringLiteral("work"));
    EXPECT_FALSE(child<QCheckBox>(dialog, "markReadBox")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(dialog, "deleteOnServerBox")->isChecked());
    EXPECT_EQ(child<QLineEdit>(dialog, "fromEdit")->text(), QStringLiteral("boss@example.jp"));
    EXPECT_EQ(child<QLineEdit>(dialog, "toEdit")->text(), QStringLiteral("ml@example.jp"));

    // Clicking a row shows it in the editor.
    list(dialog)->setCurrentItem(list(dialog)->topLevelItem(1));
    EXPECT_EQ(child<QLineEdit>(dialog, "conditionText")->text(), QStringLiteral("会議"));
    EXPECT_TRUE(child<QRadioButton>(dialog, "anywhereRadio")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(dialog, "ignoreCaseBox")->isChecked());

    // OK without edits keeps the slots as they were, the one after the gap too.
    click(dialog, "okButton");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.conditions().keywords[3], "after the gap");
    EXPECT_EQ(dialog.conditions().serverText, "work");
}

TEST(SortConditionsDialog, AnAccountNotListedSelectsTheFirst) {
    testsupport::EnsureQtApp();
    common::CConditionList folder = conditions(transport::kSortByAccount, {});
    folder.serverText = "gone";
    // The first account name is empty and is skipped. "gone" matches neither remaining entry, so
    // "main" is chosen, and accepting writes it back.
    CDistFol2 dialog(folder, {"", "main", "work"});
    QComboBox* combo = child<QComboBox>(dialog, "accountCombo");
    EXPECT_EQ(combo->count(), 2) << "accounts without a name are left out";
    EXPECT_EQ(combo->currentText(), QStringLiteral("main"));
    dialog.accept();
    EXPECT_EQ(dialog.conditions().serverText, "main");
}

TEST(SortConditionsDialog, EachKindEnablesItsControls) {
    testsupport::EnsureQtApp();
    struct Case {
        const char* kindButton;
        bool options, combo, addresses, newButton;
    } cases[] = {
        {"kindNone", false, false, false, false},
        {"kindAccount", true, true, false, false},
        {"kindConditions", true, false, true, true},
    };
    // A single dialog goes through all three kinds, each one chosen by clicking its radio button.
    // The editor controls stay disabled in every kind until editing starts.
    CDistFol2 dialog(conditions(transport::kSortNone, {{kStart, "x"}}), kAccounts);
    dialog.show();
    for (const Case& c : cases) {
        click(dialog, c.kindButton);
        EXPECT_EQ(child<QWidget>(dialog, "optionsGroup")->isEnabled(), c.options) << c.kindButton;
        EXPECT_EQ(child<QCheckBox>(dialog, "markReadBox")->isEnabled(), c.options) << c.kindButton;
        EXPECT_EQ(child<QComboBox>(dialog, "accountCombo")->isEnabled(), c.combo) << c.kindButton;
        for (const char* name : {"fromEdit", "toEdit", "fromButton", "toButton", "conditionList"})
            EXPECT_EQ(child<QWidget>(dialog, name)->isEnabled(), c.addresses) << c.kindButton << " " << name;
        EXPECT_EQ(child<QPushButton>(dialog, "newButton")->isEnabled(), c.newButton) << c.kindButton;
        for (const char* name : {"saveButton", "conditionText", "atStartRadio", "ignoreCaseBox"})
            EXPECT_FALSE(child<QWidget>(dialog, name)->isEnabled()) << c.kindButton << " " << name;
    }
    // Editing swaps the new and save buttons and opens the editor.
    click(dialog, "newButton");
    EXPECT_TRUE(dialog.editing());
    EXPECT_FALSE(child<QPushButton>(dialog, "newButton")->isEnabled());
    for (const char* name : {"saveButton", "conditionText", "atStartRadio", "anywhereRadio", "ignoreCaseBox"})
        EXPECT_TRUE(child<QWidget>(dialog, name)->isEnabled()) << name;
    EXPECT_TRUE(child<QLineEdit>(dialog, "conditionText")->text().isEmpty());
    EXPECT_TRUE(child<QRadioButton>(dialog, "atStartRadio")->isChecked());
}

TEST(SortConditionsDialog, AddChangeAndDeleteRewriteTheSlots) {
    testsupport::EnsureQtApp();
    CDistFol2 dialog(conditions(transport::kSortByConditions, {{kStart, "one"}, {kAnywhere, "two"}}),
                     kAccounts);
    dialog.show();

    // A new condition goes to the end.
    click(dialog, "newButton");
    // The new condition is appended to slot 2 with kAnywhere|kNoCase, because the anywhere radio
    // button was chosen and the box ticked.
    typeCondition(dialog, QStringLiteral("Three"), false, true);
    click(dialog, "saveButton");
    EXPECT_FALSE(dialog.editing());
    EXPECT_EQ(dialog.conditions().keywords[2], "Three");
    EXPECT_EQ(dialog.conditions().flags[2], kAnywhere | kNoCase);

    // Saving an empty text keeps editing and changes nothing.
    click(dialog, "newButton");
    // Saving an empty text is refused: the editor stays open and the row count stays at 3.
    click(dialog, "saveButton");
    EXPECT_TRUE(dialog.editing());
    EXPECT_EQ(list(dialog)->topLevelItemCount(), 3);

    // The context menu's change entry edits the selected row in place.
    list(dialog)->setCurrentItem(list(dialog)->topLevelItem(0));
    child<QAction>(dialog, "changeAction")->trigger();
    typeCondition(dialog, QStringLiteral("uno"), false, false);
    click(dialog, "saveButton");
    // Row 0 is rewritten in place. Its hidden column now shows 512, the value of kAnywhere alone.
    EXPECT_EQ(rowTexts(dialog).front(), QStringLiteral("文字列の全てを比較|uno|512"));
    EXPECT_EQ(dialog.conditions().keywords[0], "uno");
    EXPECT_EQ(dialog.conditions().flags[0], kAnywhere);

    // Deleting the selected rows closes the gap, empties the slots left over and shows row 0.
    list(dialog)->clearSelection();
    list(dialog)->topLevelItem(0)->setSelected(true);
    list(dialog)->topLevelItem(2)->setSelected(true);
    // Rows 0 and 2 are removed. "two" moves up to slot 0, the keyword of slot 1 becomes empty,
    // slot 2's flags become 0, and the editor shows the new row 0.
    child<QAction>(dialog, "deleteAction")->trigger();
    EXPECT_EQ(rowTexts(dialog), QStringList({QStringLiteral("文字列の全てを比較|two|512")}));
    EXPECT_EQ(dialog.conditions().keywords[0], "two");
    EXPECT_TRUE(dialog.conditions().keywords[1].empty());
    EXPECT_EQ(dialog.conditions().flags[2], 0);
    EXPECT_EQ(child<QLineEdit>(dialog, "conditionText")->text(), QStringLiteral("two"));
}

TEST(SortConditionsDialog, TheHundredAndFirstConditionIsRefusedWithAMessage) {
    testsupport::EnsureQtApp();
    common::CConditionList full;
    full.kind = transport::kSortByConditions;
    // Every slot is filled, which is 100 according to the row count asserted below.
    for (int n = 0; n < common::kConditionCount; ++n) {
        full.flags[n] = kAnywhere;
        full.keywords[n] = "word" + std::to_string(n);
    }
    CDistFol2 dialog(full, kAccounts);
    QStringList messages;
    dialog.showMessage = [&](const QString& text) { messages << text; };
    dialog.show();
    ASSERT_EQ(list(dialog)->topLevelItemCount(), 100);

    click(dialog, "newButton");
    // Both the new button and the add action are refused, and each one shows the message once.
    // That is why the message appears twice.
    child<QAction>(dialog, "addAction")->trigger();
    EXPECT_EQ(messages, QStringList({QStringLiteral("振り分け条件の文字列は100個までしか設定できません。"),
                                     QStringLiteral("振り分け条件の文字列は100個までしか設定できません。")}));
    EXPECT_FALSE(dialog.editing());
    EXPECT_EQ(list(dialog)->topLevelItemCount(), 100);

    // After deleting one, a new one fits in the last slot.
    list(dialog)->clearSelection();
    list(dialog)->topLevelItem(0)->setSelected(true);
    // Deleting row 0 shifts every condition up by one, so "word1" ends up in slot 0 and slot 99
    // becomes free.
    child<QAction>(dialog, "deleteAction")->trigger();
    click(dialog, "newButton");
    typeCondition(dialog, QStringLiteral("last"), true, false);
    click(dialog, "okButton"); // the pending edit is saved by OK
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.conditions().keywords[0], "word1");
    EXPECT_EQ(dialog.conditions().keywords[99], "last");
    EXPECT_EQ(dialog.conditions().flags[99], kStart);
    // Adding to the freed slot shows no further message.
    EXPECT_EQ(messages.size(), 2);
}

TEST(SortConditionsDialog, OkTakesTheKindBoxesAddressesAndAccount) {
    testsupport::EnsureQtApp();
    common::CConditionList folder = conditions(transport::kSortByConditions, {});
    // The extra 0x8000 bit has no control in the dialog. OK must pass it back unchanged next to
    // the bits it does show.
    folder.flagWord = transport::kSortDeleteOnServer | 0x8000; // bits the dialog does not show stay
    CDistFol2 dialog(folder, kAccounts);
    std::vector<std::pair<QString, QString>> asked;
    dialog.editAddresses = [&](const QString& caption, const QString& text) -> std::optional<QString> {
        asked.emplace_back(caption, text);
        // The hook records each request. It answers From with a single address and cancels To.
        if (caption == QStringLiteral("To"))
            return std::nullopt; // cancelled
        return QStringLiteral("boss@example.jp");
    };
    dialog.show();
    QTest::keyClicks(child<QLineEdit>(dialog, "fromEdit"), QStringLiteral("a@example.jp;boss@example.jp"));
    QTest::keyClicks(child<QLineEdit>(dialog, "toEdit"), QStringLiteral("ml@example.jp"));
    click(dialog, "fromButton");
    click(dialog, "toButton");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0],
              std::make_pair(QStringLiteral("From"), QStringLiteral("a@example.jp;boss@example.jp")));
    EXPECT_EQ(asked[1].first, QStringLiteral("To"));
    // The cancelled To keeps the typed text and selects it. The From answer replaced the field's
    // text, as fromText below shows.
    EXPECT_EQ(child<QLineEdit>(dialog, "toEdit")->selectedText(), QStringLiteral("ml@example.jp"));

    click(dialog, "kindAccount");
    child<QComboBox>(dialog, "accountCombo")->setCurrentIndex(2);
    click(dialog, "markReadBox");
    // Mark-read goes on and delete-on-server goes off. The result is kSortMarkRead plus the kept
    // 0x8000.
    click(dialog, "deleteOnServerBox");
    click(dialog, "okButton");
    const common::CConditionList& out = dialog.conditions();
    EXPECT_EQ(out.kind, transport::kSortByAccount);
    EXPECT_EQ(out.flagWord, transport::kSortMarkRead | 0x8000u);
    EXPECT_EQ(out.fromText, "boss@example.jp");
    EXPECT_EQ(out.toText, "ml@example.jp");
    // Combo index 2 is "home" in kAccounts.
    EXPECT_EQ(out.serverText, "home");
}

TEST(SortConditionsDialog, EveryControlHasAnAccessibleName) {
    testsupport::EnsureQtApp();
    CDistFol2 dialog(conditions(transport::kSortByConditions, {}), kAccounts);
    // Only buttons, line edits, combos and trees are checked. Every such child of the dialog must
    // have a non-empty accessible name.
    for (QWidget* widget : dialog.findChildren<QWidget*>()) {
        if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
            qobject_cast<QComboBox*>(widget) || qobject_cast<QTreeWidget*>(widget)) {
            EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->objectName().toStdString();
        }
    }
}
