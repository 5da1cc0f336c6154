// The address confirmation dialog: rows from a recipient text, removing rows by the button and the
// context menu, and the text it gives back (or keeps) on OK.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "addressbook/widgets/CToConfirm.h"
#include "support/QtApp.h"

using addressbook::CToConfirm;

namespace {

QStringList rows(const CToConfirm& dialog) {
    QStringList out;
    for (int i = 0; i < dialog.list()->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = dialog.list()->topLevelItem(i);
        out << row->text(0) + QLatin1Char('|') + row->text(1);
    }
    return out;
}

// Replaces the whole selection with the rows at these indexes; each index must be an existing row,
// because topLevelItem gives null past the end.
void selectRows(CToConfirm& dialog, std::initializer_list<int> indexes) {
    dialog.list()->clearSelection();
    for (int i : indexes)
        dialog.list()->topLevelItem(i)->setSelected(true);
}

void click(CToConfirm& dialog, const char* button) {
    QTest::mouseClick(dialog.findChild<QPushButton*>(button), Qt::LeftButton);
}

} // namespace

TEST(AddressConfirm, RemovingARowGivesTheRestBackWithNamesInAngleForm) {
    testsupport::EnsureQtApp();
    CToConfirm dialog;
    dialog.SetCaptionText(QStringLiteral("To"));
    // The ";" separates the two entries: the first is a bare address, and the second is split into
    // its name and its address.
    dialog.SetAddressText(QStringLiteral("a@example.jp; 山田 太郎 <yamada@example.jp>"));
    dialog.open();
    EXPECT_EQ(dialog.findChild<QLabel*>("captionText")->text(), QStringLiteral("To"));
    EXPECT_EQ(rows(dialog),
              QStringList({QStringLiteral("|a@example.jp"), QStringLiteral("山田 太郎|yamada@example.jp")}));
    selectRows(dialog, {0});
    click(dialog, "removeButton");
    click(dialog, "okButton");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The row that is left goes back in "name <address>" form, with its name before the address in
    // angle brackets.
    EXPECT_EQ(dialog.addressText(), QStringLiteral("山田 太郎 <yamada@example.jp>"));
}

TEST(AddressConfirm, RemovingEveryRowGivesAnEmptyText) {
    testsupport::EnsureQtApp();
    CToConfirm dialog;
    dialog.SetAddressText(QStringLiteral("a@example.jp,b@example.jp"));
    dialog.open();
    dialog.list()->selectAll();
    click(dialog, "removeButton");
    // After every row is removed OK stays enabled, unlike a dialog opened on empty text, so the
    // emptied list can still be confirmed.
    EXPECT_TRUE(dialog.findChild<QPushButton*>("okButton")->isEnabled());
    click(dialog, "okButton");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.addressText(), QString());
}

TEST(AddressConfirm, EmptyTextOpensWithOkAndRemoveOff) {
    testsupport::EnsureQtApp();
    CToConfirm dialog;
    dialog.SetAddressText(QString());
    dialog.open();
    EXPECT_EQ(dialog.list()->topLevelItemCount(), 0);
    EXPECT_FALSE(dialog.findChild<QPushButton*>("okButton")->isEnabled());
    EXPECT_FALSE(dialog.findChild<QPushButton*>("removeButton")->isEnabled());
    EXPECT_TRUE(dialog.findChild<QPushButton*>("cancelButton")->isEnabled());
}

TEST(AddressConfirm, OkWithoutRemovalAnswersCancelAndKeepsTheText) {
    testsupport::EnsureQtApp();
    // This text has leading spaces and a comma inside quotes; it is kept so the test can compare
    // it later, character for character.
    const QString text = QStringLiteral(" a@example.jp ;  \"Sato, Jiro\" <sato@example.jp>");
    CToConfirm dialog;
    dialog.SetAddressText(text);
    dialog.open();
    EXPECT_EQ(rows(dialog).size(), 2) << "the quoted comma does not split";
    click(dialog, "okButton");
    // With nothing removed, OK answers Rejected and addressText gives the input back unchanged,
    // including its spaces.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.changed());
    EXPECT_EQ(dialog.addressText(), text);
}

TEST(AddressConfirm, RemoveButtonSelectsTheRowThatTookThePlace) {
    testsupport::EnsureQtApp();
    struct Case {
        const char* name;
        std::initializer_list<int> selected;
        QStringList left;
        int current;
    } cases[] = {
        {"middle rows", {1, 2}, {"|a@x.jp", "|d@x.jp"}, 1},
        {"last row", {3}, {"|a@x.jp", "|b@x.jp", "|c@x.jp"}, 2},
        {"first and last", {0, 3}, {"|b@x.jp", "|c@x.jp"}, 0},
    };
    for (const Case& c : cases) {
        // Each case gets a new dialog so that the removals of one case do not carry over into the
        // next.
        CToConfirm dialog;
        dialog.SetAddressText(QStringLiteral("a@x.jp,b@x.jp,c@x.jp,d@x.jp"));
        dialog.open();
        selectRows(dialog, c.selected);
        click(dialog, "removeButton");
        EXPECT_EQ(rows(dialog), c.left) << c.name;
        EXPECT_EQ(dialog.list()->indexOfTopLevelItem(dialog.list()->currentItem()), c.current) << c.name;
        EXPECT_EQ(dialog.list()->selectedItems().size(), 1) << c.name;
        EXPECT_TRUE(dialog.changed()) << c.name;
    }
}

TEST(AddressConfirm, ContextMenuEntryRemovesTheSelectedRows) {
    testsupport::EnsureQtApp();
    CToConfirm dialog;
    dialog.SetAddressText(QStringLiteral("a@x.jp,b@x.jp,c@x.jp"));
    dialog.open();
    // The action's text is also what the context menu shows, and "(&D)" gives its key letter.
    EXPECT_EQ(dialog.removeAction()->text(), QStringLiteral("選択中のメールアドレスを削除する(&D)"));
    selectRows(dialog, {0, 2});
    // Triggering the action runs the same removal the menu entry does, without opening the menu.
    dialog.removeAction()->trigger();
    EXPECT_EQ(rows(dialog), QStringList({QStringLiteral("|b@x.jp")}));
    click(dialog, "okButton");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.addressText(), QStringLiteral("b@x.jp"));
}
