#include "store/widgets/CMultiFol.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "frame/UserPrompts.h"
#include "frame/widgets/DialogLook.h"
#include "resources/Icons.h"
#include "store/ListPaintRules.h"

namespace store {

namespace {

constexpr int kListIdColumn = 6;

const char* ImageName(int image) {
    switch (image) {
    case kAccountOffImage:
        return "tree-folder-noindex";
    case kAccountOnImage:
        return "receive";
    default:
        return "tree-folder";
    }
}

QColor CellColor(const std::string& cell) {
    const uint32_t ref = cell.starts_with(kSwitchOffText)  ? kInvalidCellText
                         : cell.starts_with(kSwitchOnText) ? kValidCellText
                                                           : 0;
    return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

// An image of the table and what it means.
QWidget* Legend(const char* image, const QString& text, const char* name, QWidget* parent) {
    auto* legend = new QWidget(parent);
    legend->setObjectName(name);
    legend->setAccessibleName(text);
    auto* picture = new QLabel(legend);
    picture->setPixmap(resources::Pixmap(image, 16));
    auto* layout = new QHBoxLayout(legend);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picture);
    layout->addWidget(new QLabel(text, legend));
    return legend;
}

} // namespace

CMultiFol::CMultiFol(frame::UserPrompts& prompts, FolderTable& folders, const common::AccountTable& accounts,
                     bool pendingShown, bool mailFoldersShown, int colorStyle, QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_folders(folders), m_accounts(accounts),
      m_rows(BuildFolderSwitchRows(folders, m_accounts, pendingShown, mailFoldersShown)),
      m_receiveRowCount(folders.CountServerFolders()), m_table(new QTreeWidget(this)) {
    setObjectName("manageFoldersDialog");
    setWindowTitle(QStringLiteral("フォルダの管理"));
    frame::ApplyDialogColors(this, colorStyle);

    m_table->setObjectName("folderSwitches");
    m_table->setAccessibleName(QStringLiteral("フォルダの設定一覧"));
    m_table->setRootIsDecorated(false);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setColumnCount(7);
    m_table->setHeaderLabels({QString(), QStringLiteral("ﾌｫﾙﾀﾞ名"), QStringLiteral("一斉ﾊﾞｯｸｱｯﾌﾟ"),
                              QStringLiteral("自動回送ﾒｰﾙ"), QStringLiteral("振り分け条件設定"),
                              QStringLiteral("同報ﾒｰﾙﾌｫﾙﾀﾞ"), QString()});
    const int widths[] = {20, 170, 130, 130, 130, 130};
    for (int column = 0; column < 6; ++column)
        m_table->setColumnWidth(column, widths[column]);
    m_table->setColumnHidden(kListIdColumn, true);
    for (size_t row = 0; row < m_rows.size(); ++row) {
        auto* item = new QTreeWidgetItem(m_table);
        item->setText(kSwitchNameColumn, QString::fromStdString(m_rows[row].name));
        item->setText(kListIdColumn, QString::number(m_rows[row].listId));
        ShowRow(static_cast<int>(row));
    }
    connect(m_table, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int column) {
        OnClickList(m_table->indexOfTopLevelItem(item), column);
    });

    auto* note = new QLabel(QStringLiteral("変更箇所をクリックすると設定がトグルで変化します"), this);
    note->setObjectName("toggleNote");
    auto* legends = new QHBoxLayout;
    legends->addWidget(Legend("tree-folder-noindex", QStringLiteral("無効サーバー"), "legendOff", this));
    legends->addWidget(Legend("receive", QStringLiteral("有効サーバー"), "legendOn", this));
    legends->addWidget(Legend("tree-folder", QStringLiteral("メールフォルダ"), "legendFolder", this));
    legends->addStretch();

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName("okButton");
    ok->setAccessibleName(QStringLiteral("OK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName("cancelButton");
    cancel->setAccessibleName(QStringLiteral("キャンセル"));
    connect(ok, &QPushButton::clicked, this, &CMultiFol::accept);
    connect(cancel, &QPushButton::clicked, this, &CMultiFol::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(m_table, 1);
    layout->addLayout(legends);
    layout->addLayout(buttons);
    resize(760, 420);
}

void CMultiFol::ShowRow(int row) {
    QTreeWidgetItem* item = m_table->topLevelItem(row);
    const FolderSwitchRow& data = m_rows[static_cast<size_t>(row)];
    item->setIcon(kSwitchImageColumn, resources::Icon(ImageName(data.image)));
    item->setData(kSwitchImageColumn, Qt::AccessibleTextRole,
                  data.image == kAccountOnImage    ? QStringLiteral("有効サーバー")
                  : data.image == kAccountOffImage ? QStringLiteral("無効サーバー")
                                                   : QStringLiteral("メールフォルダ"));
    for (int column = kFirstSwitchColumn; column < kFirstSwitchColumn + kSwitchColumnCount; ++column) {
        const std::string& cell = data.Cell(column);
        item->setText(column, QString::fromStdString(cell));
        item->setForeground(column, CellColor(cell));
        item->setTextAlignment(column, Qt::AlignCenter);
    }
}

void CMultiFol::OnClickList(int row, int column) {
    const SwitchClick click = ClickFolderSwitch(m_rows, row, column, m_prompts.IsShiftHeld(),
                                                m_receiveRowCount, m_folders, m_accounts);
    if (click == SwitchClick::kRefused)
        m_prompts.ShowMessage(kSortingOnlyOffText, frame::MessageIcon::Information);
    if (click == SwitchClick::kToggled)
        for (int i = 0; i < m_table->topLevelItemCount(); ++i)
            ShowRow(i); // an account's receiving shows on every row of it
}

} // namespace store
