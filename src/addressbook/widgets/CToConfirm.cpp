/*
 * Builds the recipient check dialog. SetAddressText splits a recipient text into name and address
 * rows and resets the changed flag, so it comes before the dialog runs. Removing rows through the
 * Remove button or the list's context menu marks the dialog changed. OK rebuilds the text from the
 * remaining rows, but with nothing removed it ends as Cancel. Callers therefore see a new text
 * only when rows were actually removed.
 */
#include "addressbook/widgets/CToConfirm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "common/AddressSplit.h"
#include "common/TextUtil.h"
#include "frame/widgets/ThemedButtonLook.h"

namespace addressbook {

namespace {

constexpr int kNameColumnWidth = 150;

// The object name lets the button be found with findChildren, and the accessible name is the
// caption without its mnemonic.
QPushButton* MakeButton(const QString& caption, const QString& accessibleName, const char* name,
                        QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAccessibleName(accessibleName);
    return button;
}

} // namespace

CToConfirm::CToConfirm(QWidget* parent)
    : RecipientsConfirm(parent), m_list(new QTreeWidget(this)), m_caption(new QLabel(this)),
      m_rightClickHint(new QLabel(QStringLiteral("右クリックで削除できます"), this)),
      m_okButton(MakeButton(QStringLiteral("OK(&O)"), QStringLiteral("OK"), "okButton", this)),
      m_cancelButton(MakeButton(QStringLiteral("ｷｬﾝｾﾙ(&C)"), QStringLiteral("ｷｬﾝｾﾙ"), "cancelButton", this)),
      m_removeButton(MakeButton(QStringLiteral("削除(&D)"), QStringLiteral("削除"), "removeButton", this)),
      m_removeAction(new QAction(QStringLiteral("選択中のメールアドレスを削除する(&D)"), this)) {
    setObjectName("addressConfirmDialog");
    setWindowTitle(QStringLiteral("メールアドレスの確認"));
    frame::ApplyDialogColors(this, frame::CurrentColorStyle());

    m_caption->setObjectName("captionText");
    // The caption is shown as plain text, so an address such as "<a@b>" in it shows as typed
    // instead of being read as markup.
    m_caption->setTextFormat(Qt::PlainText);
    m_rightClickHint->setObjectName("rightClickHint");
    m_rightClickHint->setAccessibleName(m_rightClickHint->text());
    m_rightClickHint->hide();

    m_list->setObjectName("addressList");
    m_list->setAccessibleName(QStringLiteral("メールアドレスの一覧"));
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("名前"), QStringLiteral("ﾒｰﾙｱﾄﾞﾚｽ")});
    m_list->setColumnWidth(0, kNameColumnWidth);
    m_list->header()->setStretchLastSection(true);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid #d0d0d0; "
                                         "border-bottom: 1px solid #d0d0d0; }"));
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, &CToConfirm::ShowRowMenu);

    m_removeAction->setObjectName("removeAction");
    // Removing from the menu marks the dialog changed only when rows were removed, and unlike the
    // button it selects no following row.
    connect(m_removeAction, &QAction::triggered, this, [this] {
        if (RemoveSelection() >= 0)
            m_changed = true;
    });
    connect(m_removeButton, &QPushButton::clicked, this, &CToConfirm::RemoveSelectedRows);
    connect(m_okButton, &QPushButton::clicked, this, &CToConfirm::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &CToConfirm::reject);
    m_okButton->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_removeButton);
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_caption);
    layout->addWidget(m_list);
    layout->addWidget(m_rightClickHint);
    layout->addLayout(buttons);
    resize(480, 300);
    // The dialog starts with no rows, so OK and Remove stay off until SetAddressText gives
    // addresses.
    SetAddressText({});
}

std::unique_ptr<frame::RecipientsConfirm> CToConfirm::Make(QWidget* parent) {
    return std::make_unique<CToConfirm>(parent);
}

void CToConfirm::SetCaptionText(const QString& caption) {
    m_caption->setText(caption);
    m_caption->setAccessibleName(caption);
}

void CToConfirm::SetAddressText(const QString& text) {
    m_addressText = text;
    m_changed = false;
    m_list->clear();
    for (const common::AddressListItem& item : common::SplitAddressList(text.toStdString())) {
        // An item with neither a name nor an address ends the list, and later items are not shown.
        if (item.address.empty() && item.name.empty())
            break;
        auto* row = new QTreeWidgetItem(m_list);
        row->setText(0, QString::fromStdString(item.name));
        row->setText(1, QString::fromStdString(item.address));
    }
    const bool any = m_list->topLevelItemCount() > 0;
    // With no rows, OK is disabled as well as Remove, while Cancel stays available.
    m_okButton->setEnabled(any);
    m_removeButton->setEnabled(any);
}

int CToConfirm::RemoveSelection() {
    std::vector<int> rows;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        rows.push_back(index.row());
    if (rows.empty())
        return -1;
    // Deleting from the highest row down keeps the lower indexes valid: selected rows 3 and 1 are
    // taken as 3 then 1, and 1 is returned.
    std::sort(rows.begin(), rows.end());
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        delete m_list->takeTopLevelItem(*it);
    return rows.front();
}

void CToConfirm::RemoveSelectedRows() {
    const int first = RemoveSelection();
    if (first < 0)
        return;
    m_changed = true;
    const int count = m_list->topLevelItemCount();
    if (count == 0)
        return;
    // Selects the row that moved into the first removed place, or else the last row: with five
    // rows and rows 3 and 4 removed, first is 3, three rows remain and row 2 is selected.
    QTreeWidgetItem* next = m_list->topLevelItem(std::min(first, count - 1));
    m_list->setCurrentItem(next);
    next->setSelected(true);
}

void CToConfirm::ShowRowMenu(const QPoint& pos) {
    // The menu opens only when rows are selected, so its one action always has something to
    // remove.
    if (m_list->selectionModel()->selectedRows().isEmpty())
        return;
    QMenu menu(this);
    menu.addAction(m_removeAction);
    menu.exec(m_list->viewport()->mapToGlobal(pos));
}

void CToConfirm::accept() {
    // With nothing removed, the dialog ends as rejected and addressText keeps the text
    // SetAddressText gave.
    if (!m_changed) {
        reject();
        return;
    }
    QStringList entries;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_list->topLevelItem(i);
        entries << QString::fromStdString(
            common::FormatDisplayAddress(row->text(0).toStdString(), row->text(1).toStdString()));
    }
    // With every row removed, the text is empty and the dialog still ends as accepted.
    m_addressText = entries.join(QLatin1Char(','));
    QDialog::accept();
}

} // namespace addressbook
