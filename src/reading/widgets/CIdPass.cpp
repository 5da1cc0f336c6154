/*
 * A one-field dialog for entering a web-mail login ID or password for a URL. Kind 1 means ID, and
 * any other value gives a masked password field. OK goes through the overridden accept, which
 * refuses an ID that fails the history table's storability check and shows why in a label, keeping
 * the dialog open. The password is stored without that check.
 */
#include "reading/widgets/CIdPass.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/widgets/AccessibleNames.h"
#include "frame/widgets/ThemedButtonLook.h"
#include "reading/WebHistoryTable.h"

namespace reading {

CIdPass::CIdPass(int kind, const QString& url, int tabFlag, const QString& initialText, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_tabFlag(tabFlag), m_field(new QLineEdit(initialText, this)),
      m_problem(new QLabel(this)), m_ok(new QPushButton(QStringLiteral("OK"), this)) {
    setObjectName("loginDialog");
    setWindowTitle(QStringLiteral("ID、パスワードの登録"));
    frame::ApplyDialogColors(this, frame::CurrentColorStyle());
    auto* caption =
        new QLabel(kind == 1 ? QStringLiteral("IDの登録") : QStringLiteral("パスワードの登録"), this);
    caption->setBuddy(m_field);
    m_field->setObjectName(kind == 1 ? "loginId" : "loginPassword");
    // Every kind other than 1 is treated as a password and masked.
    if (kind != 1)
        m_field->setEchoMode(QLineEdit::Password);
    auto* urlCaption = new QLabel(QStringLiteral("登録URL:"), this);
    auto* urlText = new QLabel(url, this);
    urlText->setObjectName("loginUrl");
    urlText->setTextFormat(Qt::PlainText);
    urlText->setWordWrap(true);
    // The backslashes are escaped, so the hint shows the typed forms \t and \r literally.
    auto* hint = new QLabel(QStringLiteral("タブは\\t、エンターは\\rと記入します"), this);
    m_problem->setObjectName("loginProblem");
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->hide();
    m_ok->setObjectName("okButton");
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &CIdPass::accept);

    auto* urlRow = new QHBoxLayout;
    urlRow->addWidget(urlCaption);
    urlRow->addWidget(urlText, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(m_field);
    layout->addLayout(urlRow);
    layout->addWidget(hint);
    layout->addWidget(m_problem);
    layout->addLayout(buttons);
    frame::NameAfterLabel(caption);
    urlText->setAccessibleName(QStringLiteral("登録URL ") + url);
    m_field->setFocus();
}

void CIdPass::accept() {
    const QString text = m_field->text();
    // Only IDs are checked; on refusal the message label gets the same text as its accessible
    // name, and focus returns to the field for correction.
    if (m_kind == 1 && !reading::IsStorableWebLoginId(text.toStdString())) {
        m_problem->setText(QStringLiteral("IDにタブや改行は使えません、\\t、\\rと記入してください"));
        m_problem->setAccessibleName(m_problem->text());
        m_problem->show();
        m_field->setFocus();
        return;
    }
    // The result is set only on acceptance, so after a rejection resultText stays empty.
    m_result = text;
    QDialog::accept();
}

} // namespace reading
