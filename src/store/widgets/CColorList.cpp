/*
 * A tree view over a ListPaneModel. Each cell is painted through a delegate that applies
 * GetCellLook's colours, and the view takes its palette and column widths from the pane. It turns
 * the view's signals into calls on a ListPaneEvents owner. Every handler that reports stops when
 * ReportsToOwner is false: when there is no owner or the pane is dialog-owned. Changes the list
 * makes itself, a click report or a column sort, are wrapped in the owner's bulk-change flag, and
 * the selection handlers ignore selection changes made while it is set. m_applyingWidths keeps
 * width changes made by ApplyColumnWidths out of the pane, so only resizes by the user are stored.
 */
#include "store/widgets/CColorList.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

#include "store/ListIds.h"
#include "store/ListPaintRules.h"
#include "store/MailState.h"
#include "store/SortMarker.h"

namespace store {

namespace {

// The empty text starts this far below the header.
constexpr int kEmptyTextTopMargin = 13;

// The low byte is red, the next is green and the third is blue: 0x00FF8040 gives red 0x40, green
// 0x80, blue 0xFF. The top byte is ignored.
QColor ToQColor(uint32_t colorRef) {
    return QColor(static_cast<int>(colorRef & 0xFF), static_cast<int>(colorRef >> 8 & 0xFF),
                  static_cast<int>(colorRef >> 16 & 0xFF));
}

bool IsRosterList(int listId) {
    return listId == kBroadcastRosterListId || listId == kBroadcastBoxListId;
}

// Draws each cell in the colours the list's rules give it.
class ListPaneDelegate : public QStyledItemDelegate {
public:
    ListPaneDelegate(const ListPane& pane, const ListPaneEvents* owner, QObject* parent)
        : QStyledItemDelegate(parent), m_pane(pane), m_owner(owner) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const bool selected = option->state & QStyle::State_Selected;
        // Without an owner, the options word passed to the colour rules is 0.
        const CellLook look =
            GetCellLook(m_pane, index.row(), index.column(), selected, m_owner ? m_owner->OptionsWord() : 0);
        // When the rules want the usual selection colours, the option is left as the base delegate
        // set it.
        if (look.useSelectionColors)
            return;
        // A search hit or a marked row is drawn in its own colours in place of the selection's.
        option->state &= ~QStyle::State_Selected;
        option->backgroundBrush = ToQColor(look.background);
        option->palette.setColor(QPalette::Text, ToQColor(look.text));
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        if (!m_pane.settings.gridLines)
            return;
        // The folder's grid: a light line below and right of every cell.
        painter->save();
        painter->setPen(QColor(0xD0, 0xD0, 0xD0));
        // Only the bottom and right edges are drawn, so neighbouring cells share one line instead
        // of doubling it. save and restore keep the grey pen out of later painting.
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }

private:
    // A reference to the pane, so the pane must outlive this delegate, which is a child of the
    // list.
    const ListPane& m_pane;
    const ListPaneEvents* m_owner;
};

} // namespace

