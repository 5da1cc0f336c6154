// The list control shown on the offscreen platform: a pane's rows read back through the view,
// hidden columns, sorting on a header click with the selection kept, the empty-list text,
// reports to the owner, drops of files and text, file drags out, and rows added from a worker.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <string>
#include <thread>
#include <vector>

#include "common/DisplayItems.h"
#include "store/ListIds.h"
#include "store/MailState.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/ListPaneModel.h"
#include "support/QtApp.h"
#include "support/TempDir.h"

using store::CColorList;
using store::ListPane;

namespace {

// Column id of the subject in received-mail tables. It is a table id, not a view position, so
// every use goes through SubjectColumn and ColumnOf.
constexpr int kSubject = store::received::kSubject;

// Records what the list tells its owner.
struct RecordingOwner : store::ListPaneEvents {
    bool IsBulkChange() const override { return bulkChange; }
    void SetBulkChange(bool on) override { bulkChange = on; }
    // The test sets this word before showing the list; it picks the action that a double-click
    // reports.
    uint32_t OptionsWord() const override { return optionsWord; }
    // Stored as a two-element vector so it compares directly with a brace list of list id and row.
    void UpdateItemView(int listId, int row) override { shown.push_back({listId, row}); }
    void SetSortColumn(int listId, int columnCount, int column, bool ascending) override {
        sorts.push_back({listId, columnCount, column, ascending});
    }
    void RunDoubleClickAction(int listId, int row, store::DoubleClickAction action) override {
        doubleClicks.push_back({listId, row, static_cast<int>(action)});
    }
    void ListClicked(int listId) override { clicks.push_back(listId); }
    void ShowMailListMenu(int listId, const QPoint& at) override { menus.push_back({listId, at}); }

