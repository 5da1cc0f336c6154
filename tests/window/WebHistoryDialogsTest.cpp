// The login dialog and the history editor of the web-mail view, driven by clicks and keys: the
// field of each kind, an ID with a TAB refused in place, the editor's rows, deleting (the home row
// refused), moving, a login set through the login dialog, and a double-click that jumps; and the
// history's commands on a recording host of tabs.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <map>

#include "reading/WebHistoryTable.h"
#include "reading/widgets/CIdPass.h"
#include "reading/widgets/CTHist.h"
#include "reading/widgets/WebHistoryController.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/TempDir.h"

using reading::CIdPass;
using reading::CTHist;

namespace {

// Collects one column's text from the top-level rows, in row order.
QStringList Column(QTreeWidget* list, int column) {
    QStringList texts;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        texts << list->topLevelItem(row)->text(column);
    return texts;
}

// Clears the selection first, so exactly the listed rows end up selected.
void SelectRows(QTreeWidget* list, std::initializer_list<int> rows) {
    list->clearSelection();
    for (int row : rows)
        list->topLevelItem(row)->setSelected(true);
}

} // namespace

TEST(WebHistoryDialogs, LoginDialogTakesTheFieldOfItsKind) {
    testsupport::EnsureQtApp();
    // First argument 1 gives an ID field only, with no password field. The fourth argument fills
    // the field and the URL is shown in a label.
    CIdPass id(1, QStringLiteral("http://a.example/"), 1, QStringLiteral("old"));
    id.show();
    auto* field = id.findChild<QLineEdit*>("loginId");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(id.findChild<QLineEdit*>("loginPassword"), nullptr);
    EXPECT_EQ(field->text(), QStringLiteral("old"));
    EXPECT_EQ(id.findChild<QLabel*>("loginUrl")->text(), QStringLiteral("http://a.example/"));

    // A TAB pasted into the ID would break the history file's line: refused, the dialog stays.
    field->setText(QStringLiteral("me\tpart"));
    QTest::mouseClick(id.findChild<QPushButton*>("okButton"), Qt::LeftButton);
    EXPECT_TRUE(id.isVisible());
    // The refused ID leaves the dialog open with the problem label shown.
    EXPECT_TRUE(id.findChild<QLabel*>("loginProblem")->isVisible());

    field->setText(QString());
    // keyClicks types a backslash and a letter, not a TAB, so the text is accepted and kept
    // exactly as typed. Return then accepts the dialog.
    QTest::keyClicks(field, QStringLiteral("me\\tpart\\r"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(id.result(), QDialog::Accepted);
    EXPECT_EQ(id.resultText(), QStringLiteral("me\\tpart\\r"));
    // tabFlag returns the third constructor argument, 1.
    EXPECT_EQ(id.tabFlag(), 1);

    // First argument 0 gives a password field with echo mode Password. Escape rejects the dialog
    // even with text typed.
    CIdPass password(0, QStringLiteral("http://a.example/"), 0, QString());
    password.show();
    auto* secret = password.findChild<QLineEdit*>("loginPassword");
    ASSERT_NE(secret, nullptr);
    EXPECT_EQ(secret->echoMode(), QLineEdit::Password);
    QTest::keyClicks(secret, QStringLiteral("pw"));
    QTest::keyClick(secret, Qt::Key_Escape);
    EXPECT_EQ(password.result(), QDialog::Rejected);
}

TEST(WebHistoryDialogs, EditorDeletesMovesAndSetsLogins) {
    testsupport::EnsureQtApp();
    testsupport::TempDir dir;
    common::CUrlHistoryTable table;
    // Three entries: the first is a tab and the third has a password. AssignWebTabKeys gives the
    // tabs their keys before the editor reads the table.
    const char* urls[] = {"http://a/", "http://b/", "http://c/"};
    for (int i = 0; i < 3; ++i)
        table.urls[i] = urls[i];
    table.tabFlags[0] = 1;
    table.passwords[2] = "pw";
    reading::AssignWebTabKeys(table);
    testsupport::RecordingPrompts prompts;
    // The list shows the home URL as row 0, then the entries. The password column masks a set
    // password as ***.
    CTHist editor(table, "http://home/", "Home", dir.path(), prompts);
    editor.show();
    auto* list = editor.findChild<QTreeWidget*>("historyList");
    EXPECT_EQ(Column(list, 0), (QStringList{"http://home/", "http://a/", "http://b/", "http://c/"}));
    EXPECT_EQ(Column(list, 3), (QStringList{"", "", "", "***"}));

    // The home row and b are selected together. Home is refused with a message while b is still
    // deleted.
    SelectRows(list, {0, 2});
    QTest::mouseClick(editor.findChild<QPushButton*>("deleteButton"), Qt::LeftButton);
    EXPECT_EQ(prompts.LastMessage(), "このアイテムは削除できません");
    EXPECT_EQ(Column(list, 0), (QStringList{"http://home/", "http://a/", "http://c/"}));

    // c moves up above a, and the selection follows it to row 1.
    SelectRows(list, {2});
    QTest::mouseClick(editor.findChild<QPushButton*>("upButton"), Qt::LeftButton);
    EXPECT_EQ(Column(list, 0), (QStringList{"http://home/", "http://c/", "http://a/"}));
    EXPECT_TRUE(list->topLevelItem(1)->isSelected());

    // The answer fills the ID field of the login dialog opened for the selected row 1, now c.
    // prompts.dialogs records the dialog's class name.
    prompts.answerDialog = [](QDialog& dialog) {
        auto* field = dialog.findChild<QLineEdit*>("loginId");
        field->setText(QStringLiteral("me@example.jp"));
        dialog.accept();
        return dialog.result();
    };
    QTest::mouseClick(editor.findChild<QPushButton*>("idButton"), Qt::LeftButton);
    EXPECT_EQ(prompts.dialogs, (std::vector<std::string>{"reading::CIdPass"}));
    EXPECT_EQ(Column(list, 2), (QStringList{"", "me@example.jp", ""}));

    // A click then a double click on row 2, a, accepts the editor as a jump. Row 2 minus the home
    // row gives entry 1.
    const QRect row = list->visualItemRect(list->topLevelItem(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_TRUE(editor.jumped());
    EXPECT_EQ(editor.jumpEntry(), 1);
    std::vector<std::string> icons;
    // Result rebuilds the table without the home row: c keeps its new login and old password, a
    // follows, and the third slot is empty because b was deleted.
    const common::CUrlHistoryTable result = editor.Result(icons);
    EXPECT_EQ(result.urls[0], "http://c/");
    EXPECT_EQ(result.logins[0], "me@example.jp");
    EXPECT_EQ(result.passwords[0], "pw");
    EXPECT_EQ(result.urls[1], "http://a/");
    EXPECT_TRUE(result.urls[2].empty());
}

namespace {

// The tabs as the history's commands see them: calls recorded, one line each.
class RecordingHost : public reading::WebHistoryHost {
public:
    // The table the controller edits through history(); tests set and read it directly.
    common::CUrlHistoryTable table;
    int selected = 0;
    std::map<int, std::string> addresses;
    std::vector<std::string> calls;

    common::CUrlHistoryTable& history() override { return table; }
    std::string HomeUrl() const override { return "http://home/"; }
    std::string HomeName() const override { return "Home"; }
    int SelectedTab() const override { return selected; }
    // at() throws for a position the test did not put in `addresses`.
    std::string TabAddress(int position) const override { return addresses.at(position); }
    std::string SelectedUrlRowText() const override { return "http://b/"; }
    // Each host call is appended as one line, so a test can compare the whole sequence.
    void FillUrlRows(int row) override { calls.push_back("fill " + std::to_string(row)); }
    void InsertUrlRow(const std::string& url) override { calls.push_back("insert " + url); }
    void RebuildWebTabs() override { calls.push_back("rebuild"); }
    void AppendWebTab(int position) override { calls.push_back("append " + std::to_string(position)); }
    void SelectWebTab(int position) override { calls.push_back("select " + std::to_string(position)); }
    void ShowCurrentWebTab(bool navigate) override { calls.push_back(navigate ? "show+load" : "show"); }
    void NavigateCurrentTab(const std::string& url) override { calls.push_back("go " + url); }
};

// Builds a dialog answer that fills the named field, accepts, and returns the result.
std::function<int(QDialog&)> TypeLogin(const char* field, QString text) {
    return [field, text](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(field)->setText(text);
        dialog.accept();
        return dialog.result();
    };
}

} // namespace

TEST(WebHistoryDialogs, SettingALoginForTheSelectedTab) {
    testsupport::EnsureQtApp();
    testsupport::TempDir dir;
    testsupport::RecordingPrompts prompts;
    RecordingHost host;
    host.table.urls[0] = "http://a/";
    host.table.tabFlags[0] = 1;
    host.table.urls[1] = "http://b/";
    reading::AssignWebTabKeys(host.table);
    host.addresses = {{0, "http://page/"}, {1, "http://a/inbox"}};
    reading::WebHistoryController controller(host, prompts, dir.path());

    host.selected = 1;
    // No answer is set yet, so the login stays empty and nothing else changes.
    controller.SetWebTabLogin(1); // unanswered: rejected
    EXPECT_TRUE(host.table.logins[0].empty());
    prompts.answerDialog = TypeLogin("loginId", QStringLiteral("me"));
    // Tab 1 is entry 0's tab. The ID is set in the table only, the message names the tab's
    // address, and the host is not called.
    controller.SetWebTabLogin(1);
    EXPECT_EQ(host.table.logins[0], "me");
    EXPECT_EQ(prompts.LastMessage(), "http://a/inbox にID\r\nmeを設定しました");
    EXPECT_TRUE(host.calls.empty());

    // On the home tab the page becomes an entry and a tab of its own, at the end.
    host.selected = 0;
    // On the home tab the page address becomes entry 2, after a and b. It gets a row and a new tab
    // at position 2, in that order.
    prompts.answerDialog = TypeLogin("loginPassword", QStringLiteral("pw"));
    controller.SetWebTabLogin(0);
    EXPECT_EQ(host.table.urls[2], "http://page/");
    EXPECT_EQ(host.table.passwords[2], "pw");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"insert http://page/", "append 2"}));
    EXPECT_EQ(prompts.LastMessage(), "http://page/ にパスワードを設定しました");

    // A tab kept only by its ID stops being one when the ID is emptied: the later tabs move up.
    host.calls.clear();
    // With its tab flag cleared, entry 0 stays a tab only through its ID. Emptying the ID takes
    // its key to -1 and moves entry 2's key to 1. The host rebuilds the tabs, selects 1 and shows
    // it with loading.
    host.table.tabFlags[0] = 0;
    host.selected = 1;
    prompts.answerDialog = TypeLogin("loginId", QString());
    controller.SetWebTabLogin(1);
    EXPECT_EQ(host.table.tabKeys[0], -1);
    EXPECT_EQ(host.table.tabKeys[2], 1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"rebuild", "select 1", "show+load"}));
}

