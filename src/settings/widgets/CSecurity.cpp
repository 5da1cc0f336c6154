/*
 * Builds the security options page: the start-up password prompt, the password field, a "設定済み"
 * note, and the mail-file encryption option. The password field and its label are enabled only
 * while the prompt check box is on. The toggled signal keeps them in step, and AfterLoad repeats
 * the update once settings are loaded.
 */
#include "settings/widgets/CSecurity.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "frame/widgets/AccessibleNames.h"

namespace settings {

CSecurity::CSecurity(common::AppSettings& settings, std::filesystem::path dataFolder, QWidget* parent)
    : OptionSetupPage("CSecurity", QString::fromUtf8("セキュリティ"), settings, std::move(dataFolder),
                      parent) {
    auto* layout = new QVBoxLayout(this);
    m_prompt = AddCheck(QString::fromUtf8("起動時にパスワード入力を求める(&P)"), "check1055", this);
    layout->addWidget(m_prompt);
    auto* row = new QHBoxLayout;
    m_passwordLabel = new QLabel(QString::fromUtf8("パスワード"), this);
    m_password = AddText("edit1020", m_passwordLabel, this);
    // Password echo mode hides the typed characters.
    m_password->setEchoMode(QLineEdit::Password);
    m_setNote = AddLabel(QString::fromUtf8("設定済み"), this);
    row->addWidget(m_passwordLabel);
    row->addWidget(m_password, 1);
    row->addWidget(m_setNote);
    layout->addLayout(row);
    layout->addWidget(AddCheck(QString::fromUtf8("メールファイルを暗号化する(&C)"), "check1056", this));
    layout->addWidget(AddLabel(QString::fromUtf8("受信したメールを暗号化して保存します\n"
                                                 "第三者から安易にメールを見られないようにします"),
                               this));
    layout->addStretch();
    connect(m_prompt, &QCheckBox::toggled, this, &CSecurity::UpdatePasswordEnabled);
}

void CSecurity::AfterLoad() {
    // The note shows only when the settings already hold a start-up password.
    m_setNote->setVisible(!m_settings.startupPassword.empty());
    // toggled fires only when the state changes, so if loading leaves the box as it was, the
    // enabled state is recomputed here.
    UpdatePasswordEnabled();
}

void CSecurity::UpdatePasswordEnabled() {
    m_password->setEnabled(m_prompt->isChecked());
    m_passwordLabel->setEnabled(m_prompt->isChecked());
}

} // namespace settings