    bool bulkChange = false;
    uint32_t optionsWord = 0;
    std::vector<std::vector<int>> shown;
    // The fields are list id, column count, clicked column and ascending; tests read the direction
    // with std::get<3>.
    std::vector<std::tuple<int, int, int, bool>> sorts;
    std::vector<std::vector<int>> doubleClicks;
    std::vector<int> clicks;
    std::vector<std::pair<int, QPoint>> menus;
};

// A shown folder list with its rows.
class ColorListTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::EnsureQtApp(); }

    // Builds the pane's columns for listId before the view is made over the pane, then adds rows
    // through the pane rather than the view. It waits until the window is exposed, so visualRect,
    // clicks and grabs work on real geometry.
    void Show(int listId, const std::vector<std::string>& subjects, bool dialogOwned = false) {
        pane.InitForList(listId, common::DisplayItemCatalogue{});
        // This is set before construction, so the list is built already knowing it belongs to a
        // dialog.
        pane.dialogOwned = dialogOwned;
        list = std::make_unique<CColorList>(pane, &owner);
        for (const std::string& subject : subjects)
            AddRow(subject, "0");
        list->resize(900, 300);
        list->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get(), testsupport::kHangTimeoutMs));
    }

    // Appends an empty row and fills the subject and a file name built from it, so "one" becomes
    // "one_00000000.eml". The flags cell is filled only when the pane has a flag column, which is
    // negative otherwise. Returns the new row index.
    int AddRow(const std::string& subject, const std::string& flags) {
        const int row = pane.rows.Append({});
        pane.rows.SetCell(row, SubjectColumn(), subject);
        pane.rows.SetCell(row, pane.columns.fileColumn, subject + "_00000000.eml");
        if (pane.columns.flagColumn >= 0)
            pane.rows.SetCell(row, pane.columns.flagColumn, flags);
        return row;
    }

    // Drafts keep the subject under a different id, so the table kind decides which id is mapped
    // to a view column.
    int SubjectColumn() const {
        return pane.columns.ColumnOf(pane.columns.table == common::kDraftsTable ? store::drafts::kSubject
                                                                                : kSubject);
    }

    // Reads the display text through the view's model, so it checks what the view shows, not what
    // the pane holds.
    QString CellText(int row, int column) const {
        return list->model()->index(row, column).data().toString();
    }

    // visualRect is in viewport coordinates, so the click is sent to the viewport at the centre of
    // the row's subject cell.
    void ClickRow(int row, Qt::KeyboardModifiers modifiers = {}) {
        const QRect rect = list->visualRect(list->model()->index(row, SubjectColumn()));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, rect.center());
    }

    // Aims at the middle of the section as it currently sits in the header viewport, which
    // accounts for hidden columns and any scrolling.
    void ClickHeader(int column) {
        QHeaderView* header = list->header();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    // Collects only fully selected rows and sorts them, so the comparison does not depend on the
    // order the selection model returns.
    std::vector<int> SelectedRows() const {
        std::vector<int> rows;
        for (const QModelIndex& index : list->selectionModel()->selectedRows())
            rows.push_back(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    ListPane pane;
    RecordingOwner owner;
    std::unique_ptr<CColorList> list;
};

TEST_F(ColorListTest, ShowsThePaneWithItsHiddenColumnsHidden) {
    Show(store::kFirstFolderListId, {"会議の件", "請求書"});
    EXPECT_EQ(list->model()->rowCount(), 2);
    EXPECT_EQ(list->model()->columnCount(), pane.columns.Count());
    EXPECT_EQ(CellText(1, SubjectColumn()), QString::fromUtf8("請求書"));
    EXPECT_EQ(CellText(0, pane.columns.fileColumn), QString::fromUtf8("会議の件_00000000.eml"));
    EXPECT_EQ(list->model()->headerData(SubjectColumn(), Qt::Horizontal).toString(),
              QString::fromUtf8("件名"));

    ASSERT_GE(pane.columns.flagColumn, 0);
    // Each column must be hidden exactly when its configured width is 0, and otherwise be shown at
    // that width.
    for (int column = 0; column < pane.columns.Count(); ++column) {
        const int width = pane.columns.columns[static_cast<size_t>(column)].width;
        EXPECT_EQ(list->isColumnHidden(column), width == 0) << column;
        if (width > 0) {
            EXPECT_EQ(list->columnWidth(column), width) << column;
        }
    }
    EXPECT_TRUE(list->isColumnHidden(pane.columns.fileColumn));
    EXPECT_TRUE(list->isColumnHidden(pane.columns.flagColumn));

    // A cell changed through the pane shows at once.
    pane.rows.SetCell(0, SubjectColumn(), "変更");
    EXPECT_EQ(CellText(0, SubjectColumn()), QString::fromUtf8("変更"));
}

TEST_F(ColorListTest, ACellWithALineBreakIsReadOnOneLine) {
    // A subject another program encoded with a line break in it.
    Show(store::kFirstFolderListId, {"会議\r\nBcc: x@example.net"});
    // The accessible text, unlike the display text, must not contain the CR or LF that are in the
    // stored subject, yet must keep the text on both sides of the break.
    const QString spoken = list->model()->index(0, SubjectColumn()).data(Qt::AccessibleTextRole).toString();
    EXPECT_FALSE(spoken.contains(u'\n') || spoken.contains(u'\r')) << spoken.toStdString();
    EXPECT_TRUE(spoken.startsWith(QString::fromUtf8("会議")) && spoken.endsWith("Bcc: x@example.net"))
        << spoken.toStdString();
    // As the accessibility bus reads the cell.
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list.get());
    ASSERT_TRUE(table && table->tableInterface());
    QAccessibleInterface* cell = table->tableInterface()->cellAt(0, SubjectColumn());
    ASSERT_NE(cell, nullptr);
    // The name the accessibility bus reports for the cell must be the same one-line text the model
    // gives.
    EXPECT_EQ(cell->text(QAccessible::Name), spoken);
}

TEST_F(ColorListTest, HeaderClickSortsTogglesAndKeepsTheSelectedRow) {
    Show(store::kFirstFolderListId, {"bravo", "charlie", "alpha"});
    // Row 1 is "charlie". Selecting it shows that mail once, reported as {list id, 1}.
    ClickRow(1);
    ASSERT_EQ(owner.shown.size(), 1u);
    EXPECT_EQ(owner.shown[0], (std::vector<int>{store::kFirstFolderListId, 1}));

    const int subject = SubjectColumn();
    // Ascending gives alpha, bravo, charlie, so the selected "charlie" moves to row 2. The
    // selection and the current index must follow it there.
    ClickHeader(subject);
    EXPECT_EQ(CellText(0, subject), "alpha");
    EXPECT_EQ(CellText(2, subject), "charlie");
    EXPECT_EQ(SelectedRows(), std::vector<int>{2});
    EXPECT_EQ(list->currentIndex().row(), 2);
    ASSERT_EQ(owner.sorts.size(), 1u);
    EXPECT_EQ(owner.sorts[0],
              std::make_tuple(store::kFirstFolderListId, pane.columns.Count(), subject, true));

    // A second click on the same header flips to descending: charlie, bravo, alpha. The selection
    // moves to row 0 and the report's ascending field is false.
    ClickHeader(subject);
    EXPECT_EQ(CellText(0, subject), "charlie");
    EXPECT_EQ(SelectedRows(), std::vector<int>{0});
    ASSERT_EQ(owner.sorts.size(), 2u);
    EXPECT_FALSE(std::get<3>(owner.sorts[1]));
    // The bulk-change flag must be off again once both sorts are done.
    EXPECT_FALSE(owner.bulkChange);
    // The sort moved the selection without showing the mail again.
    EXPECT_EQ(owner.shown.size(), 1u);
}

TEST_F(ColorListTest, HeaderClickOnAnEmptyListReportsAscendingAndChangesNothing) {
    Show(store::kFirstFolderListId, {});
    // The pane's sort column is remembered so the test can show that a click on an empty list
    // leaves it alone, even though the click is still reported as ascending.
    const int sortColumn = pane.sortColumn();
    ClickHeader(SubjectColumn());
    ASSERT_EQ(owner.sorts.size(), 1u);
    EXPECT_TRUE(std::get<3>(owner.sorts[0]));
    EXPECT_EQ(pane.sortColumn(), sortColumn);
}

TEST_F(ColorListTest, EmptyListShowsItsTextBelowTheHeader) {
    Show(store::kFirstFolderListId, {});
    pane.settings.textColor = {255, 0, 0};
    // ApplyPaneLook pushes the pane's red text colour into the view before the viewport is
    // grabbed.
    list->ApplyPaneLook();
    const QImage image = list->viewport()->grab().toImage();
    EXPECT_EQ(list->PaintedEmptyText(), QString::fromUtf8("アイテムがありません"));
    // Something is drawn in the text colour, centred: the left and right quarters stay blank.
    int redLeft = 0, redMiddle = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            // A pixel counts as red when red is above 200 and green and blue are below 80. It goes
            // to redLeft when it lies in the leftmost quarter of the width, and to redMiddle
            // otherwise.
            if (colour.red() > 200 && colour.green() < 80 && colour.blue() < 80)
                ++(x < image.width() / 4 ? redLeft : redMiddle);
        }
    }
    EXPECT_GT(redMiddle, 0);
    EXPECT_EQ(redLeft, 0);

    AddRow("one", "0");
    // grab() forces a fresh paint, so PaintedEmptyText is read after the list has a row.
    list->viewport()->grab();
    EXPECT_TRUE(list->PaintedEmptyText().isEmpty());
}

