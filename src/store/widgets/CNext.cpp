#include "store/widgets/CNext.h"

#include <QCheckBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/OptionBits.h"
#include "frame/widgets/DialogLook.h"

namespace store {

namespace {

QLabel* MakeText(const QString& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAccessibleName(text);
    return label;
}

} // namespace

CNext::CNext(uint32_t& optionsWord, int colorStyle, QWidget* parent)
    : QDialog(parent), m_optionsWord(optionsWord),
      m_dontAskAgainBox(new QCheckBox(QStringLiteral("以後このメッセージを表示しない(&D)"), this)),
      m_saveToSettingsBox(new QCheckBox(QStringLiteral("設定データに保存する(&V)"), this)),
      m_changeButton(new QPushButton(QStringLiteral("フォルダ変更(&C)"), this)),
      m_noButton(new QPushButton(QStringLiteral("いいえ(&N)"), this)) {
    setObjectName("nextFolderDialog");
    setWindowTitle(QStringLiteral("フォルダ変更確認"));
    frame::ApplyDialogColors(this, colorStyle);

    m_dontAskAgainBox->setObjectName("dontAskAgain");
    m_dontAskAgainBox->setAccessibleName(QStringLiteral("以後このメッセージを表示しない"));
    m_dontAskAgainBox->setChecked(true);
    m_saveToSettingsBox->setObjectName("saveToSettings");
    m_saveToSettingsBox->setAccessibleName(QStringLiteral("設定データに保存する"));
    m_saveToSettingsBox->setChecked(false);
    m_changeButton->setObjectName("changeFolderButton");
    m_changeButton->setAccessibleName(QStringLiteral("フォルダ変更"));
    m_changeButton->setDefault(true);
    m_noButton->setObjectName("noButton");
    m_noButton->setAccessibleName(QStringLiteral("いいえ"));
    connect(m_changeButton, &QPushButton::clicked, this, &CNext::accept);
    connect(m_noButton, &QPushButton::clicked, this, &CNext::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_changeButton);
    buttons->addWidget(m_noButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        MakeText(QStringLiteral("このフォルダに未読メールはありません。"), "noUnreadText", this));
    layout->addWidget(
        MakeText(QStringLiteral("未読メールがあるフォルダに移りますか？"), "questionText", this));
    layout->addWidget(m_dontAskAgainBox);
    layout->addWidget(m_saveToSettingsBox);
    layout->addLayout(buttons);

    // The question comes up where the user clicked, keeping its size.
    adjustSize();
    move(QCursor::pos());
}

void CNext::accept() {
    m_dontAskAgain = m_dontAskAgainBox->isChecked();
    if (m_saveToSettingsBox->isChecked())
        m_optionsWord |= common::kOptionNoUnreadFolderQuestion;
    else
        m_optionsWord &= ~static_cast<uint32_t>(common::kOptionNoUnreadFolderQuestion);
    QDialog::accept();
}

} // namespace store
