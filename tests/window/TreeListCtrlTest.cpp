// The folder tree control on the offscreen platform: keys and clicks on the box or beside it,
// double and right clicks, drops of list rows, the colours of its rows, what accessibility
// tools read, and favicons loaded for its rows.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include "common/DisplayItems.h"
#include "store/FolderTreeRows.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/CTreeListCtrl.h"
#include "store/widgets/DropData.h"
#include "store/widgets/FaviconLoader.h"
#include "store/widgets/FolderTreeView.h"
#include "support/QtApp.h"
#include "support/TempDir.h"

using store::CTreeListCtrl;

namespace {

// root
//   Inbox (folder 21000)
//     Sub (folder 21001)
//   Trash (1030)
class TreeListCtrlTest : public ::testing::Test {
protected:
    // Builds the rows in order with levels 0, 1, 2, 1. Only Inbox and the root are marked as
    // having children. ExpandItem(0, false) opens the root while Inbox stays collapsed, so the
    // rows shown start as "root Inbox Trash".
    void SetUp() override {
        store::TreeItemStore& tree = ctrl.tree();
        AddRow("root", 0, true, store::kTreeRootId);
        AddRow("Inbox", 1, true, 21000);
        AddRow("Sub", 2, false, 21001);
        AddRow("Trash", 1, false, store::kTrashListId);
        tree.ExpandItem(0, false);
        ctrl.resize(300, 400);
        ctrl.show();
        // Waits for the window to be exposed, so that visualRect, clicks and column widths are
        // real on the offscreen platform.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ctrl, testsupport::kHangTimeoutMs));
    }

    // Appends one row at the given level and marks whether it has children. It then sets its kind,
    // -1 and the list id that the drop hit test and FindTreeRow read.
    void AddRow(const std::string& name, int level, bool children, int id) {
        store::TreeItemStore& tree = ctrl.tree();
        store::SetTreeRowData(tree, tree.InsertItem(name, store::kTreeImageFolder, level, children),
                              store::kTreeKindPlain, -1, id);
    }

    // Joins the names of the rows RowCount reports, separated by single spaces. As the tests show,
    // rows under a collapsed item are not counted, so Sub appears only while Inbox is open.
    std::string Shown() const {
        std::string names;
        for (int row = 0; row < ctrl.tree().RowCount(); ++row)
            names += (row ? " " : "") + ctrl.tree().GetRowText(row, 0);
        return names;
    }

    // A point in row `row` at x pixels from the left of the name column.
    QPoint At(int row, int x) const {
        // x is counted from the left of the row's column-0 rect, and y is the rect's middle. For
        // example, At(1, kTreeIndentWidth + 8) lands on Inbox's box, while At(1, 120) lands on its
        // name.
        const QRect rect = ctrl.visualRect(ctrl.treeModel()->index(row, 0));
        return {rect.left() + x, rect.center().y()};
    }

    // Two overloads: Qt key codes for the arrows, and characters for + - * so that a
    // KeypadModifier can be passed with them.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&ctrl, key, modifiers);
    }
    void Key(char key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&ctrl, key, modifiers);
    }

    // Declared before ctrl so the QApplication exists when the control is built, because members
    // are constructed in declaration order.
    QApplication& app = testsupport::EnsureQtApp();
    CTreeListCtrl ctrl;
};

} // namespace

TEST_F(TreeListCtrlTest, KeysExpandCollapseAndMoveLikeATree) {
    QSignalSpy expanded(&ctrl, &CTreeListCtrl::expanded);
    ctrl.setFocus();
    // Inbox is selected, so the arrow keys below act on row 1 and its child Sub.
    ctrl.SelectRow(1);
    EXPECT_EQ(Shown(), "root Inbox Trash");

    Key(Qt::Key_Right);
    EXPECT_EQ(Shown(), "root Inbox Sub Trash");
    EXPECT_EQ(expanded.count(), 1) << "the owner refreshes the counts of the new rows";
    Key(Qt::Key_Right);
    EXPECT_EQ(ctrl.SelectedRow(), 2) << "right on an expanded item goes to its first child";
    Key(Qt::Key_Left);
    EXPECT_EQ(ctrl.SelectedRow(), 1) << "left on a leaf goes to its parent";
    Key(Qt::Key_Left);
    EXPECT_EQ(Shown(), "root Inbox Trash");
    EXPECT_EQ(ctrl.SelectedRow(), 1);

    // Keypad + expands and keypad - collapses the selected item. The same '+' without
    // KeypadModifier leaves the tree as it was.
    Key('+', Qt::KeypadModifier);
    EXPECT_EQ(Shown(), "root Inbox Sub Trash");
    Key('-', Qt::KeypadModifier);
    EXPECT_EQ(Shown(), "root Inbox Trash");
    Key('+');
    EXPECT_EQ(Shown(), "root Inbox Trash") << "plus on the main keyboard is no tree key";

    // On the root, keypad - closes it so only the root is shown. '*' then reopens every level at
    // once, including Sub under Inbox.
    ctrl.SelectRow(0);
    Key('-', Qt::KeypadModifier);
    EXPECT_EQ(Shown(), "root");
    Key('*');
    EXPECT_EQ(Shown(), "root Inbox Sub Trash") << "star opens every level";
    Key(Qt::Key_Down);
    EXPECT_EQ(ctrl.SelectedRow(), 1) << "other keys go the normal way";
}

