/*
 * Builds a dialog for one roster member from the fields it is given. On OK it writes back only
 * what the user changed, or, when adding, all four fields. The edits' modified flags carry the
 * change state from the constructor to accept, which is why the constructor fills the edits with
 * setText.
 */
#include "addressbook/widgets/CDohoUpd.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/UserPrompts.h"

namespace addressbook {

namespace {

// The accessible name matches the field's label, so the edit can be found by its label's text.
QLineEdit* Field(const QString& name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setAccessibleName(name);
    return edit;
}

} // namespace

CDohoUpd::CDohoUpd(RosterMemberFields& fields, bool addMode, frame::UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), m_fields(fields), m_addMode(addMode), m_prompts(prompts) {
    setWindowTitle(addMode ? QStringLiteral("送信名簿項目の変更/追加")
                           : QStringLiteral("送信名簿項目の変更"));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    m_address = Field(QStringLiteral("メールアドレス"), this);
    m_name = Field(QStringLiteral("名前"), this);
    m_subject = Field(QStringLiteral("件名"), this);
    m_content = new QPlainTextEdit(this);
    m_content->setAccessibleName(QStringLiteral("メール内容"));
    m_content->setTabChangesFocus(true);
    form->addRow(QStringLiteral("メールアドレス"), m_address);
    form->addRow(QStringLiteral("名前"), m_name);
    // The content label stands alone on its row. The subject and content edits sit below the form,
    // and the subject has no visible label of its own.
    auto* contentLabel = new QLabel(QStringLiteral("メール内容"), this);
    form->addRow(contentLabel);
    layout->addWidget(m_subject);
    layout->addWidget(m_content, 1);

    m_address->setText(QString::fromStdString(fields.address));
    m_name->setText(QString::fromStdString(fields.name));
    // Adding starts with a fixed subject and text for the new member. Changing shows the member's
    // own subject and text, read-only, because accept never writes them in that mode.
    if (addMode) {
        m_subject->setText(QStringLiteral("同報メールの名簿追加機能で追加されたアイテムです"));
        m_content->setPlainText(QStringLiteral("このアイテムは手動で追加されたものです。"));
    } else {
        m_subject->setText(QString::fromStdString(fields.subject));
        m_content->setPlainText(QString::fromStdString(fields.content));
        m_subject->setReadOnly(true);
        m_content->setReadOnly(true);
    }
    // setText leaves an edit unmodified: only what the user types counts as a change.
    auto* buttons = new QDialogButtonBox(this);
    // OK is the only button; closing the dialog any other way goes through QDialog's reject.
    m_ok = buttons->addButton(QStringLiteral("OK(&O)"), QDialogButtonBox::AcceptRole);
    m_ok->setAccessibleName(QStringLiteral("OK"));
    m_ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDohoUpd::accept);
    layout->addWidget(buttons);
    // The address is selected and focused, so typing replaces it.
    m_address->selectAll();
    m_address->setFocus();
    resize(420, addMode ? 300 : 420);
}

// For example, changing a member with only the name edited writes the name and leaves the address
// as it was. When the address is written it is trimmed; the name never is.
void CDohoUpd::accept() {
    const bool nameChanged = m_name->isModified();
    const bool addressChanged = m_address->isModified();
    if (!m_addMode && !nameChanged && !addressChanged) {
        reject();
        return;
    }
    // This check applies in add mode too, where nothing needs to be edited to reach this point.
    if (m_address->text().trimmed().isEmpty()) {
        m_prompts.ShowMessage("メールアドレスは省略できません", frame::MessageIcon::Warning);
        return;
    }
    if (nameChanged || m_addMode)
        m_fields.name = m_name->text().toStdString();
    if (addressChanged || m_addMode)
        m_fields.address = m_address->text().trimmed().toStdString();
    if (m_addMode) {
        m_fields.subject = m_subject->text().toStdString();
        m_fields.content = m_content->toPlainText().toStdString();
    }
    QDialog::accept();
}

} // namespace addressbook
