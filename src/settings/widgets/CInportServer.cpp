/*
 * Lets the user pick which of another mail program's accounts to import and hands the picked ones
 * to ImportForeignAccounts. The constructor adds one row per found account, all checked, with a
 * mark in the default column. A click in the first column toggles that row's check. accept
 * collects the checked rows in list order, reports when there are none, asks for confirmation, and
 * closes only when the import reports that it completed. Row numbers in the tree equal indexes
 * into m_found, because rows are added in that order and never removed or sorted.
 */
#include "settings/widgets/CInportServer.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "frame/UserPrompts.h"

namespace settings {

CInportServer::CInportServer(std::vector<settings::ForeignAccount> found, common::AccountTable& accounts,
                             std::filesystem::path mailRoot, frame::UserPrompts& prompts,
                             std::function<settings::ImportAnswer(const std::string&)> ask, QWidget* parent)
    : QDialog(parent), m_found(std::move(found)), m_accounts(accounts), m_mailRoot(std::move(mailRoot)),
      m_prompts(prompts), m_ask(std::move(ask)) {
    setWindowTitle(QStringLiteral("サーバーのインポート"));
    setObjectName(QStringLiteral("CInportServer"));
    auto* layout = new QVBoxLayout(this);
    m_rows = new QTreeWidget;
    m_rows->setObjectName(QStringLiteral("accountRows"));
    m_rows->setAccessibleName(QStringLiteral("インポートするサーバー"));
    m_rows->setRootIsDecorated(false);
    m_rows->setHeaderLabels({QStringLiteral("選択"), QStringLiteral("既定"), QStringLiteral("名前")});
    m_rows->header()->resizeSection(0, 50);
    m_rows->header()->resizeSection(1, 80);
    for (const settings::ForeignAccount& account : m_found) {
        auto* item = new QTreeWidgetItem({QString(), account.isDefault ? QStringLiteral("○") : QString(),
                                          QString::fromStdString(account.name)});
        // With the user-checkable flag off, Qt does not toggle the box itself, so OnRowClicked is
        // the only thing that changes it and each click flips it exactly once.
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        // Every account starts checked, so a plain OK imports them all.
        item->setCheckState(0, Qt::Checked);
        m_rows->addTopLevelItem(item);
    }
    layout->addWidget(m_rows, 1);
    auto* buttons = new QDialogButtonBox;
    QPushButton* import = buttons->addButton(QStringLiteral("インポート(&I)"), QDialogButtonBox::AcceptRole);
    import->setAccessibleName(QStringLiteral("インポート"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    cancel->setAccessibleName(QStringLiteral("キャンセル"));
    layout->addWidget(buttons);
    connect(m_rows, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int column) { OnRowClicked(item, column); });
    connect(buttons, &QDialogButtonBox::accepted, this, &CInportServer::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CInportServer::reject);
}

bool CInportServer::IsChecked(int row) const {
    const QTreeWidgetItem* item = m_rows->topLevelItem(row);
    return item && item->checkState(0) == Qt::Checked;
}

void CInportServer::OnRowClicked(QTreeWidgetItem* item, int column) {
    if (column == 0)
        item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void CInportServer::accept() {
    std::vector<settings::ForeignAccount> chosen;
    for (int row = 0; row < m_rows->topLevelItemCount(); ++row) {
        // The row number indexes m_found directly, since the tree rows were added in m_found's
        // order.
        if (IsChecked(row))
            chosen.push_back(m_found[static_cast<size_t>(row)]);
    }
    if (chosen.empty()) {
        m_prompts.ShowMessage("インポートするアイテムがありません", frame::MessageIcon::Information);
        return;
    }
    // The message carries the count, for example 2 checked rows give "2
    // 個のチェックされているアイテムをインポートします。". Cancel keeps the dialog open with the checks unchanged.
    if (!m_prompts.AskOkCancel(std::to_string(chosen.size()) +
                               " 個のチェックされているアイテムをインポートします。"))
        return;
    // Pairs the caller's Yes/No/Cancel answer for a same-name account with a callback that shows
    // each message from the import as an information box.
    const settings::AccountImportPrompts prompts{m_ask, [this](const std::string& message) {
                                                     m_prompts.ShowMessage(message,
                                                                           frame::MessageIcon::Information);
                                                 }};
    // If the run does not complete, the dialog stays open so the user can change the selection and
    // try again.
    if (settings::ImportForeignAccounts(m_accounts, m_mailRoot, chosen, prompts).completed)
        QDialog::accept();
}

} // namespace settings
