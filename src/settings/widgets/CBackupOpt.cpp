/*
 * Asks before the backup of one list. It shows a save icon, the backup folder's path and a remove
 * check, and records the check only when OK accepts the dialog. A cancel leaves removeAfterBackup
 * false.
 */
#include "settings/widgets/CBackupOpt.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "frame/widgets/ThemedButtonLook.h"

namespace settings {

CBackupOpt::CBackupOpt(const std::string& backupFolder, QWidget* parent)
    : QDialog(parent), m_removeCheck(new QCheckBox(
                           QStringLiteral("ﾊﾞｯｸｱｯﾌﾟが完了したｱｲﾃﾑを一覧表から完全削除する(&D)"), this)),
      m_ok(new QPushButton(QStringLiteral("OK"), this)),
      m_cancel(new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this)) {
    setObjectName("backupOptionDialog");
    setWindowTitle(QStringLiteral("バックアップオプション"));
    frame::ApplyDialogColors(this, frame::CurrentColorStyle());

    auto* icon = new QLabel(this);
    icon->setObjectName("icon");
    // A stock style icon at 32 by 32 pixels, given an accessible name since it has no text.
    icon->setPixmap(style()->standardIcon(QStyle::SP_DialogSaveButton).pixmap(32, 32));
    icon->setAccessibleName(QStringLiteral("バックアップ"));
    auto* start = new QLabel(QStringLiteral("ﾌｫﾙﾀﾞのﾊﾞｯｸｱｯﾌﾟを開始します"), this);
    start->setObjectName("startText");
    auto* folder =
        new QLabel(QStringLiteral("ﾊﾞｯｸｱｯﾌﾟﾌｫﾙﾀﾞ: %1").arg(QString::fromStdString(backupFolder)), this);
    folder->setObjectName("backupFolder");
    // Plain text keeps a folder path that looks like markup from being shown as rich text.
    folder->setTextFormat(Qt::PlainText);
    m_removeCheck->setObjectName("removeAfterBackup");
    m_ok->setObjectName("okButton");
    // Enter presses OK.
    m_ok->setDefault(true);
    m_cancel->setObjectName("cancelButton");
    connect(m_ok, &QPushButton::clicked, this, &CBackupOpt::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CBackupOpt::reject);

    auto* texts = new QVBoxLayout;
    texts->addWidget(start);
    texts->addWidget(folder);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    // The text column takes the spare width, while the icon stays at the top.
    top->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_removeCheck);
    layout->addLayout(buttons);
}

void CBackupOpt::accept() {
    // Read before QDialog::accept, so the value is set by the time the dialog's result returns to
    // the caller.
    m_removeAfter = m_removeCheck->isChecked();
    QDialog::accept();
}

} // namespace settings
