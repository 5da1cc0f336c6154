/*
 * Builds the certificate dialog from its own copy of the chain: a verdict label, a list of the
 * chain and a read-only text pane. Selecting a list row fills the pane with that certificate's
 * text. The first row is selected while the dialog is built, so the pane starts filled.
 */
#include "reading/widgets/CCertificate.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "reading/SmimeSession.h"

namespace reading {

CCertificate::CCertificate(std::vector<platform::CertificateFacts> chain, const std::string& verdict,
                           QWidget* parent)
    : QDialog(parent), m_facts(std::move(chain)) {
    setWindowTitle("電子証明書");
    auto* layout = new QVBoxLayout(this);
    m_verdict = new QLabel(QString::fromStdString(verdict), this);
    m_verdict->setWordWrap(true);
    m_verdict->setAccessibleName("署名の検証結果");
    // An empty verdict hides the label instead of leaving a blank line.
    m_verdict->setVisible(!verdict.empty());
    layout->addWidget(m_verdict);

    auto* chainCaption = new QLabel("証明のパス", this);
    layout->addWidget(chainCaption);
    m_chain = new QListWidget(this);
    m_chain->setAccessibleName("証明のパス");
    chainCaption->setBuddy(m_chain);
    // The signer first, each issuer under it, as the chain was built.
    for (std::size_t i = 0; i < m_facts.size(); ++i) {
        const platform::CertificateFacts& facts = m_facts[i];
        const std::string name = facts.commonName.empty() ? facts.subject : facts.commonName;
        // Each level is indented two spaces more than the one above, so the third certificate gets
        // four spaces; the common name is shown, or else the subject.
        m_chain->addItem(QString(static_cast<int>(i) * 2, QLatin1Char(' ')) + QString::fromStdString(name));
    }
    layout->addWidget(m_chain);

    m_details = new QPlainTextEdit(this);
    m_details->setReadOnly(true);
    m_details->setAccessibleName("証明書の内容");
    m_details->setMinimumWidth(520);
    layout->addWidget(m_details);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName("OK");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);

    connect(m_chain, &QListWidget::currentRowChanged, this, [this](int row) { ShowCertificate(row); });
    // Set after the connection, so the first certificate's text shows at once; an empty chain
    // leaves the pane empty.
    if (!m_facts.empty())
        m_chain->setCurrentRow(0);
}

void CCertificate::ShowCertificate(int index) {
    // A row of -1, as when the list is cleared, empties the pane instead of indexing out of range.
    if (index < 0 || index >= static_cast<int>(m_facts.size())) {
        m_details->clear();
        return;
    }
    m_details->setPlainText(QString::fromStdString(reading::CertificateText(m_facts[index])));
}

} // namespace reading
