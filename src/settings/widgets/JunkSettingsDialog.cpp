/*
 * Puts the two junk-mail pages on tabs. Each page is given its record by reference. `accept` has
 * both pages write their edits through `OnOK` and then closes. Cancel calls neither, so the
 * records keep what they held before.
 */
#include "settings/widgets/JunkSettingsDialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/AppSettings.h"
#include "settings/widgets/CSetSpam2.h"
#include "settings/widgets/CSpamDef.h"

namespace settings {

JunkSettingsDialog::JunkSettingsDialog(common::CConditionList& rules, common::CSpamExemptions& exemptions,
                                       QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(common::kProductName));
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setAccessibleName(QString::fromUtf8("迷惑メール"));
    m_rules = new CSpamDef(rules, m_tabs);
    m_exemptions = new CSetSpam2(exemptions, m_tabs);
    m_tabs->addTab(m_rules, m_rules->windowTitle());
    m_tabs->addTab(m_exemptions, m_exemptions->windowTitle());
    // The rules page was added first and is index 0; any other index is the exemptions page.
    // `OnSetActive` on the rules page shows its selected rule in the editor again.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 0)
            m_rules->OnSetActive();
        else
            m_exemptions->OnSetActive();
    });
    layout->addWidget(m_tabs);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("キャンセル"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QString::fromUtf8("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &JunkSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &JunkSettingsDialog::reject);
    layout->addWidget(buttons);
}

void JunkSettingsDialog::accept() {
    // Both pages store before the base `accept` closes the dialog; the rules page stores first.
    m_rules->OnOK();
    m_exemptions->OnOK();
    QDialog::accept();
}

} // namespace settings
