// The windows as a screen reader works them, through the accessibility interfaces alone: the
// server page's boxes and radios have their effect when toggled by their action, the settings
// sheet's tabs say which one is selected and open their page when pressed, a folder-tree row
// selected through its action opens its folder, a list row so selected becomes the current one,
// names read on one line, and the check every shown window goes through finds what it looks for.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

#include <memory>

#include "app/WindowControllers.h"
#include "common/AccountRecords.h"
#include "frame/widgets/AccessibleNames.h"
#include "frame/widgets/MainWindow.h"
#include "settings/SetupPageTable.h"
#include "settings/widgets/CSetupDlg.h"
#include "settings/widgets/CSetupServerPage.h"
#include "store/FolderTreeRows.h"
#include "store/ListIds.h"
#include "store/widgets/AccessibleControls.h"
#include "store/widgets/CTreeListCtrl.h"
#include "support/AccessibilityCheck.h"
#include "support/DataFolderBuilder.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

namespace {

QAccessibleInterface* Face(QObject* object) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    EXPECT_NE(face, nullptr);
    return face;
}

// Runs a control's action as a screen reader does.
void Act(QAccessibleInterface* face, const QString& action) {
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->actionInterface(), nullptr);
    ASSERT_TRUE(face->actionInterface()->actionNames().contains(action))
        << face->text(QAccessible::Name).toStdString() << " offers "
        << face->actionInterface()->actionNames().join(',').toStdString();
    face->actionInterface()->doAction(action);
}

void Toggle(QObject* control) {
    Act(Face(control), QAccessibleActionInterface::toggleAction());
}

class AccessibleControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::EnsureQtApp();
        store::InstallAccessibleControls(); // as the program's start does
    }

    testsupport::TempDir dir;
};

