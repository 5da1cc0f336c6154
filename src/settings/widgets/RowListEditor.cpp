/*
 * Runs a settings page's list of rows with the editor beside it. The static makers build the
 * standard controls, and the editor keeps its list in step with a `RowListPage`, which owns the
 * rows and the editor fields. `Start` fills the list, turns editing off and selects the first row;
 * `New` and `Edit` turn editing on, and `Save` stores the editor into the edited slot and refills
 * the list. While editing, moving the current row does not overwrite the editor, and each save or
 * delete refills the whole list from `RowCells`.
 */
#include "settings/widgets/RowListEditor.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

#include "frame/widgets/MessageBox.h"
#include "settings/widgets/PageControls.h"
#include "store/widgets/SelectionFollow.h"

namespace settings {

QTreeWidget* RowListEditor::MakeList(QWidget* page, const QString& accessibleName,
                                     const QStringList& headers) {
    auto* list = new QTreeWidget(page);
    list->setObjectName(QStringLiteral("list1003"));
    list->setAccessibleName(accessibleName);
    list->setColumnCount(static_cast<int>(headers.size()));
    list->setHeaderLabels(headers);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    return list;
}

QLineEdit* RowListEditor::MakeText(QWidget* page) {
    auto* text = new QLineEdit(page);
    text->setObjectName(QStringLiteral("edit1020"));
    text->setAccessibleName(QString::fromUtf8("文字列"));
    return text;
}

QPushButton* RowListEditor::MakeNewButton(QWidget* page) {
    return MakeButton(QString::fromUtf8("新規(&N)"), "button1008", page);
}

QPushButton* RowListEditor::MakeSaveButton(QWidget* page) {
    return MakeButton(QString::fromUtf8("保存(&V)"), "button1562", page);
}

QLabel* RowListEditor::MakeLimitNote(QWidget* page, int limit) {
    auto* note = new QLabel(LimitNoteText(limit), page);
    note->setObjectName(QStringLiteral("text1370"));
    note->setAccessibleName(note->text());
    return note;
}

RowListEditor::RowListEditor(QWidget& page, RowListPage& rows, Controls controls, Options options)
    : m_page(page), m_rows(rows), m_controls(controls), m_options(options) {
    QTreeWidget* list = m_controls.list;
    // A row a screen reader selects becomes the current one, as a clicked row does.
    new store::SelectionFollow(list);
    // A null item (the list cleared) and any move while editing leave the editor as it is.
    QObject::connect(list, &QTreeWidget::currentItemChanged, &page, [this](QTreeWidgetItem* item) {
        if (item && !m_editing)
            m_rows.ShowInEditor(m_controls.list->indexOfTopLevelItem(item));
    });
    if (m_options.editOnDoubleClick)
        QObject::connect(list, &QTreeWidget::itemDoubleClicked, &page, [this] { Edit(); });
    QObject::connect(list, &QTreeWidget::customContextMenuRequested, &page,
                     [this](const QPoint& position) { ShowContextMenu(position); });
    QObject::connect(m_controls.newButton, &QPushButton::clicked, &page, [this] { New(); });
    QObject::connect(m_controls.saveButton, &QPushButton::clicked, &page, [this] { Save(); });
}

void RowListEditor::Start() {
    FillList();
    // Row -1 means no edited row, so a later `Save` appends.
    SetEditing(false, -1);
    if (m_rows.RowCount() > 0)
        SelectRow(0);
}

void RowListEditor::FillList() {
    m_controls.list->clear();
    for (int row = 0; row < m_rows.RowCount(); ++row)
        m_controls.list->addTopLevelItem(new QTreeWidgetItem(m_rows.RowCells(row)));
}

void RowListEditor::SetEditing(bool editing, int row) {
    m_editing = editing;
    m_editRow = row;
    m_controls.saveButton->setEnabled(editing);
    m_rows.EnableEditor(editing);
}

int RowListEditor::CurrentRow() const {
    return m_controls.list->indexOfTopLevelItem(m_controls.list->currentItem());
}

void RowListEditor::SelectRow(int row) {
    m_controls.list->setCurrentItem(m_controls.list->topLevelItem(row));
}

void RowListEditor::ShowCurrentRow() {
    const int row = CurrentRow();
    if (!m_editing && row >= 0)
        m_rows.ShowInEditor(row);
}

void RowListEditor::New() {
    // The limit is checked before a new row is started; `Save` refuses one past it again through
    // `StoreEditor`.
    if (m_rows.RowCount() >= m_options.limit) {
        ShowLimitReached();
        return;
    }
    // Row -1 is passed to the page as the row being shown for a new entry.
    m_rows.ShowInEditor(-1);
    SetEditing(true, -1);
    m_controls.text->setFocus();
}

void RowListEditor::Edit() {
    const int row = CurrentRow();
    if (row < 0)
        return;
    m_rows.ShowInEditor(row);
    SetEditing(true, row);
    m_controls.text->setFocus();
}

void RowListEditor::Save() {
    // An empty text makes `Save` do nothing, and editing stays on.
    if (!m_editing || m_controls.text->text().isEmpty())
        return;
    // A slot for every row: one past the last is refused, not dropped when the rows are written.
    const std::optional<int> row = m_rows.StoreEditor(m_editRow);
    // On refusal editing stays on, so the typed value is kept in the editor.
    if (!row) {
        ShowLimitReached();
        return;
    }
    SetEditing(false, -1);
    FillList();
    SelectRow(*row);
}

void RowListEditor::Delete() {
    const std::vector<int> selected = SelectedRowsLastFirst(m_controls.list);
    if (selected.empty())
        return;
    // Erased last first, so each index still names the row it named when selected.
    for (int row : selected)
        m_rows.EraseRow(row);
    SetEditing(false, -1);
    FillList();
    const int count = m_rows.RowCount();
    if (m_options.afterDelete == AfterDelete::kFirstRow) {
        if (count > 0) {
            SelectRow(0);
            m_rows.ShowInEditor(0);
        }
        return;
    }
    // `selected.back()` is the lowest row erased; example: rows 5 and 3 erased with 4 left selects
    // row 3, with 3 left row 2, and with none left clears the text.
    const int row = std::min(selected.back(), count - 1);
    if (row >= 0) {
        SelectRow(row);
        m_rows.ShowInEditor(row);
    } else {
        m_controls.text->clear();
    }
}

void RowListEditor::ShowContextMenu(const QPoint& position) {
    QMenu menu(&m_page);
    // Delete and change are offered only when a row is current; adding is always offered.
    if (m_controls.list->currentItem()) {
        menu.addAction(QString::fromUtf8("この設定を削除する"), &m_page, [this] { Delete(); });
        menu.addAction(QString::fromUtf8("この設定を変更する"), &m_page, [this] { Edit(); });
        menu.addSeparator();
    }
    menu.addAction(QString::fromUtf8("設定を追加する"), &m_page, [this] { New(); });
    // The click position comes in viewport coordinates and is mapped to the screen; `exec` returns
    // once the menu closes.
    menu.exec(m_controls.list->viewport()->mapToGlobal(position));
}

void RowListEditor::ShowLimitReached() {
    // The text is kept in `m_lastMessage` as well as shown.
    m_lastMessage = LimitReachedText(m_options.limit);
    frame::ShowMessageBox(&m_page, m_lastMessage, frame::MessageIcon::Information);
}

} // namespace settings