TEST_F(TreeListCtrlTest, AClickOnTheBoxTogglesAndBesideItOpensTheRow) {
    QSignalSpy opened(&ctrl, &CTreeListCtrl::openRow);
    QSignalSpy expanded(&ctrl, &CTreeListCtrl::expanded);
    // kTreeIndentWidth + 8 falls on the box of the level-1 row. The click toggles Inbox and emits
    // `expanded`, but not openRow.
    QTest::mouseClick(ctrl.viewport(), Qt::LeftButton, {}, At(1, store::kTreeIndentWidth + 8));
    EXPECT_EQ(Shown(), "root Inbox Sub Trash");
    EXPECT_EQ(expanded.count(), 1);
    EXPECT_EQ(opened.count(), 0) << "a click on the box opens nothing";
    QTest::mouseClick(ctrl.viewport(), Qt::LeftButton, {}, At(1, store::kTreeIndentWidth + 8));
    EXPECT_EQ(Shown(), "root Inbox Trash");

    QTest::mouseClick(ctrl.viewport(), Qt::LeftButton, {}, At(2, store::kTreeIndentWidth + 8));
    EXPECT_EQ(opened.count(), 0) << "the box of an item without children does nothing";
    // x 120 is on the name, beside the box. The click selects Sub and emits openRow with its row,
    // 2.
    QTest::mouseClick(ctrl.viewport(), Qt::LeftButton, {}, At(2, 120));
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toInt(), 2);
    EXPECT_EQ(ctrl.SelectedRow(), 2);
    // Three pixels above the bottom of the viewport lies below the last of the four rows, so the
    // click hits no row.
    QTest::mouseClick(ctrl.viewport(), Qt::LeftButton, {}, QPoint(120, ctrl.viewport()->height() - 3));
    EXPECT_EQ(opened.count(), 1) << "a click on no row opens nothing";
}

TEST_F(TreeListCtrlTest, DoubleAndRightClicksReportTheirRows) {
    QSignalSpy doubled(&ctrl, &CTreeListCtrl::rowDoubleClicked);
    QSignalSpy right(&ctrl, &CTreeListCtrl::rightClicked);
    // What a double click brings: press, release, double click, release.
    const QPoint box = At(1, store::kTreeIndentWidth + 8);
    QTest::mouseClick(ctrl.viewport(), Qt::LeftButton, {}, box);
    QTest::mouseDClick(ctrl.viewport(), Qt::LeftButton, {}, box);
    QTest::mouseRelease(ctrl.viewport(), Qt::LeftButton, {}, box);
    ASSERT_EQ(doubled.count(), 1);
    EXPECT_EQ(doubled.at(0).at(0).toInt(), 1);
    EXPECT_EQ(Shown(), "root Inbox Sub Trash") << "the release after the double click is no second click";

    // Trash is selected before the right press. The signal carries the pressed row and that
    // earlier row, which RowBeforeRightPress also returns.
    ctrl.SelectRow(3);
    QTest::mousePress(ctrl.viewport(), Qt::RightButton, {}, At(1, 120));
    QTest::mouseRelease(ctrl.viewport(), Qt::RightButton, {}, At(1, 120));
    // The context menu event is sent to the viewport explicitly after the press and release;
    // rightClicked is counted once after it.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, At(1, 120), ctrl.viewport()->mapToGlobal(At(1, 120)));
    QCoreApplication::sendEvent(ctrl.viewport(), &menu);
    ASSERT_EQ(right.count(), 1);
    EXPECT_EQ(right.at(0).at(0).toInt(), 1);
    EXPECT_EQ(right.at(0).at(1).toInt(), 3) << "the row selected before the right press";
    EXPECT_EQ(ctrl.RowBeforeRightPress(), 3);
}

