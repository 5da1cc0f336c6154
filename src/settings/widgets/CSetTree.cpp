/*
 * Builds the tree-item page from one ItemRowsList over the settings' display items for the
 * folder-tree table, with the row controls from ItemRowsPage and a reset button below. Load and
 * OnReset both refill the list from m_settings.displayItems and clear the row details; Store
 * writes the list's rows back into the same settings and always returns true.
 */
#include "settings/widgets/CSetTree.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/widgets/AccessibleNames.h"
#include "settings/widgets/PageControls.h"

namespace settings {

CSetTree::CSetTree(common::AppSettings& settings, PromptsSource prompts, QWidget* parent)
    : ItemRowsPage(settings, std::move(prompts), parent),
      m_list(new ItemRowsList(settings.displayItems, common::kFolderTreeTable,
                              QString::fromUtf8("ツリーの表示項目"), this)) {
    setObjectName(QStringLiteral("CSetTree"));
    setWindowTitle(QString::fromUtf8("ツリー表示項目"));
    m_list->setObjectName(QStringLiteral("list1003"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    // The list is connected before the row controls are added under it.
    ConnectList(m_list);
    AddRowControls(layout, false);
    m_note->setText(QString::fromUtf8("この表示項目を変更すると再起動が行なわれます"));
    frame::NameAfterLabel(m_note);

    auto* resets = new QHBoxLayout;
    QPushButton* reset = MakeButton(QString::fromUtf8("初期値に戻す(&I)"), "button1027", this);
    resets->addWidget(reset);
    resets->addStretch();
    layout->addLayout(resets);
    connect(reset, &QPushButton::clicked, this, &CSetTree::OnReset);
}

void CSetTree::Load() {
    m_list->rows().Load(m_settings.displayItems);
    m_list->Refill({});
    ClearRowDetails();
}

bool CSetTree::Store() {
    m_list->rows().Store(m_settings.displayItems);
    return true;
}

void CSetTree::OnReset() {
    // The reset rewrites the table in the settings themselves, not only the page's rows, so it
    // takes effect before OK; the reload after it makes the list show the defaults.
    common::ResetDisplayTable(m_settings.displayItems, common::kFolderTreeTable);
    m_list->rows().Load(m_settings.displayItems);
    m_list->Refill({});
    ClearRowDetails();
}

} // namespace settings
