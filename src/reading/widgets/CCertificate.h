#pragma once
// The certificate dialog: the verdict on a mail's signature, the chain from the signer's
// certificate to its anchor, and the chosen certificate's subject, issuer, validity and SHA-256
// fingerprint.

#include <QDialog>

#include <string>
#include <vector>

#include "platform/SmimeMessage.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;

namespace reading {

class CCertificate : public QDialog {
    Q_OBJECT
public:
    // `verdict`: the line of the mail's state; empty for a certificate file.
    CCertificate(std::vector<platform::CertificateFacts> chain, const std::string& verdict,
                 QWidget* parent = nullptr);

    QLabel* verdictLine() const { return m_verdict; }
    QListWidget* chainList() const { return m_chain; }
    QPlainTextEdit* details() const { return m_details; }

private:
    void ShowCertificate(int index);

    std::vector<platform::CertificateFacts> m_facts;
    QLabel* m_verdict;
    QListWidget* m_chain;
    QPlainTextEdit* m_details;
};

} // namespace reading
