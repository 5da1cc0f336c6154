/*
 * Shows and edits a group list's members through a GroupMembersEditor, which holds the members,
 * the current row, the pending address and recipient text, and which buttons apply. Each command
 * first copies the two edits into the editor with TakeFields, then runs the editor's command,
 * tells any message it returns, and redraws the whole dialog with Show. Show sets m_showing so
 * that the selection signals it raises itself are ignored; without that, OnSelectionChanged would
 * call Click and Show again from inside Show. accept runs the editor's Ok and stays open with a
 * warning when Ok returns text.
 */
#include "addressbook/widgets/CMailing.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "addressbook/AddressEntryNames.h"
#include "addressbook/GroupListFile.h"
#include "addressbook/widgets/CMeiboAdd.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/AccessibleNames.h"
#include "frame/widgets/DialogLook.h"
#include "frame/widgets/Utf8Strings.h"

namespace addressbook {

namespace {

using frame::Q;

// With auto-default off, focusing a command button does not make it the button that Enter presses.
QPushButton* Button(const QString& caption, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setAccessibleName(name);
    button->setAutoDefault(false);
    return button;
}

} // namespace

const QString CMailing::kCaption = QStringLiteral("グループリストアイテム追加、変更");

CMailing::CMailing(GroupMembersEditor editor, frame::UserPrompts& prompts, int colorStyle, QWidget* parent)
    : QDialog(parent), m_editor(std::move(editor)), m_prompts(prompts) {
    setObjectName(QStringLiteral("groupMembersDialog"));
    setWindowTitle(kCaption);
    setSizeGripEnabled(true);
    frame::ApplyDialogColors(this, colorStyle);

    // Read-only: the name comes from the list file's path through GroupListName and is not edited
    // here.
    auto* name = new QLineEdit(Q(GroupListName(m_editor.group().path)), this);
    name->setReadOnly(true);
    name->setAccessibleName(QStringLiteral("グループリスト名"));
    m_address = new QLineEdit(this);
    m_recipient = new QLineEdit(this);
    auto* addressLabel = new QLabel(QStringLiteral("ﾒｰﾙｱﾄﾞﾚｽ"), this);
    addressLabel->setBuddy(m_address);
    frame::NameAfterLabel(addressLabel);
    auto* recipientLabel = new QLabel(QStringLiteral("宛先名（ﾒｰﾙの宛先に入る相手の名前)"), this);
    recipientLabel->setBuddy(m_recipient);
    frame::NameAfterLabel(recipientLabel);

    m_list = new QTreeWidget(this);
    m_list->setAccessibleName(QStringLiteral("現在のｱｲﾃﾑ"));
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHeaderLabels(
        {QString(), QStringLiteral("M"), QStringLiteral("宛先名"), QStringLiteral("メールアドレス")});
    // The kind and mark columns are kept for the member-list layout but not shown here.
    m_list->setColumnHidden(0, true);
    m_list->setColumnHidden(1, true);
    // Width in pixels for the recipient column; the address column takes the rest.
    m_list->setColumnWidth(2, 180);
    auto* listLabel = new QLabel(QStringLiteral("現在のｱｲﾃﾑ"), this);
    listLabel->setAccessibleName(listLabel->text());

    m_add = Button(QStringLiteral("追加(&H)"), QStringLiteral("追加"), this);
    m_change = Button(QStringLiteral("変更(&U)"), QStringLiteral("変更"), this);
    m_delete = Button(QStringLiteral("削除(&D)"), QStringLiteral("削除"), this);
    m_up = Button(QStringLiteral("↑"), QStringLiteral("上へ移動"), this);
    m_down = Button(QStringLiteral("↓"), QStringLiteral("下へ移動"), this);
    connect(m_add, &QPushButton::clicked, this, &CMailing::OnAddEntry);
    connect(m_change, &QPushButton::clicked, this, &CMailing::OnChangeEntry);
    connect(m_delete, &QPushButton::clicked, this, &CMailing::OnDeleteEntry);
    connect(m_up, &QPushButton::clicked, this, &CMailing::OnMoveUp);
    connect(m_down, &QPushButton::clicked, this, &CMailing::OnMoveDown);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CMailing::OnSelectionChanged);

    QDialogButtonBox* buttons = MakeOkCancelButtons(this);