TEST_F(AccessibleControlsTest, TheServerPagesBoxesAndRadiosHaveTheirEffectThroughTheirToggleAction) {
    common::AppSettings settings;
    common::CMailAccount& account = settings.accounts[0];
    account.identName = "home";
    account.popServer = "pop.home.example";
    account.options = common::kAccountReceives;
    settings::CSetupServerPage page(settings, settings.accounts);
    page.SetMailRoot(dir / "Mail");
    page.Load();
    page.show();
    auto find = [&](const char* name) {
        QWidget* control = page.findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    };
    ASSERT_FALSE(find("group1252")->isEnabled());

    // Each step toggles one control and looks at one control its effect reaches.
    struct Step {
        const char* what;
        const char* toggled;
        const char* reached;
        bool enabled;
    };
    const Step steps[] = {
        {"the box turns authentication on", "check1250", "group1252", true},
        {"SMTP login asks for an account", "radio1254", "edit1067", true},
        {"SMTP login takes no server", "radio1254", "edit1069", false},
        {"POP before SMTP offers the receive server", "radio1253", "check1249", true},
        {"the receive server's settings leave no server to give", "check1249", "edit1069", false},
        {"deleting on receipt keeps nothing on the server", "radio1271", "check1073", false},
        {"keeping mail on the server offers its days", "radio1072", "check1073", true},
        {"the days box lets the days be set", "check1073", "edit1023", true},
        {"no signature leaves no signature to choose", "radio1157", "combo1001", false},
        {"a signature is chosen from the list", "radio1159", "combo1001", true},
        {"the box turns authentication off", "check1250", "group1252", false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        auto* button = qobject_cast<QAbstractButton*>(find(step.toggled));
        ASSERT_NE(button, nullptr);
        // A checked radio stays checked: its Toggle is for the one not yet chosen.
        if (!(button->isChecked() && button->autoExclusive()))
            Toggle(button);
        EXPECT_EQ(find(step.reached)->isEnabled(), step.enabled);
    }
}

TEST_F(AccessibleControlsTest, TheSettingsSheetSaysWhichTabIsSelectedAndAPressOrARowOpensAPage) {
    common::AppSettings settings;
    settings::CSetupDlg dialog(settings, dir / "data", settings::kPageMailServer);
    dialog.show();
    auto* tabs = dialog.findChild<QTabBar*>(QStringLiteral("sheetTabs"));
    ASSERT_NE(tabs, nullptr);
    QAccessibleInterface* sheet = Face(tabs);
    ASSERT_EQ(sheet->role(), QAccessible::PageTabList);
    auto tab = [&](int index) { return sheet->child(index); };
    auto selectedTabs = [&] {
        std::vector<int> selected;
        for (int index = 0; index < tabs->count(); ++index) {
            EXPECT_EQ(tab(index)->role(), QAccessible::PageTab);
            EXPECT_TRUE(tab(index)->state().selectable);
            if (tab(index)->state().selected)
                selected.push_back(index);
        }
        return selected;
    };
    EXPECT_EQ(selectedTabs(), std::vector<int>{settings::kPageMailServer});
    EXPECT_EQ(tab(settings::kPageSignatures)->text(QAccessible::Name),
              tabs->tabText(settings::kPageSignatures));
    EXPECT_EQ(sheet->indexOfChild(tab(settings::kPageSignatures)), settings::kPageSignatures);

    Act(tab(settings::kPageSignatures), QAccessibleActionInterface::pressAction());
    EXPECT_EQ(dialog.currentPage(), settings::kPageSignatures);
    EXPECT_EQ(selectedTabs(), std::vector<int>{settings::kPageSignatures});
    EXPECT_NE(dialog.page(settings::kPageSignatures), nullptr) << "the page was made and shown";
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("list1003"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentRow(), settings::kPageSignatures) << "the navigation list follows";

    // A row of the navigation list selected through its action is the current one: its page opens.
    Act(Face(list)->tableInterface()->cellAt(settings::kPageJunk, 0),
        QAccessibleActionInterface::toggleAction());
    testsupport::WaitForQueuedCalls(); // the current row follows once the selection's signal is over
    EXPECT_EQ(list->currentRow(), settings::kPageJunk);
    EXPECT_EQ(dialog.currentPage(), settings::kPageJunk);
    EXPECT_EQ(selectedTabs(), std::vector<int>{settings::kPageJunk});
}

TEST_F(AccessibleControlsTest, AFolderTreeRowSelectedThroughTheAccessibilityInterfaceOpensItsFolder) {
    testsupport::DataFolderBuilder folder{dir / "data"};
    folder.Account(0, "home");
    folder.WriteSettings();
    testsupport::RecordingPrompts prompts;
    frame::StartOptions options;
    options.prompts = &prompts;
    options.dataFolder = dir / "data";
    options.controllers = app::WindowControllers();
    std::unique_ptr<frame::MainWindow> main = frame::MakeMainWindow(options);
    ASSERT_TRUE(testsupport::StartRun(*main));
    main->widget().show();
    store::CTreeListCtrl* tree = main->folderTree();
    ASSERT_NE(tree, nullptr);
    QAccessibleTableInterface* rows = Face(tree)->tableInterface();
    ASSERT_NE(rows, nullptr);

    // The row's own action, as a reader offers it on the row.
    const int trash = store::FindTreeRow(tree->tree(), store::kTrashListId);
    ASSERT_GE(trash, 0);
    ASSERT_NE(main->run().view.viewKind, store::kViewTrash);
    Act(rows->cellAt(trash, 0), QAccessibleActionInterface::toggleAction());
    testsupport::WaitForQueuedCalls(); // the current row follows once the selection's signal is over
    EXPECT_EQ(main->run().view.viewKind, store::kViewTrash);
    EXPECT_EQ(tree->currentIndex().row(), trash);
    EXPECT_TRUE(rows->cellAt(trash, 0)->state().selected);

    // The table's row selection, as a reader's selection of a row reaches it.
    const int sent = store::FindTreeRow(tree->tree(), store::kSentListId);
    ASSERT_GE(sent, 0);
    EXPECT_TRUE(rows->selectRow(sent));
    testsupport::WaitForQueuedCalls();
    EXPECT_EQ(main->run().view.viewKind, store::kViewSent);
    EXPECT_EQ(tree->SelectedRow(), sent);

    // The arrow keys move to the row above or below, whose list the window shows.
    tree->setFocus();
    QTest::keyClick(tree, sent > 0 ? Qt::Key_Up : Qt::Key_Down);
    testsupport::WaitForQueuedCalls();
    EXPECT_NE(tree->SelectedRow(), sent);
    EXPECT_EQ(store::FindTreeRow(tree->tree(), main->GetCurrentListId()), tree->SelectedRow());
    main.reset();
    testsupport::TakeQuitRequest();
}

// A context menu is one of the application's children while it shows, as a window is; a menu the
// menu bar opens is not, as it is reached through the bar.
TEST_F(AccessibleControlsTest, AShownContextMenuIsAChildOfTheApplication) {
    QMainWindow window;
    QMenu* barMenu = window.menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    barMenu->addAction(QStringLiteral("開く"));
    window.show();
    QMenu context(&window);
    context.addAction(QStringLiteral("削除"));
    QAccessibleInterface* application = Face(qApp);
    auto menus = [application] {
        std::vector<QObject*> found;
        for (int index = 0; index < application->childCount(); ++index) {
            QAccessibleInterface* child = application->child(index);
            if (child && child->role() == QAccessible::PopupMenu) {
                found.push_back(child->object());
                EXPECT_EQ(application->indexOfChild(child), index);
            }
        }
        return found;
    };
    EXPECT_TRUE(menus().empty());
    context.popup(window.geometry().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return context.isVisible(); }));
    EXPECT_EQ(menus(), std::vector<QObject*>{&context});
    context.hide();
    window.menuBar()->setActiveAction(barMenu->menuAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return barMenu->isVisible(); }));
    EXPECT_TRUE(menus().empty()) << "the bar's menu is reached through the bar";
    barMenu->hide();
}