TEST_F(ColorListTest, GridLinesFollowTheFoldersSetting) {
    Show(store::kFirstFolderListId, {});
    AddRow("one", "0");
    AddRow("two", "0");
    auto gridPixels = [&] {
        const QImage image = list->viewport()->grab().toImage();
        // Samples the bottom pixel row of the first data row, where a horizontal grid line between
        // rows would fall.
        const int y = list->visualRect(list->model()->index(0, 0)).bottom();
        int count = 0;
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == QColor(0xD0, 0xD0, 0xD0);
        return count;
    };
    EXPECT_EQ(gridPixels(), 0);
    pane.settings.gridLines = true;
    // The setting is changed on the pane with no call on the list. The next grab must draw a line
    // across more than half the viewport width.
    EXPECT_GT(gridPixels(), list->viewport()->width() / 2);
}

TEST_F(ColorListTest, DialogOwnedListReportsNothingItself) {
    // The double-click option is turned on so that a missing double-click report comes from the
    // list being dialog-owned, not from having no action.
    owner.optionsWord = common::kOptionDoubleClickReplies;
    Show(store::kFirstFolderListId, {"a", "b"}, true);
    const QPoint at = list->visualRect(list->model()->index(1, SubjectColumn())).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    ClickHeader(SubjectColumn());
    // A context menu event is sent directly, since QTest has no helper for it; the global position
    // is what would be reported.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list->viewport(), &menu);
    EXPECT_TRUE(owner.menus.empty());
    EXPECT_TRUE(owner.shown.empty());
    EXPECT_TRUE(owner.clicks.empty());
    EXPECT_TRUE(owner.doubleClicks.empty());
    EXPECT_TRUE(owner.sorts.empty());
    EXPECT_EQ(CellText(0, SubjectColumn()), "a");
}

