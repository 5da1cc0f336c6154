#include "store/widgets/CMakeFol.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/UserPrompts.h"
#include "frame/widgets/DialogLook.h"
#include "store/FolderNameRules.h"

namespace store {

CMakeFol::CMakeFol(frame::UserPrompts& prompts, const std::string& parentFolder,
                   const std::string& currentName, bool renameMode, int colorStyle, QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_parent(parentFolder), m_currentName(currentName),
      m_renameMode(renameMode), m_edit(new QLineEdit(this)),
      m_okButton(new QPushButton(QStringLiteral("OK"), this)) {
    setObjectName("makeFolderDialog");
    setWindowTitle(QStringLiteral("メールフォルダの作成"));
    frame::ApplyDialogColors(this, colorStyle);

    auto* label = new QLabel(QStringLiteral("フォルダ名"), this);
    label->setObjectName("nameLabel");
    auto* hint = new QLabel(
        QStringLiteral("フォルダ名のみを指定してください。\nフルパス名の必要はありません。"), this);
    hint->setObjectName("nameHint");
    hint->setAccessibleName(QStringLiteral("フォルダ名のみを指定してください"));
    m_edit->setObjectName("nameEdit");
    m_edit->setAccessibleName(QStringLiteral("フォルダ名"));
    label->setBuddy(m_edit);
    m_okButton->setObjectName("okButton");
    m_okButton->setAccessibleName(QStringLiteral("OK"));
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &CMakeFol::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_edit, 1);
    row->addWidget(m_okButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(hint);

    if (m_renameMode) {
        m_edit->setText(QString::fromStdString(currentName));
        m_edit->selectAll();
        hint->hide();
    }
    m_edit->setFocus();
}

void CMakeFol::accept() {
    const std::string text = m_edit->text().toStdString();
    const FolderNameAnswer answer = CheckFolderNameAnswer(text, m_currentName, m_parent, m_renameMode);
    switch (answer.outcome) {
    case FolderNameAnswer::kStay:
        m_prompts.ShowMessage(answer.message, frame::MessageIcon::Warning);
        m_edit->setFocus();
        return;
    case FolderNameAnswer::kCancel:
        reject();
        return;
    case FolderNameAnswer::kAccept:
        break;
    }
    if (m_renameMode) {
        m_newPath = answer.path;
        m_name = text;
    } else {
        m_name = answer.path;
    }
    QDialog::accept();
}

} // namespace store
