/*
 * Builds and runs the modal password prompt for one server, then turns how it was left into a
 * PasswordAnswer. The constructor lays out the password field, the server label, the save check
 * box and the two buttons. accept copies the typed text and the check box into fields before
 * closing, and reject marks the prompt aborted. AskPopPassword sets the server name and the corner
 * flag before exec, then reads only those fields.
 */
#include "transport/widgets/CPopPass.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/widgets/MessageBox.h"
#include "frame/widgets/ThemedButtonLook.h"

namespace transport {

// OK is the default button, so Enter in the password field accepts. The abort button is kept from
// becoming default when it has focus, so Enter never aborts.
CPopPass::CPopPass(QWidget* parent)
    : QDialog(parent), m_passwordEdit(new QLineEdit(this)), m_serverName(new QLabel(this)),
      m_save(new QCheckBox(QStringLiteral("パスワードを保存する(&S)"), this)),
      m_ok(new QPushButton(QStringLiteral("OK(&O)"), this)),
      m_abort(new QPushButton(QStringLiteral("中止する(&P)"), this)) {
    setObjectName("passwordPrompt");
    setWindowTitle(QStringLiteral("パスワードの入力"));
    frame::ApplyDialogColors(this, frame::CurrentColorStyle());
    m_passwordEdit->setObjectName("password");
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_serverName->setObjectName("serverName");
    m_serverName->setTextFormat(Qt::PlainText);
    m_save->setObjectName("savePassword");
    m_save->setChecked(false);
    m_ok->setObjectName("okButton");
    m_ok->setDefault(true);
    m_abort->setObjectName("abortButton");
    m_abort->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &CPopPass::accept);
    connect(m_abort, &QPushButton::clicked, this, &CPopPass::reject);

    auto* fields = new QGridLayout;
    auto* passwordLabel = new QLabel(QStringLiteral("POP3パスワード"), this);
    passwordLabel->setBuddy(m_passwordEdit);
    fields->addWidget(passwordLabel, 0, 0);
    fields->addWidget(m_passwordEdit, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("ｻｰﾊﾞｰ:"), this), 1, 0);
    fields->addWidget(m_serverName, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_abort);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_save);
    layout->addLayout(buttons);
    m_passwordEdit->setFocus();
}

void CPopPass::SetServerName(const QString& name) {
    m_serverName->setText(name);
}

void CPopPass::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Cleared on every show, so a prompt that is shown again does not still report an earlier
    // abort.
    m_aborted = false;
    m_passwordEdit->setFocus();
    if (m_corner) {
        // After the window system has placed it: to the corner, size unchanged.
        QMetaObject::invokeMethod(
            this, [this] { move(0, 0); }, Qt::QueuedConnection);
    }
}

void CPopPass::accept() {
    // Copied now because the caller reads password() and saveChoice() only after exec has
    // returned.
    m_password = m_passwordEdit->text();
    m_saveChoice = m_save->isChecked();
    QDialog::accept();
}

void CPopPass::reject() {
    // QDialog sends Esc and the close box to reject as well, so all three ways out count as an
    // abort.
    m_aborted = true;
    QDialog::reject();
}

transport::PasswordAnswer AskPopPassword(QWidget* parent, const std::string& server, bool corner) {
    transport::PasswordAnswer answer;
    if (frame::IsHeadless()) {
        answer.choice = transport::PasswordAnswer::kAborted; // nobody could type one
        return answer;
    }
    CPopPass prompt(parent);
    prompt.SetServerName(QString::fromStdString(server));
    prompt.SetCornerFlag(corner);
    // The exec result is not read. aborted() alone decides between the two answers, since reject
    // is the only place that sets it.
    prompt.exec();
    if (prompt.aborted()) {
        answer.choice = transport::PasswordAnswer::kAborted;
    } else {
        answer.choice = transport::PasswordAnswer::kConfirmed;
        answer.password = prompt.password().toStdString();
        answer.store = prompt.saveChoice();
    }
    return answer;
}

} // namespace transport
