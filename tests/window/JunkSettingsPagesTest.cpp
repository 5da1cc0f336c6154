// The two junk settings pages offscreen: their values read from and written back to "IniFile.txt",
// editing a rule or word, the limits they refuse with a message, and Cancel leaving the settings
// as they were.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "common/SecretBox.h"
#include "common/SettingsFile.h"
#include "settings/widgets/CSetSpam2.h"
#include "settings/widgets/CSpamDef.h"
#include "settings/widgets/JunkSettingsDialog.h"
#include "support/QtApp.h"
#include "support/TempDir.h"

using settings::CSetSpam2;
using settings::CSpamDef;

namespace {

// Each test gets its own temporary folder, so the "IniFile.txt" written by RoundTrip never carries
// over between tests.
class JunkSettingsPages : public ::testing::Test {
protected:
    void SetUp() override { testsupport::EnsureQtApp(); }

    // The settings after a save to "IniFile.txt" and a fresh load.
    common::AppSettings RoundTrip(const common::AppSettings& settings) {
        // The same box is used to save and to load. The save result is checked with EXPECT rather
        // than ASSERT, so a failed save still returns the settings that were loaded back.
        common::SecretBox box(m_dir.path());
        EXPECT_EQ(common::SaveSettings(m_dir.path(), settings, box, false, "host"),
                  common::SettingsSaveResult::Saved);
        common::AppSettings loaded;
        common::LoadSettings(m_dir.path(), loaded, box);
        return loaded;
    }

