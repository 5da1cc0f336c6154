/*
 * Builds the entry dialog around an EntryEditor. The constructor fills the fields from the
 * editor's stored entry and its opening address and recipient, then shapes the window by the edit
 * mode. Typing in the address or recipient field refreshes the preview line. OK and the add button
 * both go through Save, which hands TypedFields to the editor and reports a refusal or failure
 * with a message. OK then closes the dialog, while the add button leaves it open for the next
 * entry. The note converters keep the edit's LF line ends apart from the stored CR LF.
 */
#include "addressbook/widgets/CMeiboAdd.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "addressbook/widgets/AccountCombo.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/AccessibleNames.h"
#include "frame/widgets/DialogLook.h"
#include "frame/widgets/Utf8Strings.h"

namespace addressbook {

namespace {

using frame::Q;

// A label for a field; the field is read with the label's words.
QLabel* FieldLabel(const QString& caption, QWidget* field, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setBuddy(field);
    frame::NameAfterLabel(label);
    return label;
}

} // namespace

const QString CMeiboAdd::kCaption = QStringLiteral("宛先ﾘｽﾄの追加/変更");

QString NoteForEdit(const std::string& note) {
    // Stored notes end their lines with CR LF, and the edit gets LF only, so "a\r\nb" becomes
    // "a\nb"; a lone CR is left as it is.
    return Q(note).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QDialogButtonBox* MakeOkCancelButtons(QDialog* dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    // Each button's text is set explicitly, so the captions do not follow Qt's translated standard
    // texts, and the accessible names match them.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("ｷｬﾝｾﾙ"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("ｷｬﾝｾﾙ"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

std::string NoteFromEdit(const QString& text) {
    QString note = text;
    // Folding CR LF to LF first keeps existing pairs from doubling: "a\r\nb\nc" becomes "a\nb\nc"
    // and then "a\r\nb\r\nc".
    note.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    return note.toStdString();
}

CMeiboAdd::CMeiboAdd(EntryEditor editor, const common::AccountTable& accounts, std::atomic<int>& comboDropped,
                     frame::UserPrompts& prompts, int colorStyle, QWidget* parent)
    : QDialog(parent), m_editor(std::move(editor)), m_prompts(prompts) {
    setObjectName(QStringLiteral("entryDialog"));
    setWindowTitle(kCaption);
    frame::ApplyDialogColors(this, colorStyle);
    const EntryEditMode mode = m_editor.mode();
    const EntryFields& stored = m_editor.stored();

    m_title = new QLabel(this);
    // One of three titles, chosen by edit mode: adding an entry, changing an entry, or changing a
    // member of a group list.
    m_title->setText(mode == EntryEditMode::kAdd      ? QStringLiteral("宛先リスト項目の追加")
                     : mode == EntryEditMode::kChange ? QStringLiteral("宛先リスト項目の変更")
                                                      : QStringLiteral("ｸﾞﾙｰﾌﾟﾘｽﾄ内ｱｲﾃﾑの変更"));
    m_title->setAccessibleName(m_title->text());
    m_displayName = new QLineEdit(Q(stored.displayName), this);
    // The address and recipient fields open with what the editor offers for editing rather than
    // the stored fields, while the display name is taken as stored.
    m_address = new QLineEdit(Q(m_editor.OpeningAddress()), this);
    m_recipient = new QLineEdit(Q(m_editor.OpeningRecipient()), this);
    m_preview = new QLabel(this);
    m_account = new AccountCombo(accounts, stored.sendAccount, comboDropped, this);
    m_account->setAccessibleName(QStringLiteral("送信時に使用するSMTPサーバー"));
    auto* accountGroup = new QGroupBox(QStringLiteral("送信時に使用するSMTPサーバー"), this);
    (new QVBoxLayout(accountGroup))->addWidget(m_account);
    m_noteGroup = new QGroupBox(QStringLiteral("送信時に使用する下書き"), this);
    m_note = new QPlainTextEdit(NoteForEdit(stored.note), m_noteGroup);
    m_note->setAccessibleName(QStringLiteral("送信時に使用する下書き"));
    (new QVBoxLayout(m_noteGroup))->addWidget(m_note);

    auto* form = new QFormLayout;
    // The display-name and recipient captions sit on a row of their own with the field on the row
    // below, while the address keeps its caption and field on one row.
    form->addRow(FieldLabel(QStringLiteral("識別名（このｱｲﾃﾑを識別するための名前）"), m_displayName, this));
    form->addRow(m_displayName);
    form->addRow(FieldLabel(QStringLiteral("ﾒｰﾙｱﾄﾞﾚｽ"), m_address, this), m_address);
    form->addRow(FieldLabel(QStringLiteral("宛先名（ﾒｰﾙの宛先に入る相手の名前）"), m_recipient, this));
    form->addRow(m_recipient);
    form->addRow(m_preview);

    m_add = new QPushButton(QStringLiteral("追加(&H)"), this);
    m_add->setAccessibleName(QStringLiteral("追加"));
    // The add button does not become the default button when it has focus, so Enter keeps going to
    // OK.
    m_add->setAutoDefault(false);
    connect(m_add, &QPushButton::clicked, this, &CMeiboAdd::OnAdd);
    QDialogButtonBox* buttons = MakeOkCancelButtons(this);
    buttons->addButton(m_add, QDialogButtonBox::ActionRole);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addLayout(form);
    layout->addWidget(accountGroup);
    // Stretch 1 lets the note box take the height the window gains when it is resized.
    layout->addWidget(m_noteGroup, 1);
    layout->addWidget(buttons);

    // Only adding offers the add button; changing an entry or a member saves through OK alone.
    if (mode != EntryEditMode::kAdd)
        m_add->hide();
    if (mode == EntryEditMode::kMember) {
        // A member has only an address and a recipient name.
        m_displayName->setEnabled(false);
        accountGroup->setEnabled(false);
        m_noteGroup->hide();
    }
    // These are connected only after the fields are filled, so the call below draws the first
    // preview itself.
    connect(m_address, &QLineEdit::textChanged, this, &CMeiboAdd::OnChangeAddressOrName);
    connect(m_recipient, &QLineEdit::textChanged, this, &CMeiboAdd::OnChangeAddressOrName);
    OnChangeAddressOrName();
    m_address->setFocus();
    m_address->selectAll();
}

EntryFields CMeiboAdd::TypedFields() const {
    // The note goes back to CR LF line ends here; in member mode the disabled display name and
    // account are still read.
    return {m_displayName->text().toStdString(), m_address->text().toStdString(),
            m_recipient->text().toStdString(), m_account->account(), NoteFromEdit(m_note->toPlainText())};
}

void CMeiboAdd::OnChangeAddressOrName() {
    m_preview->setText(Q(EntryPreview(m_address->text().toStdString(), m_recipient->text().toStdString())));
    // An empty preview would leave the label without a name, so a fixed caption stands in.
    m_preview->setAccessibleName(m_preview->text().isEmpty() ? QStringLiteral("宛先の表示")
                                                             : m_preview->text());
}

bool CMeiboAdd::Save() {
    const EntrySaveResult result = m_editor.SaveEntry(TypedFields());
    if (!result.ok()) {
        // A refusal is shown as information and any other failure as a warning; focus returns to
        // the address and the typed values stay for correction.
        m_prompts.ShowMessage(result.message, result.kind == EntrySaveResult::kRefused
                                                  ? frame::MessageIcon::Information
                                                  : frame::MessageIcon::Warning);
        m_address->setFocus();
        return false;
    }
    // An ok result of another kind still lets OK close or the add button continue, but without
    // onSaved, which is only for saves that wrote something.
    if (result.kind == EntrySaveResult::kSaved && onSaved)
        onSaved();
    return true;
}

void CMeiboAdd::accept() {
    if (Save())
        QDialog::accept();
}

void CMeiboAdd::OnAdd() {
    if (Save()) {
        // The fields are not cleared; the address is selected so the next entry can be typed over
        // it.
        m_address->setFocus();
        m_address->selectAll();
    }
}

} // namespace addressbook