    auto* fields = new QGridLayout;
    fields->addWidget(name, 0, 0, 1, 2);
    fields->addWidget(addressLabel, 1, 0);
    fields->addWidget(m_address, 1, 1);
    fields->addWidget(recipientLabel, 2, 0);
    fields->addWidget(m_recipient, 2, 1);
    auto* commands = new QHBoxLayout;
    for (QPushButton* button : {m_add, m_change, m_delete, m_up, m_down})
        commands->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(commands);
    layout->addWidget(listLabel);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);

    // The fields are filled before focus, so selectAll selects the editor's address text.
    Show();
    m_address->setFocus();
    m_address->selectAll();
}

void CMailing::Show() {
    m_showing = true;
    const std::vector<GroupMember>& members = m_editor.members();
    // Items are rebuilt only when the count changes. For example, after Change the three existing
    // items are retexted in place, while after Add of a fourth member all items are recreated.
    if (m_list->topLevelItemCount() != static_cast<int>(members.size()))
        m_list->clear();
    for (size_t i = 0; i < members.size(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(static_cast<int>(i));
        if (!item)
            item = new QTreeWidgetItem(m_list);
        item->setText(1, Q(members[i].markSymbol));
        item->setText(2, Q(QuoteDisplayName(members[i].recipientName)));
        item->setText(3, Q(members[i].address));
    }
    // The selection is cleared and then set to the editor's current row. An out-of-range row gives
    // a null item and leaves nothing selected.
    m_list->clearSelection();
    if (QTreeWidgetItem* current = m_list->topLevelItem(m_editor.currentRow())) {
        m_list->setCurrentItem(current);
        current->setSelected(true);
        m_list->scrollToItem(current);
    }
    // The edits are reloaded from the editor, so whatever a command left in the pending fields
    // shows here.
    m_address->setText(Q(m_editor.address));
    m_recipient->setText(Q(m_editor.recipientName));
    // Add can be hidden as well as disabled, depending on the editor's state.
    m_add->setVisible(m_editor.addShown());
    m_add->setEnabled(m_editor.addEnabled());
    m_change->setEnabled(m_editor.changeEnabled());
    m_delete->setEnabled(m_editor.deleteEnabled());
    m_showing = false;
}

// Runs before every command, so the editor sees the typed text even when that command does not use
// it.
void CMailing::TakeFields() {
    m_editor.address = m_address->text().toStdString();
    m_editor.recipientName = m_recipient->text().toStdString();
}

void CMailing::Tell(const std::string& message) {
    // An empty message means the command succeeded, so nothing is shown.
    if (!message.empty())
        m_prompts.ShowMessage(message, frame::MessageIcon::Information);
}

void CMailing::OnSelectionChanged() {
    if (m_showing)
        return;
    QTreeWidgetItem* chosen = m_list->currentItem();
    // The current item may not be selected, for example right after a clear; the first selected
    // item is used instead, and with no selection the editor is not told.
    if (!chosen || !chosen->isSelected()) {
        const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
        if (selected.isEmpty())
            return;
        chosen = selected.front();
    }
    // The editor moves to the clicked row, and Show then loads that row's fields into the edits.
    m_editor.Click(m_list->indexOfTopLevelItem(chosen));
    Show();
}

void CMailing::OnAddEntry() {
    TakeFields();
    Tell(m_editor.Add());
    Show();
    // Focus returns to the address field, ready for the next member.
    m_address->setFocus();
}

void CMailing::OnChangeEntry() {
    TakeFields();
    Tell(m_editor.Change());
    Show();
}

void CMailing::OnDeleteEntry() {
    TakeFields();
    // Delete and the two moves return no message, so there is nothing to tell.
    m_editor.Delete();
    Show();
}

void CMailing::OnMoveUp() {
    TakeFields();
    m_editor.MoveUp();
    Show();
}

void CMailing::OnMoveDown() {
    TakeFields();
    m_editor.MoveDown();
    Show();
}

void CMailing::accept() {
    TakeFields();
    // Ok sees the pending input taken just before. Show runs even on a refusal, so the dialog
    // reflects whatever Ok changed.
    const std::string message = m_editor.Ok();
    Show();
    if (!message.empty()) {
        m_prompts.ShowMessage(message, frame::MessageIcon::Warning);
        return;
    }
    QDialog::accept();
}

} // namespace addressbook