    template <class T> T* Find(QWidget& page, const char* name) {
        // Reports the missing name as a test failure and returns nullptr, which the caller then
        // uses.
        T* control = page.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    testsupport::TempDir m_dir;
};

// Collects one column's text from every top-level row, in row order.
QStringList RowTexts(QTreeWidget* list, int column) {
    QStringList texts;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        texts << list->topLevelItem(row)->text(column);
    return texts;
}

} // namespace

TEST_F(JunkSettingsPages, RulesPageShowsTheStoredRulesAndWritesItsChangesBack) {
    common::AppSettings stored;
    // The page must keep a bit it shows no control for: 0x10000 is still present in the flagWord
    // that is read back at the end.
    stored.spamRules.flagWord = 0x2 | 0x800 | 0x2000 | 0x10000; // 0x10000 is no bit of the page
    stored.spamRules.keywords[0] = "SALE";
    stored.spamRules.flags[0] = 0x200 | 0x400;
    stored.spamRules.keywords[1] = "未承諾広告";
    stored.spamRules.flags[1] = 0x100;
    // The list shows only the rules up to the first empty keyword, so slot 3 after the gap is not
    // shown, and OnOK leaves it empty.
    stored.spamRules.keywords[3] = "after a gap"; // not listed, and gone once the page writes
    common::AppSettings settings = RoundTrip(stored);

    CSpamDef page(settings.spamRules);
    auto* list = Find<QTreeWidget>(page, "list1003");
    EXPECT_EQ(RowTexts(list, 1), (QStringList{"SALE", "未承諾広告"}));
    EXPECT_EQ(RowTexts(list, 0), (QStringList{"文字列の全てを比較", "文字列の先頭からのみ比較"}));
    // The hidden column holds each rule's flags in decimal: 0x200 | 0x400 is 1536, and 0x100 is
    // 256.
    EXPECT_EQ(RowTexts(list, 2), (QStringList{"1536", "256"}));
    EXPECT_TRUE(list->isColumnHidden(2));
    EXPECT_EQ(Find<QLabel>(page, "text1370")->text(), "最大 100件登録できます");
    EXPECT_EQ(Find<QLineEdit>(page, "edit1020")->text(), "SALE") << "row 0 in the editor";
    EXPECT_TRUE(Find<QRadioButton>(page, "radio1061")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(page, "check1058")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(page, "check1056")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(page, "check1060")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(page, "check1234")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(page, "check1055")->isChecked());
    // Every check box, button, line edit and tree on the page must carry an accessible name.
    for (QWidget* control : page.findChildren<QWidget*>()) {
        if (qobject_cast<QCheckBox*>(control) || qobject_cast<QPushButton*>(control) ||
            qobject_cast<QLineEdit*>(control) || qobject_cast<QTreeWidget*>(control)) {
            EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();
        }
    }

    // Editing state: the editor and save button against the new button.
    auto* save = Find<QPushButton>(page, "button1562");
    // Add starts a new rule: it enables Save and disables itself until Save ends the edit and
    // appends the typed rule.
    auto* add = Find<QPushButton>(page, "button1008");
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(add->isEnabled());
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_TRUE(save->isEnabled());
    EXPECT_FALSE(add->isEnabled());
    QTest::keyClicks(Find<QLineEdit>(page, "edit1020"), "winner");
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_FALSE(page.isEditing());

    // The first rule edited into a case-sensitive start rule, the second deleted.
    list->setCurrentItem(list->topLevelItem(0));
    // Editing row 0 with the other radio button and check1058 off turns its flags from 1536 into
    // 0x100.
    page.OnEditRule();
    Find<QRadioButton>(page, "radio1059")->setChecked(true);
    Find<QCheckBox>(page, "check1058")->setChecked(false);
    page.OnSaveRule();
    list->clearSelection();
    list->topLevelItem(1)->setSelected(true);
    page.OnDeleteRule();
    EXPECT_EQ(RowTexts(list, 1), (QStringList{"SALE", "winner"}));

    // Of the two boxes switched, one adds 0x1 and the other drops 0x2000, turning the stored 0x2 |
    // 0x800 | 0x2000 | 0x10000 into the expected word.
    Find<QCheckBox>(page, "check1055")->setChecked(true);
    Find<QCheckBox>(page, "check1234")->setChecked(false);
    page.OnOK();
    const common::AppSettings reloaded = RoundTrip(settings);
    EXPECT_EQ(reloaded.spamRules.keywords[0], "SALE");
    EXPECT_EQ(reloaded.spamRules.flags[0], 0x100);
    EXPECT_EQ(reloaded.spamRules.keywords[1], "winner");
    EXPECT_EQ(reloaded.spamRules.flags[1], 0x100 | 0x400) << "a new rule keeps the case box as it was";
    // OnOK writes only the page's two rules and clears every slot after them.
    EXPECT_EQ(reloaded.spamRules.keywords[2], "");
    EXPECT_EQ(reloaded.spamRules.keywords[3], "");
    EXPECT_EQ(reloaded.spamRules.flagWord, 0x1u | 0x2 | 0x800 | 0x10000);
}

TEST_F(JunkSettingsPages, RulesPageRefusesThe101stRuleWithAMessage) {
    common::AppSettings settings;
    // Fills every condition slot, which here is 100 slots, so the page starts full.
    for (int i = 0; i < common::kConditionCount; ++i) {
        settings.spamRules.keywords[static_cast<size_t>(i)] = "k" + std::to_string(i);
        settings.spamRules.flags[static_cast<size_t>(i)] = 0x200;
    }
    CSpamDef page(settings.spamRules);
    QTest::mouseClick(Find<QPushButton>(page, "button1008"), Qt::LeftButton);
    // A full page refuses Add with a message and does not enter edit mode, and OnOK keeps all 100
    // rules.
    EXPECT_EQ(page.lastMessage(), "設定数の最大値 100　を超えました。");
    EXPECT_FALSE(page.isEditing());
    EXPECT_EQ(page.rows().size(), 100u);
    page.OnOK();
    EXPECT_EQ(settings.spamRules.keywords[99], "k99");
}

TEST_F(JunkSettingsPages, RuleChangesStayOnThePageUntilOk) {
    common::AppSettings settings;
    settings.spamRules.keywords[0] = "keep";
    settings.spamRules.flags[0] = 0x200;
    settings.spamRules.flagWord = 0x1002;
    const common::CConditionList before = settings.spamRules;
    {
        settings::JunkSettingsDialog dialog(settings.spamRules, settings.spamExemptions);
        CSpamDef& page = *dialog.rulesPage();
        page.OnNewRule();
        Find<QLineEdit>(page, "edit1020")->setText("new");
        page.OnSaveRule();
        page.findChild<QTreeWidget*>("list1003")->topLevelItem(0)->setSelected(true);
        page.OnDeleteRule();
        Find<QCheckBox>(page, "check1056")->setChecked(false);
        EXPECT_EQ(settings.spamRules.keywords, before.keywords) << "nothing applied before OK";
        // Reject discards the new rule, the deletion and the unticked box; neither the keywords
        // nor flagWord change.
        dialog.reject();
    }
    EXPECT_EQ(settings.spamRules.keywords, before.keywords);
    EXPECT_EQ(settings.spamRules.flagWord, before.flagWord);

    settings::JunkSettingsDialog dialog(settings.spamRules, settings.spamExemptions);
    dialog.rulesPage()->OnNewRule();
    Find<QLineEdit>(*dialog.rulesPage(), "edit1020")->setText("pending");
    // The pending rule lands in slot 1 because "keep" still holds slot 0.
    dialog.accept(); // a rule still being edited is saved by OK
    EXPECT_EQ(settings.spamRules.keywords[1], "pending");
}

TEST_F(JunkSettingsPages, ExemptionPageRoundTripsAndRefusesThe11thWord) {
    common::AppSettings stored;
    stored.spamExemptions.fromText = "boss@example.jp";
    stored.spamExemptions.toText = "me@example.jp";
    stored.spamExemptions.keywords[0] = "invoice";
    stored.spamExemptions.keywords[1] = "請求書";
    stored.spamExemptions.keywords[2] = "order";
    // As on the rules page, slot 4 after the gap is not listed.
    stored.spamExemptions.keywords[4] = "after a gap";
    common::AppSettings settings = RoundTrip(stored);

    CSetSpam2 page(settings.spamExemptions);
    auto* list = Find<QTreeWidget>(page, "list1003");
    auto* word = Find<QLineEdit>(page, "edit1020");
    EXPECT_EQ(RowTexts(list, 0), (QStringList{"invoice", "請求書", "order"}));
    EXPECT_EQ(Find<QLineEdit>(page, "edit1178")->text(), "boss@example.jp");
    EXPECT_EQ(Find<QLineEdit>(page, "edit1024")->text(), "me@example.jp");
    EXPECT_EQ(Find<QLabel>(page, "text1370")->text(), "最大 10件登録できます");
    EXPECT_EQ(word->text(), "invoice");
    // The word editor stays read-only until Add starts an edit, and the address picker button is
    // disabled while no picker is set.
    EXPECT_TRUE(word->isReadOnly());
    EXPECT_FALSE(Find<QPushButton>(page, "button1310")->isEnabled()) << "no address picker yet";

    // Deleting the last row selects the one before it.
    list->clearSelection();
    list->topLevelItem(2)->setSelected(true);
    page.OnDeleteWord();
    EXPECT_EQ(list->currentItem(), list->topLevelItem(1));
    EXPECT_EQ(word->text(), "請求書");

    // The two remaining words plus these eight bring the page to its limit of 10, so the next Add
    // is refused.
    for (const char* text : {"a", "b", "c", "d", "e", "f", "g", "h"}) {
        QTest::mouseClick(Find<QPushButton>(page, "button1008"), Qt::LeftButton);
        EXPECT_FALSE(word->isReadOnly());
        word->setText(text);
        QTest::mouseClick(Find<QPushButton>(page, "button1562"), Qt::LeftButton);
    }
    EXPECT_EQ(page.words().size(), 10u);
    QTest::mouseClick(Find<QPushButton>(page, "button1008"), Qt::LeftButton);
    EXPECT_EQ(page.lastMessage(), "設定数の最大値 10　を超えました。");
    EXPECT_FALSE(page.isEditing());

    Find<QLineEdit>(page, "edit1026")->setText("list@example.jp");
    page.OnOK();
    const common::AppSettings reloaded = RoundTrip(settings);
    EXPECT_EQ(reloaded.spamExemptions.ccText, "list@example.jp");
    EXPECT_EQ(reloaded.spamExemptions.fromText, "boss@example.jp");
    EXPECT_EQ(reloaded.spamExemptions.keywords[1], "請求書");
    // The new words follow the two kept ones, so "a" is stored in slot 2 and "h" in slot 9.
    EXPECT_EQ(reloaded.spamExemptions.keywords[2], "a");
    EXPECT_EQ(reloaded.spamExemptions.keywords[9], "h");
}

TEST_F(JunkSettingsPages, AddressPickerAppendsAfterACommaAndTheEditorReplaces) {
    common::CSpamExemptions exemptions;
    exemptions.toText = "me@example.jp";
    CSetSpam2 page(exemptions);
    // The hooks are set after construction, so UpdateHookButtons must run before the buttons can
    // use them.
    page.pickAddresses = [](QWidget*) { return std::optional<QString>("you@example.jp"); };
    QString editorTitle;
    page.editAddresses = [&](QWidget*, const QString& title, const QString& text) {
        editorTitle = title;
        return std::optional<QString>(text + ";edited");
    };
    page.UpdateHookButtons();
    // The To field already holds an address, so the picked one is appended after a comma; the
    // empty From field gets it bare.
    QTest::mouseClick(Find<QPushButton>(page, "button1532"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>(page, "button1310"), Qt::LeftButton);
    EXPECT_EQ(Find<QLineEdit>(page, "edit1024")->text(), "me@example.jp,you@example.jp");
    EXPECT_EQ(Find<QLineEdit>(page, "edit1178")->text(), "you@example.jp") << "no comma before the first";
    // The editor's result replaces the Cc text. Cc starts empty, so ";edited" is all that remains.
    QTest::mouseClick(Find<QPushButton>(page, "button1295"), Qt::LeftButton);
    EXPECT_EQ(editorTitle, "Cc");
    EXPECT_EQ(Find<QLineEdit>(page, "edit1026")->text(), ";edited");
}