TEST(WebHistoryDialogs, EditingTheHistoryUpdatesTheTabs) {
    testsupport::EnsureQtApp();
    testsupport::TempDir dir;
    testsupport::RecordingPrompts prompts;
    RecordingHost host;
    // Each URL is placed at the current entry count, so a, b and c fill slots 0, 1 and 2.
    for (const char* url : {"http://a/", "http://b/", "http://c/"})
        host.table.urls[static_cast<size_t>(reading::CountWebHistoryEntries(host.table))] = url;
    // Only c is a tab.
    host.table.tabFlags[2] = 1;
    reading::AssignWebTabKeys(host.table);
    reading::WebHistoryController controller(host, prompts, dir.path());

    // Row 1 of the editor is a, since home is row 0. Deleting it moves b to slot 0 and c to slot 1
    // with tab key 1. The host refills, rebuilds the tabs and shows with loading.
    prompts.answerDialog = [](QDialog& dialog) {
        SelectRows(dialog.findChild<QTreeWidget*>("historyList"), {1});
        QTest::mouseClick(dialog.findChild<QPushButton*>("deleteButton"), Qt::LeftButton);
        dialog.accept();
        return dialog.result();
    };
    controller.OnEditUrlHistory();
    EXPECT_EQ(host.table.urls[0], "http://b/");
    EXPECT_EQ(host.table.tabKeys[1], 1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"fill 1", "rebuild", "show+load"}));

    // A double-click on the tab entry opens it in its own tab.
    host.calls.clear();
    // After the first edit, row 2 of the editor is c, the tab entry. The double click jumps, so
    // the host selects its tab 1, shows it and goes to c's URL.
    prompts.answerDialog = [](QDialog& dialog) {
        dialog.show();
        auto* list = dialog.findChild<QTreeWidget*>("historyList");
        const QPoint at = list->visualItemRect(list->topLevelItem(2)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        return dialog.result();
    };
    controller.OnEditUrlHistory();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"fill 2", "select 1", "show", "go http://c/"}));
}
