/*
 * Builds a dialog that creates or changes a group list and, on OK, passes its fields to
 * GroupListMaker according to the mode. In change mode the list file's header is read first, so
 * the account combo and the note start from the file's values. accept builds a NewGroupList from
 * the name, account and note and calls ChangeGroupList, CreateGroupList or MakeGroupFromEntries.
 * It then acts on the answer's outcome: stay open with a warning, close as cancelled, or close as
 * accepted keeping the new path.
 */
#include "addressbook/widgets/CMakeList.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "addressbook/GroupListFile.h"
#include "addressbook/GroupListMaker.h"
#include "addressbook/widgets/AccountCombo.h"
#include "addressbook/widgets/CMeiboAdd.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/AccessibleNames.h"
#include "frame/widgets/DialogLook.h"

namespace addressbook {

CMakeList::CMakeList(Target target, const common::AccountTable& accounts, std::atomic<int>& comboDropped,
                     frame::UserPrompts& prompts, int colorStyle, QWidget* parent)
    : QDialog(parent), m_target(std::move(target)), m_prompts(prompts) {
    setObjectName(QStringLiteral("groupListDialog"));
    const bool change = m_target.mode == Mode::kChange;
    setWindowTitle(change ? QStringLiteral("グループリストの変更") : QStringLiteral("グループリストの追加"));
    frame::ApplyDialogColors(this, colorStyle);

    // Outside change mode this entry is never read from a file, so the note starts from a
    // default-constructed entry.
    CAddressEntry old;
    if (change) {
        old.path = m_target.oldPath.string();
        // The header is read from the list's own file, using the address-book defaults.
        ReadGroupListHeader(old, m_target.defaults);
    }
    m_name = new QLineEdit(QString::fromStdString(m_target.name), this);
    auto* nameLabel = new QLabel(QStringLiteral("グループリスト名"), this);
    nameLabel->setBuddy(m_name);
    frame::NameAfterLabel(nameLabel);
    m_account = new AccountCombo(accounts, change ? old.sendAccount : std::string(), comboDropped, this);
    m_account->setAccessibleName(QStringLiteral("送信時に使用するSMTPサーバー"));
    auto* accountGroup = new QGroupBox(QStringLiteral("送信時に使用するSMTPサーバー"), this);
    (new QVBoxLayout(accountGroup))->addWidget(m_account);
    m_addSelected = new QCheckBox(QStringLiteral("宛先リストの選択中のアイテムを追加する(&A)"), this);
    m_addSelected->setAccessibleName(frame::AccessibleCaption(m_addSelected->text()));
    m_addSelected->setChecked(true);
    // The check box is shown only in new mode; the other modes never read it.
    m_addSelected->setVisible(m_target.mode == Mode::kNew);
    auto* noteGroup = new QGroupBox(QStringLiteral("送信時に使用する下書き"), this);
    // NoteForEdit converts the stored note for editing, and accept converts it back with
    // NoteFromEdit.
    m_note = new QPlainTextEdit(NoteForEdit(old.note), noteGroup);
    m_note->setAccessibleName(QStringLiteral("送信時に使用する下書き"));
    (new QVBoxLayout(noteGroup))->addWidget(m_note);

    QDialogButtonBox* buttons = MakeOkCancelButtons(this);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(m_name, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    layout->addWidget(accountGroup);
    layout->addWidget(m_addSelected);
    layout->addWidget(noteGroup, 1);
    layout->addWidget(buttons);
    m_name->setFocus();
    m_name->selectAll();
}

void CMakeList::accept() {
    const NewGroupList list{m_name->text().toStdString(), m_account->account(),
                            NoteFromEdit(m_note->toPlainText())};
    GroupListAnswer answer;
    switch (m_target.mode) {
    case Mode::kChange:
        answer = ChangeGroupList(m_target.bookFolder, m_target.oldPath, list, m_target.defaults);
        break;
    case Mode::kFromMail:
        // Without a mail the list is created with no members.
        answer = CreateGroupList(m_target.bookFolder, list,
                                 m_target.mail ? MembersOfMail(*m_target.mail) : std::vector<GroupMember>());
        break;
    case Mode::kNew:
        // An unset selectedEntries callback gives an empty list even when the box is checked.
        answer = m_addSelected->isChecked() && m_target.selectedEntries
                     ? MakeGroupFromEntries(m_target.bookFolder, list, m_target.selectedEntries())
                     : CreateGroupList(m_target.bookFolder, list, {});
        break;
    }
    switch (answer.outcome) {
    // kStay keeps the dialog open with the answer's warning and returns focus to the name field.
    case GroupListAnswer::kStay:
        m_prompts.ShowMessage(answer.message, frame::MessageIcon::Warning);
        m_name->setFocus();
        return;
    case GroupListAnswer::kCancelled:
        reject();
        return;
    case GroupListAnswer::kDone:
        // The path is stored before closing, so path() holds it once exec returns.
        m_path = answer.path;
        QDialog::accept();
        return;
    }
}

} // namespace addressbook