CColorList::CColorList(ListPane& pane, ListPaneEvents* owner, QWidget* parent)
    : CDragList(parent), m_pane(pane), m_owner(owner), m_model(new ListPaneModel(pane, this)) {
    // The object name carries the list id, for example "colorList7".
    setObjectName(QStringLiteral("colorList%1").arg(pane.listId));
    // The window names each list after its place; this holds until it does.
    setAccessibleName(QStringLiteral("メールの一覧"));
    setModel(m_model);
    setItemDelegate(new ListPaneDelegate(m_pane, m_owner, this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    // Qt's own sorting stays off; a header click goes through ClickSortColumn on the pane instead.
    setSortingEnabled(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setContextMenuPolicy(Qt::CustomContextMenu);
    header()->setStretchLastSection(false);
    header()->setMinimumSectionSize(0); // the stored widths hold, however narrow
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);

    // The lambdas pass on only the first argument of each signal.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) { OnSelectionChanged(selected); });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { OnCurrentChanged(current); });
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { OnDoubleClicked(); });
    connect(this, &QWidget::customContextMenuRequested, this, &CColorList::OnContextMenu);
    connect(header(), &QHeaderView::sectionClicked, this, &CColorList::OnColumnClicked);
    connect(header(), &QHeaderView::sectionResized, this,
            [this](int column, int, int newSize) { OnSectionResized(column, newSize); });
    // After a model reset the columns may differ, so colours and widths are applied again; the
    // direct call below covers the state at construction.
    connect(m_model, &QAbstractItemModel::modelReset, this, &CColorList::ApplyPaneLook);
    ApplyPaneLook();
}

void CColorList::ApplyPaneLook() {
    QPalette colours = palette();
    // The pane's back and text colours become the view's Base and Text palette roles; delegate
    // rules can still override them per cell.
    colours.setColor(QPalette::Base, ToQColor(ToColorRef(m_pane.settings.backColor)));
    colours.setColor(QPalette::Text, ToQColor(ToColorRef(m_pane.settings.textColor)));
    setPalette(colours);
    ApplyColumnWidths();
    viewport()->update();
}

void CColorList::ApplyColumnWidths() {
    // setColumnWidth emits sectionResized; the flag stops OnSectionResized from writing those
    // widths back into the pane.
    m_applyingWidths = true;
    for (int column = 0; column < m_pane.columns.Count(); ++column) {
        const int width = m_pane.columns.columns[static_cast<size_t>(column)].width;
        // The file and flag columns (and any other of width 0) are kept but never shown.
        setColumnHidden(column, width <= 0);
        if (width > 0)
            setColumnWidth(column, width);
    }
    m_applyingWidths = false;
}

void CColorList::OnSectionResized(int column, int newSize) {
    // Resizes made while widths are being applied, out-of-range sections and hidden columns are
    // not stored.
    if (m_applyingWidths || column < 0 || column >= m_pane.columns.Count() || isColumnHidden(column))
        return;
    m_pane.columns.columns[static_cast<size_t>(column)].width = newSize;
    // The column's own width and the pane's stored width list are updated together, so they stay
    // in step.
    m_pane.columnWidths = m_pane.columns.Widths();
}

void CColorList::SelectSingleRow(int row) {
    if (row < 0 || row >= model()->rowCount()) {
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = model()->index(row, 0);
    // ClearAndSelect with Rows makes the row current and the only selected row in one step. This
    // emits selectionChanged, which reaches the owner through OnSelectionChanged.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

bool CColorList::ReportsToOwner() const {
    return m_owner && !m_pane.dialogOwned;
}

void CColorList::SetOwnerBulkChange(bool on) {
    if (m_owner)
        m_owner->SetBulkChange(on);
}

QList<int> CColorList::SelectedRowsInOrder() const {
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(index.row());
    // selectedRows follows the order rows were selected in; sorting gives ascending order, so rows
    // 5, 2, 9 become 2, 5, 9.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CColorList::OnSelectionChanged(const QItemSelection& selected) {
    // A change that only deselects has an empty selected set and reports nothing.
    if (!ReportsToOwner() || selected.isEmpty())
        return;
    // The full-screen marker is cleared even during startup or a bulk change; only the rest is
    // skipped.
    m_owner->ClearFullScreenMarker();
    if (m_owner->IsStartupUnfinished() || m_owner->IsBulkChange())
        return;
    m_owner->NoteLastChangedList(m_pane.listId);
    // The row the user moved to: the current row when it is among the newly selected ones.
    const QModelIndex current = currentIndex();
    // If the current index is not among the newly selected ones, the first newly selected index
    // gives the row.
    const int row = selected.contains(current) ? current.row() : selected.indexes().first().row();
    if (row < 0)
        return;
    // Extending a selection with Shift shows nothing new.
    if (!(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier)) {
        if (IsRosterList(m_pane.listId)) {
            m_owner->ShowRosterSelection(m_pane.listId);
            // Focus is taken back to the list after the owner shows the roster selection.
            setFocus(Qt::OtherFocusReason);
        } else {
            m_owner->UpdateItemView(m_pane.listId, row);
        }
        m_pane.lastSelectedRow = row;
    }
    // The content view controls are refreshed after a Shift extension as well.
    m_owner->UpdateContentViewControls();
}

void CColorList::OnCurrentChanged(const QModelIndex& current) {
    // Focus moved to a row without selecting it: no row counts as the selected one any more.
    if (!ReportsToOwner() || !current.isValid() || selectionModel()->isSelected(current))
        return;
    if (m_owner->IsStartupUnfinished() || m_owner->IsBulkChange())
        return;
    // Only changes the user makes clear the remembered row; startup and bulk changes leave it.
    m_pane.lastSelectedRow = -1;
}

void CColorList::mouseReleaseEvent(QMouseEvent* event) {
    // The base handler runs first, so the selection is already updated when the owner hears of the
    // click.
    CDragList::mouseReleaseEvent(event);
    if (!ReportsToOwner() || event->button() != Qt::LeftButton)
        return;
    // The bulk-change flag is on around ListClicked, so selection changes it makes are not
    // reported back as the user's.
    SetOwnerBulkChange(true);
    m_owner->ListClicked(m_pane.listId);
    SetOwnerBulkChange(false);
}

void CColorList::OnDoubleClicked() {
    if (!ReportsToOwner())
        return;
    // Drafts, sent and pending rows open as send items, one row at a time: the current row only.
    if (m_pane.listId == kDraftsListId || m_pane.listId == kSentListId || m_pane.listId == kPendingListId) {
        // Only a row that is selected opens: a double click beside the rows does nothing.
        const QModelIndex current = currentIndex();
        if (current.isValid() && selectionModel()->isRowSelected(current.row(), QModelIndex()))
            m_owner->OpenSendItem(m_pane.listId, current.row());
        return;
    }
    if (!IsReceivedMailListId(m_pane.listId))
        return;
    // The other program's drafts and outbox hold no received mail to open or answer.
    if (m_pane.listId == kOtherProgramsListId && !m_owner->IsExternalReceivedFolder(m_pane.outsideFolder))
        return;
    // The action depends on whether the content view is hidden and on the options word; kNone ends
    // the double click.
    const DoubleClickAction action = ChooseDoubleClickAction(m_owner->IsContentViewHidden(), OptionsWord());
    if (action == DoubleClickAction::kNone)
        return;
    // The action runs once per selected row in ascending order: with rows 2 and 5 selected, row 2
    // goes first, then row 5.
    for (int row : SelectedRowsInOrder())
        m_owner->RunDoubleClickAction(m_pane.listId, row, action);
}

void CColorList::OnContextMenu(const QPoint& position) {
    // A dialog's list has its own menu (its dialog takes the signal itself).
    if (!ReportsToOwner())
        return;
    if (IsReceivedMailListId(m_pane.listId))
        m_owner->ShowMailListMenu(m_pane.listId, viewport()->mapToGlobal(position));
    else
        m_owner->ShowListMenu(m_pane.listId, viewport()->mapToGlobal(position));
}

void CColorList::OnColumnClicked(int column) {
    const QList<int> selected = SelectedRowsInOrder();
    SetOwnerBulkChange(true);
    // The lowest selected row is passed, or -1 when nothing is selected.
    const ColumnClickResult result =
        ClickSortColumn(m_pane, column, selected.isEmpty() ? -1 : selected.first(), OptionsWord());
    if (result.handled) {
        if (result.selectedRow >= 0)
            scrollTo(m_model->index(result.selectedRow, 0), QAbstractItemView::EnsureVisible);
        if (m_owner)
            m_owner->SetSortColumn(m_pane.listId, m_pane.columns.Count(), column, result.direction != 0);
    }
    // The flag is cleared whether or not the click was handled.
    SetOwnerBulkChange(false);
}

bool CColorList::MayStartFileDrag() const {
    // Dialog lists never start a file drag, and no drag starts while the owner has a drag within
    // the window.
    if (m_pane.dialogOwned || (m_owner && m_owner->HasInWindowDrag()))
        return false;
    const int id = m_pane.listId;
    return IsReceivedMailListId(id) || id == kDraftsListId || id == kSentListId || id == kPendingListId ||
           id == kAddressListId;
}

int CColorList::DragListId() const {
    // A dialog-owned list reports id 0 for its drags.
    return m_pane.dialogOwned ? 0 : m_pane.listId;
}

bool CColorList::RowJoinsFileDrag(int row) const {
    // Address rows travel as the recipients they stand for, not as their card files.
    if (m_pane.listId == kAddressListId)
        return false;
    // Deleted address entries and group lists in the trash are no files another program takes.
    if (m_pane.listId == kTrashListId)
        return (RowFlagsWord(m_pane, row) & (kFlagGroupListItem | kFlagAddressItem)) == 0;
    return true;
}

void CColorList::paintEvent(QPaintEvent* event) {
    // The record is cleared first, so it is empty whenever this paint draws no empty text.
    m_paintedEmptyText.clear();
    // Nothing is painted while startup is unfinished, not even the rows.
    if (m_owner && m_owner->IsStartupUnfinished())
        return;
    CDragList::paintEvent(event);
    if (m_model->rowCount() == 0)
        PaintEmptyText();
}

void CColorList::PaintEmptyText() {
    const QString text = QString::fromStdString(m_pane.emptyText);
    if (text.isEmpty())
        return;
    QPainter painter(viewport());
    QFont font = this->font();
    // Font order: the list's own empty-text font, then the second font when the pane uses it and
    // one is set, otherwise the list's font.
    if (m_emptyTextFont)
        font = *m_emptyTextFont;
    else if (m_pane.useSecondFont && m_secondFont)
        font = *m_secondFont;
    painter.setFont(font);
    QRect area = viewport()->rect();
    area.setTop(area.top() + kEmptyTextTopMargin);
    constexpr int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    // Only the box the wrapped text takes is filled with the pane's back colour before the text is
    // drawn over it.
    painter.fillRect(painter.boundingRect(area, flags, text),
                     ToQColor(ToColorRef(m_pane.settings.backColor)));
    painter.setPen(ToQColor(ToColorRef(m_pane.settings.textColor)));
    painter.drawText(area, flags, text);
    m_paintedEmptyText = text;
}

} // namespace store