TEST_F(ColorListTest, ClicksReachTheOwner) {
    // With both double-click options set, the reported action must be a plain reply.
    owner.optionsWord = common::kOptionDoubleClickReplies |
                        common::kOptionDoubleClickRepliesAll; // reply wins over reply to all
    Show(store::kFirstFolderListId, {"a", "b"});
    const QPoint at = list->visualRect(list->model()->index(1, SubjectColumn())).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(owner.clicks, std::vector<int>{store::kFirstFolderListId});
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(owner.doubleClicks.size(), 1u);
    EXPECT_EQ(owner.doubleClicks[0], (std::vector<int>{store::kFirstFolderListId, 1,
                                                       static_cast<int>(store::DoubleClickAction::kReply)}));

    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list->viewport(), &menu);
    ASSERT_EQ(owner.menus.size(), 1u);
    // The menu is reported with the global position, not the viewport position that was clicked.
    EXPECT_EQ(owner.menus[0], std::make_pair(store::kFirstFolderListId, list->viewport()->mapToGlobal(at)));
}

// A drag entering the list's viewport and dropped there, as the platform delivers them.
void Drop(CColorList& list, QMimeData& data, Qt::KeyboardModifiers modifiers) {
    // The enter event goes first, as on the platform, so the list can accept the data and choose
    // the action before the drop arrives.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(list.viewport(), &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(list.viewport(), &drop);
}

TEST_F(ColorListTest, DroppedFilesGoToTheCallbackInOrderUntilItAnswersNo) {
    Show(store::kFirstFolderListId, {});
    std::vector<std::pair<std::string, Qt::DropAction>> files;
    std::vector<std::string> texts;
    bool answer = true;
    // Text drops go to this handler; file URLs go to the file callback below. Each one checks that
    // it gets only its own kind.
    list->SetDropHandler([&](const std::string& text, bool isText, Qt::DropAction, const QPoint&) {
        EXPECT_TRUE(isText);
        texts.push_back(text);
        return true;
    });
    list->SetFileDropCallback(
        [&](const std::string& path, bool isText, Qt::DropAction effect, const QPoint&) {
            EXPECT_FALSE(isText);
            files.push_back({path, effect});
            return answer;
        });

    QMimeData two;
    two.setUrls({QUrl::fromLocalFile("/tmp/first mail.eml"), QUrl::fromLocalFile("/tmp/二通目.eml")});
    // Both local files reach the callback in URL order, as local paths. With no modifier the
    // action offered is a copy.
    Drop(*list, two, Qt::NoModifier);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], std::make_pair(std::string("/tmp/first mail.eml"), Qt::CopyAction));
    EXPECT_EQ(files[1].first, "/tmp/二通目.eml");

    files.clear();
    answer = false;
    // With Shift the action becomes a move. The callback answering no after the first file stops
    // the second one from being passed on.
    Drop(*list, two, Qt::ShiftModifier);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].second, Qt::MoveAction);

    QMimeData text;
    text.setText("宛先: someone@example.com\nline two");
    // Text passes through unchanged, line break included. It never reaches the file callback, so
    // the file count stays at one.
    Drop(*list, text, Qt::ShiftModifier);
    EXPECT_EQ(texts, std::vector<std::string>{"宛先: someone@example.com\nline two"});
    EXPECT_EQ(files.size(), 1u);
}

TEST_F(ColorListTest, DragOverWithShiftOffersAMove) {
    Show(store::kFirstFolderListId, {});
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/tmp/a.eml")});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &files, Qt::NoButton,
                          Qt::ShiftModifier);
    QCoreApplication::sendEvent(list->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::MoveAction);

    QMimeData other;
    // A MIME type that is neither URLs nor text must be refused at the enter stage.
    other.setData("application/x-unknown", "x");
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &other, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &refused);
    EXPECT_FALSE(refused.isAccepted());
}