// A menu bar's title keeps the blank that spaces it on the screen, but is read without it; its
// menu is its child and opens by its action.
TEST_F(AccessibleControlsTest, AMenuBarTitleIsReadWithoutItsSpacingAndOpensItsMenu) {
    QMainWindow window;
    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)\u3000"));
    menu->addAction(QStringLiteral("印刷する(&P)..."));
    QAction* plain = window.menuBar()->addAction(QStringLiteral("R&&D"));
    window.show();
    QAccessibleInterface* bar = Face(window.menuBar());
    ASSERT_EQ(bar->childCount(), 2);
    QAccessibleInterface* title = bar->child(0);
    EXPECT_EQ(menu->menuAction()->text(), QStringLiteral("ﾌｧｲﾙ(&F)\u3000")) << "the caption keeps its text";
    EXPECT_EQ(title->text(QAccessible::Name), QStringLiteral("ﾌｧｲﾙ(F)"));
    EXPECT_EQ(bar->child(1)->text(QAccessible::Name), QStringLiteral("R&D"));
    EXPECT_EQ(title->role(), QAccessible::MenuItem);
    EXPECT_EQ(title->parent()->object(), window.menuBar());
    EXPECT_EQ(bar->indexOfChild(title), 0);
    ASSERT_EQ(title->childCount(), 1);
    EXPECT_EQ(title->child(0)->object(), menu);
    EXPECT_FALSE(title->rect().isEmpty());
    Act(title, QAccessibleActionInterface::showMenuAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
    menu->hide();
    bool pressed = false;
    QObject::connect(plain, &QAction::triggered, [&pressed] { pressed = true; });
    Act(bar->child(1), QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(pressed);
}

TEST(AccessibleNames, CaptionsAndLabelsReadOnOneLine) {
    testsupport::EnsureQtApp();
    struct Case {
        const char* name;
        const char* caption;
        const char* spoken;
    } const cases[] = {
        {"Japanese lines join without a space", "受信メールサーバーの\n設定を使用する(&B)",
         "受信メールサーバーの設定を使用する"},
        {"Latin lines join with one", "Use the\r\n  receive server", "Use the receive server"},
        {"a key letter glued to Japanese", "受信&R", "受信"},
        {"a mark inside a Latin word", "&Open Mail", "Open Mail"},
        {"a Japanese word ending in a Latin one", "Web&Mail設定", "WebMail設定"},
        {"the dots of a dialog button", "添付(&A)...", "添付"},
        {"breaks at the ends", "\n署名\n", "署名"},
        {"Latin beside Japanese", "TO\nに含まれれば", "TOに含まれれば"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frame::AccessibleCaption(QString::fromUtf8(c.caption)), QString::fromUtf8(c.spoken))
            << c.name;

    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* caption = new QLabel(QStringLiteral("外部フォルダを指定した場合は\n対象外(&O)"), &window);
    caption->setBuddy(field);
    frame::NameAfterLabel(caption);
    EXPECT_EQ(Face(caption)->text(QAccessible::Name), QStringLiteral("外部フォルダを指定した場合は対象外"));
    EXPECT_EQ(Face(field)->text(QAccessible::Name), QStringLiteral("外部フォルダを指定した場合は対象外"));
}

// The check the window test programs run on every window they show: each fault it looks for is
// found, on the control that has it, and a sound control passes untouched.
TEST(AccessibilityCheck, FindsEachFaultOnItsControlAndLeavesSoundControlsAlone) {
    testsupport::EnsureQtApp();
    QWidget window;
    window.setObjectName(QStringLiteral("window"));
    auto make = [&](auto* control, const char* id) {
        control->setParent(&window);
        control->setObjectName(QString::fromLatin1(id));
        return control;
    };
    auto* nameless = make(new QPushButton, "nameless"); // an image button nobody named
    QObject::connect(nameless, &QPushButton::clicked, [] {});
    make(new QPushButton(QStringLiteral("何もしない")), "unheard");
    auto* clicked = make(new QCheckBox(QStringLiteral("クリックだけ")), "clicked");
    QObject::connect(clicked, &QCheckBox::clicked, [] {});
    make(new QCheckBox(QStringLiteral("二行の\n名前")), "broken");
    auto* sound = make(new QCheckBox(QStringLiteral("状態に従う")), "sound");
    QObject::connect(sound, &QCheckBox::toggled, [] {});
    auto* soundButton = make(new QPushButton(QStringLiteral("押す")), "soundButton");
    QObject::connect(soundButton, &QPushButton::clicked, [] {});

    const QStringList findings = testsupport::AccessibilityFindings(&window);
    auto on = [&](const char* id) {
        return findings.filter(QStringLiteral("#%1:").arg(QString::fromLatin1(id)));
    };
    EXPECT_EQ(on("nameless").size(), 1);
    EXPECT_TRUE(on("nameless").join(' ').contains("without a name"));
    EXPECT_TRUE(on("unheard").join(' ').contains("Press action does nothing"));
    EXPECT_TRUE(on("clicked").join(' ').contains("effect follows clicks"));
    EXPECT_TRUE(on("broken").join(' ').contains("line break"));
    EXPECT_TRUE(on("sound").isEmpty()) << on("sound").join('\n').toStdString();
    EXPECT_TRUE(on("soundButton").isEmpty());
    EXPECT_EQ(findings.size(), 4) << findings.join('\n').toStdString();
    EXPECT_FALSE(sound->isChecked()) << "the check puts every box back";
}

} // namespace
