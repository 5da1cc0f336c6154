/*
 * Wraps `CSpamDef` and `CSetSpam2` as settings-dialog pages. Each host fills itself with the page
 * widget. `Store` forwards to `OnOK` and always reports success, so these pages never hold up a
 * store. `OnSetActive` is passed on as well.
 */
#include "settings/widgets/JunkSetupPages.h"

#include <QVBoxLayout>

#include "settings/widgets/CSetSpam2.h"
#include "settings/widgets/CSpamDef.h"

namespace settings {
namespace {

// Zero margins let the hosted page fill its host. The host takes the hosted page's title.
void Host(SetupPage* host, QWidget* page) {
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    host->setWindowTitle(page->windowTitle());
}

} // namespace

JunkRulesSetupPage::JunkRulesSetupPage(common::CConditionList& rules, QWidget* parent)
    : SetupPage(parent), m_page(new CSpamDef(rules, this)) {
    Host(this, m_page);
}

bool JunkRulesSetupPage::Store() {
    m_page->OnOK();
    return true;
}

void JunkRulesSetupPage::OnSetActive() {
    m_page->OnSetActive();
}

JunkExemptionsSetupPage::JunkExemptionsSetupPage(common::CSpamExemptions& exemptions, QWidget* parent)
    : SetupPage(parent), m_page(new CSetSpam2(exemptions, this)) {
    Host(this, m_page);
}

bool JunkExemptionsSetupPage::Store() {
    m_page->OnOK();
    return true;
}

void JunkExemptionsSetupPage::OnSetActive() {
    m_page->OnSetActive();
}

} // namespace settings