// Exposes the drag start and keeps the drag data instead of running a platform drag.
class DragRecordingList : public CColorList {
public:
    using CColorList::CColorList;
    using CColorList::startDrag;
    QList<QUrl> draggedUrls;
    // Counts how many times the list tried to start a drag, so a test can show that no drag
    // started at all.
    int drags = 0;

protected:
    // Receives the prepared data in place of a platform drag, which would block; it keeps the URLs
    // and counts the call.
    void RunFileDrag(std::unique_ptr<QMimeData> data) override {
        ++drags;
        draggedUrls = data->urls();
    }
};

TEST_F(ColorListTest, DragOfSelectedRowsCarriesThePreparedFiles) {
    // The trash list can drag files out. The view is never shown, since startDrag works from the
    // selection alone.
    pane.InitForList(store::kTrashListId, common::DisplayItemCatalogue{});
    DragRecordingList dragList(pane, &owner);
    AddRow("mail", "0");
    // An address entry, marked by its flag, has no mail file, so the preparer must skip it.
    AddRow("address entry", std::to_string(store::kFlagAddressItem));
    AddRow("second mail", "1");
    dragList.selectAll();

    testsupport::TempDir dragFolder;
    std::vector<int> prepared;
    int finished = 0;
    // The preparer writes a file named after the row's subject into a temporary folder and returns
    // its path. That path is what the drag must carry.
    dragList.SetDragFilePreparer([&](int row) {
        prepared.push_back(row);
        const std::filesystem::path copy = dragFolder / pane.rows.Cell(row, SubjectColumn());
        testsupport::WriteFile(copy, "mail");
        return copy.string();
    });
    dragList.SetDragFinished([&] { ++finished; });

    dragList.startDrag(Qt::MoveAction);
    // Rows 0 and 2 are prepared in row order, and row 1, the address entry, is skipped. One drag
    // then carries both files and the finished callback runs once.
    EXPECT_EQ(prepared, (std::vector<int>{0, 2}));
    ASSERT_EQ(dragList.drags, 1);
    ASSERT_EQ(dragList.draggedUrls.size(), 2);
    EXPECT_EQ(dragList.draggedUrls[0].toLocalFile().toStdString(), (dragFolder / "mail").string());
    EXPECT_EQ(dragList.draggedUrls[1].toLocalFile().toStdString(), (dragFolder / "second mail").string());
    EXPECT_EQ(finished, 1);

    // Only the address entry selected: nothing to drag, no drag at all.
    dragList.clearSelection();
    dragList.selectionModel()->select(dragList.model()->index(1, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    prepared.clear();
    // With only the address entry selected, nothing is prepared, no drag starts and the finished
    // callback is not called again.
    dragList.startDrag(Qt::MoveAction);
    EXPECT_TRUE(prepared.empty());
    EXPECT_EQ(dragList.drags, 1);
    EXPECT_EQ(finished, 1);
}

TEST_F(ColorListTest, NoFileDragFromListsWithoutFiles) {
    // The address list has no files behind its rows. With a row selected and a preparer set, it
    // still asks for no file and starts no drag.
    pane.InitForList(store::kAddressListId, common::DisplayItemCatalogue{});
    DragRecordingList dragList(pane, &owner);
    pane.rows.Append({});
    dragList.selectAll();
    int prepared = 0;
    dragList.SetDragFilePreparer([&](int) {
        ++prepared;
        return std::string("/tmp/x.eml");
    });
    dragList.startDrag(Qt::MoveAction);
    EXPECT_EQ(prepared, 0);
    EXPECT_EQ(dragList.drags, 0);
}

TEST_F(ColorListTest, RowsAddedFromAWorkerThreadAppear) {
    Show(store::kFirstFolderListId, {});
    store::ListPaneModel* model = list->listModel();
    bool offThread = false;
    std::thread worker([&] {
        for (int i = 0; i < 20; ++i) {
            // Each closure is posted from the worker thread. It must run on the GUI thread, which
            // offThread records, and add its row there through the pane.
            store::PostToListThread(model, [this, i, &offThread] {
                offThread |= QThread::currentThread() != qApp->thread();
                AddRow("hit " + std::to_string(i), "0");
            });
        }
    });
    worker.join();
    // WaitFor polls until all 20 posted rows reach the view. The last one must be "hit 19", so the
    // posts ran in order.
    EXPECT_TRUE(testsupport::WaitFor([&] { return list->model()->rowCount() == 20; }));
    EXPECT_EQ(CellText(19, SubjectColumn()), "hit 19");
    EXPECT_FALSE(offThread);
}

} // namespace
