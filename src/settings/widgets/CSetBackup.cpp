/*
 * Builds the backup options page: the backup root field with a browse button, the removable-drive
 * option, and the backup behaviour options. OnBrowse starts its folder dialog at the field's
 * folder, resolved against the data folder. It puts the chosen folder into the field and sets the
 * removable-drive option from where that folder lies. chooseFolder and isRemovable, when set, take
 * the place of the dialog and the drive test.
 */
#include "settings/widgets/CSetBackup.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/widgets/FileChooser.h"
#include "platform/RemovableDrive.h"
#include "settings/widgets/PageControls.h"

namespace settings {

CSetBackup::CSetBackup(common::AppSettings& settings, std::filesystem::path dataFolder, QWidget* parent)
    : OptionSetupPage("CSetBackup", QString::fromUtf8("バックアップ"), settings, std::move(dataFolder),
                      parent) {
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QString::fromUtf8("メールをコピーするルートフォルダを設定します"), this);
    layout->addWidget(label);
    auto* row = new QHBoxLayout;
    m_folder = AddText("edit1020", label, this);
    QPushButton* browse = MakeButton(QString::fromUtf8("参照(&R)..."), "button1068", this);
    row->addWidget(m_folder, 1);
    row->addWidget(browse);
    layout->addLayout(row);
    m_removable = AddCheck(QString::fromUtf8("リムーバルドライブ指定(ドライブ名は起動ドライブ)(&V)"),
                           "check1056", this);
    layout->addWidget(m_removable);
    layout->addWidget(
        AddCheck(QString::fromUtf8("バックアップ済みのアイテムを色分けする(&C)"), "check1055", this));
    layout->addWidget(AddLabel(
        QString::fromUtf8("受信一覧リストのバックアップ済みのアイテムはグレー表示になります。"), this));
    layout->addWidget(AddCheck(QString::fromUtf8("バックアップ後アイテムを削除する(&D)"), "check1057", this));
    layout->addWidget(AddLabel(
        QString::fromUtf8(
            "バックアップの対象フォルダは「フォルダ管理ダイアログ」かフォルダ毎に設定してください。\n"
            "バックアップは手動（ツールメニューから）または自動（メンテナンス設定）で可能です。"),
        this));
    layout->addStretch();
    connect(browse, &QPushButton::clicked, this, &CSetBackup::OnBrowse);
}

void CSetBackup::OnBrowse() {
    // The field text goes through ResolveBackupFolder with m_dataFolder, so the dialog starts in
    // the folder the entry actually resolves to.
    const QString start = QString::fromStdString(
        common::ResolveBackupFolder(m_folder->text().toStdString(), m_dataFolder).string());
    // The chooseFolder hook, when set, answers instead of the folder dialog.
    const QString chosen =
        chooseFolder
            ? chooseFolder(start)
            : frame::PickDirectory(this, QString::fromUtf8("バックアップするフォルダを指定する"), start);
    // An empty result means the choice was cancelled, and the field and check box stay as they
    // were.
    if (chosen.isEmpty())
        return;
    m_folder->setText(chosen);
    const std::filesystem::path folder = chosen.toStdString();
    // Overwrites any earlier setting of the check box with the answer for the new folder. The
    // isRemovable hook is used when set, and the platform test otherwise.
    m_removable->setChecked(isRemovable ? isRemovable(folder) : platform::IsOnRemovableDrive(folder));
}

} // namespace settings