TEST_F(TreeListCtrlTest, TakesDropsOfListRowsWhereTheOwnerAllows) {
    // The sent list's pane and a CColorList over it act as the drag source. The control takes
    // drags from list panes, and the drop below with `&ctrl` as source is refused.
    store::ListPane sentPane;
    sentPane.InitForList(store::kSentListId, common::DisplayItemCatalogue{});
    store::CColorList sentList(sentPane);
    // The hit test looks up the id of the row under the drop through TreeRowId and passes it to
    // FolderTreeHitTest with the source.
    ctrl.SetDropHitTest([this](int source, int row) {
        return store::FolderTreeHitTest(source, store::TreeRowId(ctrl.tree(), row), 1);
    });
    ctrl.ExpandRow(1, false); // root Inbox Sub Trash; 21001 is a user folder
    QMimeData rows;
    // Rows from a list travel as local file URLs, here a single .eml path.
    rows.setUrls({QUrl::fromLocalFile("/tmp/drag/a.eml")});
    QSignalSpy dropped(&ctrl, &CTreeListCtrl::dropOnRow);

    // Ctrl asks for a copy, but on Trash the action comes back as a move.
    const CTreeListCtrl::DropTarget onTrash =
        ctrl.DropTargetAt(&rows, &sentList, At(3, 120), Qt::ControlModifier);
    EXPECT_EQ(onTrash.targetListId, store::kTrashListId);
    EXPECT_EQ(onTrash.action, Qt::MoveAction) << "the trash only takes moves, Ctrl or not";
    // On Sub, a user folder, Ctrl gives a copy and no modifier gives a move. On Inbox targetListId
    // is 0, meaning the drop is refused.
    EXPECT_EQ(ctrl.DropTargetAt(&rows, &sentList, At(2, 120), Qt::ControlModifier).action, Qt::CopyAction);
    EXPECT_EQ(ctrl.DropTargetAt(&rows, &sentList, At(2, 120), {}).action, Qt::MoveAction);
    EXPECT_EQ(ctrl.DropTargetAt(&rows, &sentList, At(1, 120), {}).targetListId, 0) << "a receive folder";

    // The accepted drop emits dropOnRow with the target id 21001, the source list id, and true for
    // this drop made with Ctrl held.
    EXPECT_TRUE(ctrl.DropAt(&rows, &sentList, At(2, 120), Qt::ControlModifier));
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped.at(0), (QList<QVariant>{21001, store::kSentListId, true}));
    // Three refusals follow: no row under the point, a source that is no list pane, and text data.
    // None of them emits, so the count stays 1.
    EXPECT_FALSE(ctrl.DropAt(&rows, &sentList, QPoint(120, ctrl.viewport()->height() - 3), {})) << "no row";
    EXPECT_FALSE(ctrl.DropAt(&rows, &ctrl, At(2, 120), {})) << "rows of no list pane";
    QMimeData text;
    text.setText("a@example.com");
    EXPECT_FALSE(ctrl.DropAt(&text, &sentList, At(2, 120), {})) << "data that are no list rows";
    EXPECT_EQ(dropped.count(), 1);

    // Address rows travel without files and name their list: the trash takes them.
    QMimeData addressRows;
    // Dragged address rows carry the address list id, the row indexes and the addresses, with no
    // source widget (nullptr below).
    store::SetDraggedRows(addressRows, {store::kAddressListId, {0}, {"a@example.com"}});
    EXPECT_EQ(ctrl.DropTargetAt(&addressRows, nullptr, At(3, 120), {}).targetListId, store::kTrashListId);
    EXPECT_EQ(ctrl.DropTargetAt(&addressRows, nullptr, At(2, 120), {}).targetListId, 0) << "a folder";

    // Files dragged in from another program have no source in the program: refused at once.
    QDragEnterEvent enter(At(2, 120), Qt::CopyAction | Qt::MoveAction, &rows, Qt::LeftButton, {});
    // A drag entering with no source in this program is refused at once.
    QCoreApplication::sendEvent(ctrl.viewport(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST_F(TreeListCtrlTest, RowsTakeTheirRuleColour) {
    // Only row 1 gets a rule colour; std::nullopt leaves the other rows to the defaults. The test
    // expects 0x000089 to come out as QColor(137, 0, 0).
    ctrl.SetRowColorCallback(
        [](int row) { return row == 1 ? std::optional<uint32_t>(0x000089) : std::nullopt; });
    const QColor unread(137, 0, 0);
    // With both flags false, the rule colour is the text colour and no background is set. With
    // both true, it moves behind text in HighlightedText. With only the first flag, the background
    // is the palette's Button colour and the text keeps the rule colour. Row 2 has no rule and
    // takes Highlight or black.
    EXPECT_EQ(ctrl.RowLookAt(1, false, false).text, unread);
    EXPECT_FALSE(ctrl.RowLookAt(1, false, false).background.isValid());
    EXPECT_EQ(ctrl.RowLookAt(1, true, true).background, unread) << "the rule colour behind highlighted text";
    EXPECT_EQ(ctrl.RowLookAt(1, true, true).text, ctrl.palette().color(QPalette::HighlightedText));
    EXPECT_EQ(ctrl.RowLookAt(1, true, false).background, ctrl.palette().color(QPalette::Button));
    EXPECT_EQ(ctrl.RowLookAt(1, true, false).text, unread);
    EXPECT_EQ(ctrl.RowLookAt(2, true, true).background, ctrl.palette().color(QPalette::Highlight));
    EXPECT_EQ(ctrl.RowLookAt(2, false, false).text, QColor(Qt::black));
    ctrl.viewport()->repaint(); // draws every kind of row once
}

TEST_F(TreeListCtrlTest, ColumnsFitTheWidthAndAccessibilityReadsTheRows) {
    // The fit happens after the resize, so QTRY waits for it. Column 1 is fixed at
    // kCountColumnWidth and column 0 takes the rest; a viewport width w gives column 0 w -
    // kCountColumnWidth.
    ctrl.resize(400, 300);
    QTRY_COMPARE_WITH_TIMEOUT(ctrl.columnWidth(1), CTreeListCtrl::kCountColumnWidth,
                              testsupport::kHangTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(ctrl.columnWidth(0),
                              ctrl.viewport()->width() - CTreeListCtrl::kCountColumnWidth,
                              testsupport::kHangTimeoutMs);
    EXPECT_EQ(ctrl.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ﾌｫﾙﾀﾞ名"));
    EXPECT_EQ(ctrl.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("ｱｲﾃﾑ"));

    // The table interface lists only the rows shown. With Inbox collapsed, Sub is absent and three
    // names are read.
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&ctrl);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->text(QAccessible::Name), QStringLiteral("リストの表示を切り替えます"));
    ASSERT_NE(view->tableInterface(), nullptr);
    QStringList names;
    for (int row = 0; row < view->tableInterface()->rowCount(); ++row)
        names << view->tableInterface()->cellAt(row, 0)->text(QAccessible::Name);
    EXPECT_EQ(names, (QStringList{"root", "Inbox", "Trash"}));
}

TEST(Favicon, LoadsSmallImagesAndRefusesLargeOrBrokenFiles) {
    testsupport::EnsureQtApp();
    testsupport::TempDir dir;
    auto file = [&](const char* name) { return QString::fromStdString((dir / name).string()); };
    QImage small(32, 32, QImage::Format_ARGB32);
    small.fill(Qt::red);
    ASSERT_TRUE(small.save(file("site.ico")));
    ASSERT_TRUE(small.save(file("site.png")));
    QImage wide(4000, 16, QImage::Format_RGB32); // small on disk, large when decoded
    wide.fill(Qt::blue);
    ASSERT_TRUE(wide.save(file("wide.png")));
    // The file stays under the byte limit, so its refusal below must come from its decoded size.
    ASSERT_LT(QFileInfo(file("wide.png")).size(), store::kFaviconMaxFileBytes);
    // One byte over kFaviconMaxFileBytes, so this file is refused on size alone.
    testsupport::WriteFile(dir / "huge.ico", std::string(store::kFaviconMaxFileBytes + 1, '\0'));
    // A short file that fails to load as an image.
    testsupport::WriteFile(dir / "broken.ico", std::string("\0\0\1\0\1\0\xFF\xFF", 8) + std::string(64, 'x'));
    testsupport::WriteFile(dir / "empty.ico", "");

    // Both formats load from a 32x32 image, and each icon comes out at 16x16.
    for (const char* name : {"site.ico", "site.png"}) {
        const QIcon icon = store::LoadFavicon(file(name));
        ASSERT_FALSE(icon.isNull()) << name;
        EXPECT_EQ(icon.availableSizes().value(0), QSize(16, 16)) << name;
    }
    // Each bad case, including a file that does not exist, gives a null icon instead of an error.
    for (const char* name : {"wide.png", "huge.ico", "broken.ico", "empty.ico", "missing.ico"})
        EXPECT_TRUE(store::LoadFavicon(file(name)).isNull()) << name;

    // A failed AddFavicon returns -1 and takes no slot, so the first good favicon gets
    // kTreeImageFirstFavicon and the slot after it stays empty.
    store::TreeRowImages images;
    EXPECT_EQ(images.AddFavicon(file("broken.ico")), -1);
    EXPECT_EQ(images.AddFavicon(file("site.ico")), store::kTreeImageFirstFavicon);
    EXPECT_FALSE(images.Icon(store::kTreeImageFirstFavicon).isNull());
    EXPECT_TRUE(images.Icon(store::kTreeImageFirstFavicon + 1).isNull());
    // Indexes with a name give it; 8 and 33 have none and give an empty string.
    EXPECT_EQ(store::TreeImageName(22), "tree-outside-start-unread");
    EXPECT_EQ(store::TreeImageName(8), "");
    EXPECT_EQ(store::TreeImageName(33), "");
}

TEST(FolderTreeView, RebuildKeepsStatesLoadsFaviconsAndSelectsTheCurrentFolder) {
    testsupport::EnsureQtApp();
    testsupport::TempDir dir;
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::green);
    ASSERT_TRUE(icon.save(QString::fromStdString((dir / "T0.ico").string())));
    common::DisplayItemCatalogue catalogue;
    common::AccountTable accounts;
    store::ListSet lists;
    // Two user folders, ids 21000 and 21001: Archive at level 0 with sub folders, and Old at level
    // 1 under it, each with a folder path inside the temp dir.
    for (int n : {0, 1}) {
        store::ListPane& pane = lists.folders().Entry(n);
        pane.InitForList(21000 + n, catalogue);
        pane.inUse = true;
        pane.ordinal = n;
        pane.folderKind = store::kFolderUser;
        pane.displayName = n == 0 ? "Archive" : "Old";
        pane.nestingLevel = n;
        pane.hasSubFolders = n == 0;
        pane.folderPath = (dir / pane.displayName).string();
    }
    // One row with empty cells is added to Old, so RefreshTreeCounts later writes its count as 1
    // and its row takes the colour (137, 0, 0).
    store::ListRow unread;
    unread.ResizeCells(lists.folders().Entry(1).columns.Count());
    lists.folders().Entry(1).rows.Append(unread);

    CTreeListCtrl control;
    store::FolderTreeSource source(catalogue, lists, accounts);
    // One web tab whose icon file is T0.ico; the rebuild loads it as the first favicon.
    source.webTabs = {{"home", dir / "T0.ico"}};
    // Old is the current folder, so a rebuild selects its row once that row is shown.
    source.view.currentFolderListId = 21001;
    const store::TreeRowContext context(lists, accounts, catalogue);
    control.SetRowColorCallback(store::TreeRowColorCallback(control, context));
    control.SetDropHitTest(store::TreeDropHitTest(control, [] { return 0; }));

    // On this first build Old lies under a collapsed Archive, so no row is selected. The later
    // rebuild with true keeps Archive expanded and can select Old.
    store::FolderTreeBuilt built = store::RebuildFolderTree(control, source, false);
    EXPECT_EQ(built.selectRow, -1) << "the folder lies in a collapsed branch";
    EXPECT_EQ(control.SelectedRow(), -1);
    EXPECT_FALSE(control.images().Icon(store::kTreeImageFirstFavicon).isNull());
    EXPECT_FALSE(control.IsBusy());

    control.ExpandRow(store::FindTreeRow(control.tree(), 21000), false);
    built = store::RebuildFolderTree(control, source, true);
    ASSERT_GE(built.selectRow, 0) << "kept expanded, the folder's row is shown";
    EXPECT_EQ(control.SelectedRow(), built.selectRow);
    EXPECT_EQ(control.tree().GetRowText(built.selectRow, 0), "Old");
    EXPECT_EQ(control.images().FaviconCount(), 1) << "the favicons are loaded anew, not added again";

    store::RefreshTreeCounts(control, lists, accounts);
    // The count column shows 1 for Old's one row; Archive, row 0, gets no rule colour and stays
    // black.
    EXPECT_EQ(control.tree().GetRowText(built.selectRow, store::kTreeColumnCount), "1");
    EXPECT_EQ(control.RowLookAt(built.selectRow, false, false).text, QColor(137, 0, 0));
    EXPECT_EQ(control.RowLookAt(0, false, false).text, QColor(Qt::black));
}
