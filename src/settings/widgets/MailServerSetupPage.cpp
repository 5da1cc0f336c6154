/*
 * Hosts `CSetupServerPage` on the given settings and their accounts. `Load` and `Store` go
 * straight to it, and `Store` returns that page's result, so a refusal there stops the store.
 */
#include "settings/widgets/MailServerSetupPage.h"

#include <QVBoxLayout>

#include "settings/widgets/CSetupServerPage.h"

namespace settings {

MailServerSetupPage::MailServerSetupPage(common::AppSettings& settings, const std::filesystem::path& mailRoot,
                                         QWidget* parent)
    : SetupPage(parent), m_page(new CSetupServerPage(settings, settings.accounts, this)) {
    // The mail root is set right after the page is made, before the settings dialog can call
    // `Load`.
    m_page->SetMailRoot(mailRoot);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page);
    setWindowTitle(QString::fromUtf8("メールサーバー"));
}

void MailServerSetupPage::Load() {
    m_page->Load();
}

bool MailServerSetupPage::Store() {
    return m_page->Store();
}

} // namespace settings
