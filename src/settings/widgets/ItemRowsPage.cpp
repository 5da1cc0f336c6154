/*
 * Shows a table's `DisplayItemRows` as a one-column list with a check box per row, and gives the
 * pages that use it row buttons and labels for the selected row. `ItemRowsList` rebuilds every
 * item from `m_rows` on each `Refill`, with its signals blocked. A check change the user makes
 * goes through `Toggle`. `ItemRowsPage` is a base class: the subclass supplies `currentList`,
 * calls `AddRowControls` and `ConnectList`, and the buttons then apply `DisplayItemRows`
 * operations to that list's selection. Any refusal text is shown as a warning, and the list is
 * refilled afterwards.
 */
#include "settings/widgets/ItemRowsPage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

#include "frame/UserPrompts.h"
#include "frame/widgets/AccessibleNames.h"
#include "frame/widgets/Utf8Strings.h"
#include "settings/widgets/PageControls.h"
#include "store/widgets/SelectionFollow.h"

namespace settings {
namespace {

using common::ItemRowState;

using frame::Q;

// Word wrap lets a long description use several lines instead of widening the page.
QLabel* MakeLabel(const char* id, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(id));
    label->setWordWrap(true);
    return label;
}

// Naming runs after the text is set, each time the text changes.
void SetLabel(QLabel* label, const QString& text) {
    label->setText(text);
    frame::NameAfterLabel(label);
}

} // namespace

ItemRowsList::ItemRowsList(const common::DisplayItemCatalogue& catalogue, int table, const QString& name,
                           QWidget* parent)
    : QTreeWidget(parent), m_rows(catalogue, table) {
    setAccessibleName(name);
    setColumnCount(1);
    setHeaderLabels({QString::fromUtf8("表示項目")});
    header()->setStretchLastSection(true);
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A row a screen reader selects becomes the current one, as a clicked row does.
    new store::SelectionFollow(this);
    connect(this, &QTreeWidget::itemChanged, this, &ItemRowsList::OnItemChanged);
    // The first fill has no selection to restore.
    Refill({});
}

// The selection is kept by row index, so after the rebuild the same positions are selected again.
void ItemRowsList::Refill() {
    Refill(SelectedRows());
}

void ItemRowsList::Refill(const std::vector<int>& selected) {
    // Without the blocker, `clear` and `setCheckState` would emit `itemChanged` and reach
    // `OnItemChanged`, which would toggle rows while they are being drawn.
    const QSignalBlocker quiet(this);
    clear();
    for (int row = 0; row < m_rows.Count(); ++row) {
        const common::CDisplayItem& entry = m_rows.Item(row);
        auto* item = new QTreeWidgetItem(this);
        item->setText(0, Q(entry.shortName));
        item->setToolTip(0, Q(entry.description));
        const ItemRowState state = m_rows.State(row);
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // A required row gets no user-checkable flag, so the user cannot untick it, yet it is
        // still drawn ticked.
        if (state != ItemRowState::kRequired) {
            flags |= Qt::ItemIsUserCheckable;
            frame::DescribeAsCheckBox(*item);
        }
        item->setFlags(flags);
        // Only `kOff` shows unticked. `kRequired` and every other state show ticked.
        item->setCheckState(0, state == ItemRowState::kOff ? Qt::Unchecked : Qt::Checked);
    }
    if (selected.empty())
        return;
    // `topLevelItem` gives null for an index past the end; the loop below skips such rows.
    setCurrentItem(topLevelItem(selected.front()), 0, QItemSelectionModel::ClearAndSelect);
    for (int row : selected) {
        if (QTreeWidgetItem* item = topLevelItem(row)) {
            item->setSelected(true);
            scrollToItem(item);
        }
    }
}

// The list has one column, so each selected row appears once. Sorting makes `front()` the topmost
// row; selecting row 5 and then row 2 gives {2, 5}.
std::vector<int> ItemRowsList::SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ItemRowsList::OnItemChanged(QTreeWidgetItem* item, int column) {
    const int row = indexOfTopLevelItem(item);
    // A row below -1 means the item is not top-level, and another column is not this list's check
    // box.
    if (column != 0 || row < 0)
        return;
    const bool checked = item->checkState(0) == Qt::Checked;
    // `Toggle` runs only when the box and the stored state disagree, so the `setCheckState` calls
    // in `Refill` cause no extra toggles. If the state still disagrees afterwards, the box is set
    // back to ticked under a blocker so that no second `itemChanged` arrives.
    if (checked != (m_rows.State(row) != ItemRowState::kOff))
        m_rows.Toggle(row);
    if (checked != (m_rows.State(row) != ItemRowState::kOff)) {
        const QSignalBlocker quiet(this);
        item->setCheckState(0, Qt::Checked); // a required row stays on
    }
}

ItemRowsPage::ItemRowsPage(common::AppSettings& settings, PromptsSource prompts, QWidget* parent)
    : SetupPage(parent), m_settings(settings), m_prompts(std::move(prompts)) {}

