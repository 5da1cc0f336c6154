/*
 * A dialog that picks where an import goes: an existing folder from the combo, or a new folder
 * named in the edit. The combo lists `m_folders` by name in their given order, so combo index i is
 * `m_folders[i]`. `accept` gives a typed name priority. It asks `CreateImportFolder` to make the
 * folder under the mail root, and on a message it shows it and keeps the dialog open. With no
 * name, the combo's current entry is used. The caller reads `target()` and `newFolder()` only
 * after the dialog returns Accepted.
 */
#include "settings/widgets/CWinMail.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/UserPrompts.h"
#include "frame/widgets/DialogLook.h"
#include "settings/ExternalMailImport.h"

namespace settings {

// `folders` is moved in before the combo is filled from it, and `accept` indexes the same vector
// by combo position, so the two must stay in step.
CWinMail::CWinMail(frame::UserPrompts& prompts, const std::string& sourceName,
                   std::vector<FolderChoice> folders, std::filesystem::path mailRoot, int foldersInUse,
                   int colorStyle, QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_folders(std::move(folders)), m_mailRoot(std::move(mailRoot)),
      m_foldersInUse(foldersInUse), m_combo(new QComboBox(this)), m_edit(new QLineEdit(this)) {
    setObjectName("CWinMail");
    setWindowTitle(QStringLiteral("外部ﾒｰﾗｰからのｲﾝﾎﾟｰﾄ"));
    frame::ApplyDialogColors(this, colorStyle);

    auto* source = new QLabel(QString::fromStdString(sourceName), this);
    source->setObjectName("sourceName");
    source->setAccessibleName(QStringLiteral("インポートするフォルダ"));
    auto* lead = new QLabel(QStringLiteral("をインポートします"), this);
    lead->setObjectName("sourceLead");
    lead->setAccessibleName(QStringLiteral("をインポートします"));
    auto* existing = new QLabel(QStringLiteral("既存フォルダ選択"), this);
    existing->setObjectName("existingLabel");
    existing->setAccessibleName(QStringLiteral("既存フォルダ選択"));
    auto* fresh = new QLabel(QStringLiteral("新規フォルダ作成"), this);
    fresh->setObjectName("newLabel");
    fresh->setAccessibleName(QStringLiteral("新規フォルダ作成"));
    for (const FolderChoice& folder : m_folders)
        m_combo->addItem(QString::fromStdString(folder.name));
    m_combo->setObjectName("folderCombo");
    m_combo->setAccessibleName(QStringLiteral("既存フォルダ"));
    existing->setBuddy(m_combo);
    m_edit->setObjectName("newFolderEdit");
    m_edit->setAccessibleName(QStringLiteral("新規フォルダ名"));
    fresh->setBuddy(m_edit);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName("okButton");
    ok->setAccessibleName(QStringLiteral("OK"));
    // As the default button, Enter in the edit runs the overridden `accept` below.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CWinMail::accept);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName("cancelButton");
    cancel->setAccessibleName(QStringLiteral("キャンセル"));
    connect(cancel, &QPushButton::clicked, this, &CWinMail::reject);

    auto* sourceRow = new QHBoxLayout;
    sourceRow->addWidget(source);
    sourceRow->addWidget(lead);
    sourceRow->addStretch(1);
    auto* grid = new QGridLayout;
    grid->addWidget(existing, 0, 0);
    grid->addWidget(m_combo, 0, 1);
    grid->addWidget(fresh, 1, 0);
    grid->addWidget(m_edit, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(sourceRow);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

void CWinMail::accept() {
    // Trimming means a name of only spaces counts as empty and falls through to the combo choice.
    const std::string name = m_edit->text().trimmed().toStdString();
    if (!name.empty()) {
        const settings::ImportFolderResult made =
            settings::CreateImportFolder(m_mailRoot, name, m_foldersInUse);
        if (!made.message.empty()) {
            // The folder limit is told as a fact, a name that cannot be taken as a warning.
            const bool limit = m_foldersInUse >= settings::kMaxImportFolders;
            m_prompts.ShowMessage(made.message,
                                  limit ? frame::MessageIcon::Information : frame::MessageIcon::Warning);
            m_edit->setFocus();
            return;
        }
        m_target = made.folder.string();
        m_newFolder = true;
        // The base class is called explicitly, because calling `accept()` here would re-enter this
        // override.
        QDialog::accept();
        return;
    }
    const int chosen = m_combo->currentIndex();
    // An empty combo gives index -1, so OK with no name and no folders does nothing and the dialog
    // stays open.
    if (chosen < 0 || chosen >= static_cast<int>(m_folders.size()))
        return;
    m_target = m_folders[static_cast<size_t>(chosen)].path;
    QDialog::accept();
}

} // namespace settings
