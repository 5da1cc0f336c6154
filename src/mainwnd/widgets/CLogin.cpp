/*
 * Runs the start-up password check with a growing hold-back after wrong tries. accept turns the
 * typed text into UTF-8 bytes, checks them against the stored value, and then overwrites that byte
 * copy. A right password clears the field and closes with OK. A wrong one counts the try, shows a
 * message, disables OK and starts a single-shot timer; the timer's timeout turns OK back on. While
 * that timer runs, accept returns at once, which also covers Enter. reject stops the timer and
 * clears the field.
 */
#include "mainwnd/widgets/CLogin.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

#include "common/SecretBox.h"
#include "frame/widgets/AccessibleNames.h"
#include "frame/widgets/ThemedButton.h"
#include "frame/widgets/ThemedButtonLook.h"

namespace mainwnd {
namespace {

// The first delay; RetryDelayMs doubles it for each later try.
constexpr int kFirstRetryDelayMs = 500;

} // namespace

CLogin::CLogin(std::string storedPassword, QWidget* parent)
    : QDialog(parent), m_storedPassword(std::move(storedPassword)), m_icon(new QLabel(this)),
      m_prompt(new QLabel(QStringLiteral("このソフトを起動するための\nパスワードを入力してください"), this)),
      m_password(new QLineEdit(this)), m_result(new QLabel(this)),
      m_ok(new frame::ThemedButton(QStringLiteral("認証(&R)"), this)) {
    setObjectName("loginDialog");
    setWindowTitle(QStringLiteral("起動時の認証"));
    // The color style is read once and used for both the dialog and the OK button.
    const int colorStyle = frame::CurrentColorStyle();
    frame::ApplyDialogColors(this, colorStyle);

    // When the icon theme has no "dialog-password" icon, the style's question-mark icon is used
    // instead.
    const QIcon icon =
        QIcon::fromTheme("dialog-password", style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    m_icon->setObjectName("loginIcon");
    m_icon->setPixmap(icon.pixmap(32, 32));
    m_icon->setToolTip(windowTitle());
    m_icon->setAccessibleName(windowTitle());
    m_prompt->setObjectName("prompt");
    m_prompt->setTextFormat(Qt::PlainText);
    m_prompt->setAccessibleName(frame::OneLine(m_prompt->text()));
    m_password->setObjectName("password");
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setAccessibleName(QStringLiteral("パスワード"));
    // The field's accessible description reuses the prompt's accessible name.
    m_password->setAccessibleDescription(m_prompt->accessibleName());
    m_result->setObjectName("result");
    m_result->setTextFormat(Qt::PlainText);
    m_result->setAccessibleName(QStringLiteral("認証の結果"));
    m_ok->setObjectName("okButton");
    m_ok->setAccessibleName(QStringLiteral("認証"));
    m_ok->setDefault(true);
    m_ok->ApplyStyleColors(colorStyle);
    connect(m_ok, &QPushButton::clicked, this, &CLogin::accept);

    m_retryDelay.setSingleShot(true);
    // The timer only re-enables the button; it does not clear the message or the field.
    connect(&m_retryDelay, &QTimer::timeout, m_ok, [this] { m_ok->setEnabled(true); });

    auto* top = new QHBoxLayout;
    top->addWidget(m_icon, 0, Qt::AlignTop);
    top->addWidget(m_prompt, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_password);
    layout->addWidget(m_result);
    layout->addLayout(buttons);
}

int CLogin::RetryDelayMs(int wrongTries) {
    // 0.5 s, 1 s, 2 s, then 4 s for every further try.
    return kFirstRetryDelayMs << std::clamp(wrongTries - 1, 0, 3);
}

void CLogin::accept() {
    // Enter reaches accept as well as the disabled button, so this check is what actually holds OK
    // back.
    if (m_retryDelay.isActive())
        return;
    QByteArray typed = m_password->text().toUtf8();
    // The string_view points into typed without copying it, which is why filling typed afterwards
    // leaves no other copy made here.
    const bool right =
        common::CheckStartupPassword(std::string_view(typed.constData(), typed.size()), m_storedPassword);
    typed.fill('\0'); // the typed text lives no longer than the check
    if (right) {
        // On success the field is cleared, so the password text does not stay in the widget.
        m_password->clear();
        QDialog::accept();
        return;
    }
    // The count is never reset within the dialog's life, so each wrong try in a row waits at least
    // as long as the one before.
    ++m_wrongTries;
    m_result->setText(QStringLiteral("このパスワードは違います"));
    m_ok->setEnabled(false);
    m_retryDelay.start(RetryDelayMs(m_wrongTries));
    // The wrong text is selected, so whatever the user types next replaces it.
    FocusPassword();
}

void CLogin::reject() {
    // Stopped first, so no pending timeout re-enables OK after the dialog has gone.
    m_retryDelay.stop();
    m_password->clear();
    QDialog::reject();
}

void CLogin::showEvent(QShowEvent* event) {
    // The base show runs first, so the field is visible by the time it is given focus.
    QDialog::showEvent(event);
    FocusPassword();
}

void CLogin::FocusPassword() {
    m_password->selectAll();
    m_password->setFocus();
}

} // namespace mainwnd