void ItemRowsPage::ConnectList(ItemRowsList* list) {
    connect(list, &QTreeWidget::currentItemChanged, this, [this, list](QTreeWidgetItem* item) {
        // A null item, as while the list is cleared, leaves the labels as they were.
        const int row = item ? list->indexOfTopLevelItem(item) : -1;
        if (row >= 0)
            ShowRowDetails(list, row);
    });
}

void ItemRowsPage::AddRowControls(QVBoxLayout* layout, bool withWidth) {
    auto* buttons = new QHBoxLayout;
    QPushButton* show = MakeButton(QString::fromUtf8("表示する(&P)"), "button1179", this);
    QPushButton* hide = MakeButton(QString::fromUtf8("表示しない(&N)"), "button1026", this);
    QPushButton* up = MakeButton(QString::fromUtf8("上へ(&U)"), "button1023", this);
    QPushButton* down = MakeButton(QString::fromUtf8("下へ(&D)"), "button1565", this);
    for (QPushButton* button : {show, hide, up, down})
        buttons->addWidget(button);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(show, &QPushButton::clicked, this, &ItemRowsPage::OnShow);
    connect(hide, &QPushButton::clicked, this, &ItemRowsPage::OnHide);
    connect(up, &QPushButton::clicked, this, &ItemRowsPage::OnUp);
    connect(down, &QPushButton::clicked, this, &ItemRowsPage::OnDown);

    auto* details = new QGridLayout;
    m_description = MakeLabel("text1028", this);
    m_kind = MakeLabel("text1314", this);
    details->addWidget(m_description, 0, 0, 1, 3);
    // The width widgets exist only with `withWidth`; otherwise they stay null, and
    // `SetWidthShown`, `ClearRowDetails` and `ShowRowDetails` test for that.
    if (withWidth) {
        m_widthCaption = new QLabel(QString::fromUtf8("表示幅"), this);
        m_widthCaption->setObjectName(QStringLiteral("text1018"));
        frame::NameAfterLabel(m_widthCaption);
        m_width = MakeLabel("text1313", this);
        details->addWidget(m_widthCaption, 1, 0);
        details->addWidget(m_width, 1, 1);
    }
    details->addWidget(m_kind, 1, 2);
    layout->addLayout(details);
    m_note = MakeLabel("text1075", this);
    layout->addWidget(m_note);
    // `ShowRowDetails` uses `m_description` and `m_kind` without a null check, so this must run
    // before any row of a connected list becomes current.
    ClearRowDetails();
}

void ItemRowsPage::SetWidthShown(bool shown) {
    if (m_widthCaption)
        m_widthCaption->setVisible(shown);
    if (m_width)
        m_width->setVisible(shown);
}

void ItemRowsPage::ClearRowDetails() {
    // An empty label keeps a name, so a screen reader still finds what it is for.
    SetLabel(m_description, QString());
    m_description->setAccessibleName(QString::fromUtf8("説明"));
    SetLabel(m_kind, QString());
    m_kind->setAccessibleName(QString::fromUtf8("種別"));
    if (m_width) {
        SetLabel(m_width, QString());
        m_width->setAccessibleName(QString::fromUtf8("表示幅"));
    }
}

void ItemRowsPage::ShowRowDetails(ItemRowsList* list, int row) {
    const common::CDisplayItem& entry = list->rows().Item(row);
    SetLabel(m_description, Q(entry.description));
    SetLabel(m_kind, QString::fromUtf8(entry.required ? "必須項目" : "選択項目"));
    if (m_width)
        SetLabel(m_width, QString::number(entry.width));
}

void ItemRowsPage::OnShow() {
    ItemRowsList* list = currentList();
    const std::vector<int> selected = list->SelectedRows();
    if (selected.empty())
        return;
    // Only the topmost selected row is switched on, even when several are selected; the same holds
    // for hiding.
    list->rows().Show(selected.front());
    list->Refill();
}

void ItemRowsPage::OnHide() {
    ItemRowsList* list = currentList();
    const std::vector<int> selected = list->SelectedRows();
    if (selected.empty())
        return;
    // An empty string means the row was hidden. Otherwise the text is the refusal, and the list is
    // not refilled.
    const std::string refusal = list->rows().Hide(selected.front());
    if (!refusal.empty()) {
        m_prompts().ShowMessage(refusal, frame::MessageIcon::Warning);
        return;
    }
    list->Refill();
}

void ItemRowsPage::OnUp() {
    ItemRowsList* list = currentList();
    Moved(list, list->rows().MoveUp(list->SelectedRows()));
}

void ItemRowsPage::OnDown() {
    ItemRowsList* list = currentList();
    Moved(list, list->rows().MoveDown(list->SelectedRows()));
}

// A refusal is shown even when some rows moved. When rows moved, the list is refilled with
// `move.rows` selected, so the selection follows the moved rows.
void ItemRowsPage::Moved(ItemRowsList* list, const common::DisplayItemRows::Move& move) {
    if (!move.refusal.empty())
        m_prompts().ShowMessage(move.refusal, frame::MessageIcon::Warning);
    if (move.moved)
        list->Refill(move.rows);
}

} // namespace settings
