/*
 * A dialog that lists each backup choice as a row with a check column and a name column, plus
 * all-on and all-off buttons and a delete-after check. Rows are made in the order of m_choices, so
 * row i always matches m_choices[i], and accept relies on that to copy the ticks back. Only
 * changes made after construction set m_changed, and only then does accept save the switches
 * through SaveBackupSwitches.
 */
#include "settings/widgets/CBackupDlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "frame/widgets/ThemedButtonLook.h"

namespace settings {

CBackupDlg::CBackupDlg(store::ListSet& lists, const common::SecretBox& box, const std::string& initialFolder,
                       bool deleteAfter, QWidget* parent)
    : QDialog(parent), m_lists(lists), m_box(box), m_choices(settings::BackupChoices(lists)),
      m_deleteAfter(deleteAfter), m_list(new QTreeWidget(this)),
      m_deleteCheck(new QCheckBox(QStringLiteral("ﾊﾞｯｸｱｯﾌﾟ後ｱｲﾃﾑを削除する(&D)"), this)),
      m_allOn(new QPushButton(QStringLiteral("全てオン"), this)),
      m_allOff(new QPushButton(QStringLiteral("全てオフ"), this)),
      m_ok(new QPushButton(QStringLiteral("OK"), this)),
      m_cancel(new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this)) {
    setObjectName("backupDialog");
    setWindowTitle(QStringLiteral("メールのバックアップ"));
    frame::ApplyDialogColors(this, frame::CurrentColorStyle());

    auto* heading = new QLabel(QStringLiteral("バックアップするフォルダをチェックしてください"), this);
    heading->setObjectName("heading");
    m_list->setObjectName("folderList");
    m_list->setAccessibleName(QStringLiteral("バックアップするフォルダ"));
    m_list->setColumnCount(2);
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (const settings::BackupChoice& choice : m_choices) {
        auto* item = new QTreeWidgetItem(m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Check states set here come before the itemChanged connection below, so they do not mark
        // the dialog as changed.
        item->setCheckState(0, choice.on ? Qt::Checked : Qt::Unchecked);
        item->setText(1, QString::fromStdString(choice.name));
        // The list id is kept in the user data of column 0.
        item->setData(0, Qt::UserRole, choice.listId);
        // The check column carries the folder's name too, for a screen reader.
        item->setData(0, Qt::AccessibleTextRole, QString::fromStdString(choice.name).trimmed());
    }
    m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_list->header()->setStretchLastSection(true);
    // Changes in the name column are ignored; only a tick change counts.
    connect(m_list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
        if (column == 0)
            m_changed = true;
    });
    if (!initialFolder.empty()) {
        // Only the first 50 rows are searched. The first row whose folder path equals
        // initialFolder exactly is selected, scrolled to and given focus.
        for (int row = 0; row < m_list->topLevelItemCount() && row < 50; ++row) {
            if (m_choices[static_cast<size_t>(row)].folderPath == initialFolder) {
                m_list->setCurrentItem(m_list->topLevelItem(row));
                m_list->scrollToItem(m_list->topLevelItem(row));
                m_list->setFocus();
                break;
            }
        }
    }

    m_deleteCheck->setObjectName("deleteAfterBackup");
    m_deleteCheck->setChecked(deleteAfter);
    m_allOn->setObjectName("allOn");
    m_allOff->setObjectName("allOff");
    m_ok->setObjectName("okButton");
    // Enter presses OK.
    m_ok->setDefault(true);
    m_cancel->setObjectName("cancelButton");
    connect(m_allOn, &QPushButton::clicked, this, [this] { SetAll(true); });
    connect(m_allOff, &QPushButton::clicked, this, [this] { SetAll(false); });
    connect(m_ok, &QPushButton::clicked, this, &CBackupDlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CBackupDlg::reject);

    auto* allButtons = new QHBoxLayout;
    allButtons->addWidget(m_allOn);
    allButtons->addWidget(m_allOff);
    allButtons->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_deleteCheck);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_list, 1);
    layout->addLayout(allButtons);
    layout->addLayout(buttons);
    resize(360, 420);
}

void CBackupDlg::SetAll(bool on) {
    for (int row = 0; row < m_list->topLevelItemCount(); ++row)
        m_list->topLevelItem(row)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    // Set even when every row already had that state, so accept saves after any use of these
    // buttons.
    m_changed = true;
}

// Cancel never reaches here, so it saves nothing and deleteAfterBackup keeps the constructor's
// value.
void CBackupDlg::accept() {
    if (m_changed) {
        for (int row = 0; row < m_list->topLevelItemCount(); ++row)
            m_choices[static_cast<size_t>(row)].on = m_list->topLevelItem(row)->checkState(0) == Qt::Checked;
        settings::SaveBackupSwitches(m_lists, m_box, m_choices);
    }
    // The delete check is read whether or not the switches changed.
    m_deleteAfter = m_deleteCheck->isChecked();
    QDialog::accept();
}

} // namespace settings
