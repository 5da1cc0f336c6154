/*
 * Wires the compose window's To, Cc and Bcc fields to the address book and to the account combo.
 * The constructor hooks the account and priority combos and the fields' row drops;
 * RegisterCommands puts the picker and list-editor commands into the window's table, and their
 * handlers open dialogs made by the main window's services. Every recipient change ends in one of
 * the Add or Append helpers, which rewrite a field's text and let its height follow its lines.
 * Anything that reaches the main window first checks MainAlive or a QPointer to the compose
 * window, because either window can go away while a dialog runs.
 */
#include "compose/widgets/ComposeAddressController.h"
#include "frame/widgets/DialogRunner.h"

#include <QComboBox>
#include <QMainWindow>
#include <QPointer>
#include <QTextCursor>

#include <set>

#include "common/OptionBits.h"
#include "common/TextUtil.h"
#include "compose/ComposeCommandRules.h"
#include "compose/ComposeIds.h"
#include "compose/widgets/CEditEdit.h"
#include "compose/widgets/CompletionField.h"
#include "compose/widgets/ComposeContext.h"
#include "compose/widgets/ComposeControls.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/AddressDialogs.h"
#include "frame/widgets/ComposeHost.h"
#include "frame/widgets/MainWindowPort.h"
#include "frame/widgets/Services.h"
#include "store/ListIds.h"
#include "store/ListRowDrag.h"

namespace compose {

namespace {

// A picker command: the picker's mode and the field that takes the focus after it (0: the body).
struct PickerRow {
    // A command id from kPickerRows, and the key OnAddressPicker looks up.
    int command;
    int mode;
    // 0 sends the focus to the body after the picker closes; otherwise it names the address field
    // that takes it.
    int field;
    const char* caption; // the menu item's
};
const PickerRow kPickerRows[] = {
    {kCmdAddressList, frame::AddressPicker::kModeBoxes, 0, "宛先リストダイアログを表示(&L)..."},
    {kCtlToButton, frame::AddressPicker::kModeTo, kCtlTo, "Toへ入力..."},
    {kCtlCcButton, frame::AddressPicker::kModeCc, kCtlCc, "CCへ入力..."},
    {kCtlBccButton, frame::AddressPicker::kModeBcc, kCtlBcc, "BCCへ入力..."},
};

} // namespace

// The account combo's index change runs OnAccountChanged, which fills From and Reply-To from the
// account and also counts as a change of the mail.
ComposeAddressController::ComposeAddressController(ComposeContext& context) : m_context(context) {
    connect(m_context.controls.account, &QComboBox::currentIndexChanged, this,
            [this] { OnAccountChanged(); });
    // A priority change only sets the flag; the flag is what makes the change count when the mail
    // is saved.
    connect(m_context.controls.priority, &QComboBox::currentIndexChanged, this,
            [this] { m_context.priorityChanged = true; });
    // Rows of the address list dragged onto To, Cc or Bcc add the recipients they stand for.
    const std::pair<CEditEdit*, int> fields[] = {
        {m_context.controls.to, kCtlTo}, {m_context.controls.cc, kCtlCc}, {m_context.controls.bcc, kCtlBcc}};
    for (const auto& [field, fieldId] : fields) {
        // A field that was not built is skipped, so it gets no drop callback.
        if (!field)
            continue;
        // Each lambda captures the field's id rather than its pointer; AddAddresses looks the
        // field up again when the drop lands.
        field->dropTarget().SetRowDropCallback([this, fieldId](const store::ListRowDrag& drag, bool drop) {
            // Returning false refuses the drag, for rows from any other list or for rows that
            // stand for no recipient.
            if (drag.listId != store::kAddressListId || drag.recipients.empty())
                return false;
            // With drop false the callback only reports that it would accept. With drop true each
            // recipient is joined on with a comma.
            if (drop) {
                for (const std::string& recipient : drag.recipients)
                    AddAddresses(fieldId, recipient);
            }
            return true;
        });
    }
}

ComposeAddressController::~ComposeAddressController() = default;

// The picker rows are registered with their menu captions and one handler that receives the
// command id. The three list editors are registered with the shorter Add form and no caption.
void ComposeAddressController::RegisterCommands(frame::CommandTable& table) {
    for (const PickerRow& picker : kPickerRows) {
        frame::CommandRow row;
        row.id = picker.command;
        row.owner = "addresses";
        row.caption = picker.caption;
        row.handler = [this](int id) { OnAddressPicker(id); };
        table.Add(std::move(row));
    }
    ComposeControls& controls = m_context.controls;
    // The lambdas hold a reference to the context's controls, which stays valid while the context
    // does.
    table.Add(kCtlToEdit, "addresses", [this, &controls] { EditRecipientList(controls.to, "To"); });
    table.Add(kCtlCcEdit, "addresses", [this, &controls] { EditRecipientList(controls.cc, "Cc"); });
    table.Add(kCtlBccEdit, "addresses", [this, &controls] { EditRecipientList(controls.bcc, "Bcc"); });
}

void ComposeAddressController::OnAddressPicker(int command) {
    if (!m_context.MainAlive())
        return;
    // The last row whose command matches wins. An id that is not in the table leaves picked null
    // and nothing opens.
    const PickerRow* picked = nullptr;
    for (const PickerRow& row : kPickerRows) {
        if (row.command == command)
            picked = &row;
    }
    const frame::AddressPickerMaker& make = m_context.host.port().services().newAddressPicker;
    if (!picked || !make)
        return;
    // On the heap: the window (its parent) may be destroyed while the picker's loop runs, and a
    // dialog on the stack would then be deleted twice.
    QPointer<frame::AddressPicker> picker =
        make(m_context.run, m_context.host.port(), picked->mode, false, &m_context.window);
    QPointer<QMainWindow> window(&m_context.window);
    // The picker calls this to hand its choice on. It refuses (false) once the compose window is
    // gone or the user has closed it, so nothing is written into dead fields.
    picker->handToCompose = [this, window](const frame::PickedRecipients& recipients) {
        if (!window || m_context.closed)
            return false;
        for (const std::string& line : recipients.to)
            AddToAddresses(line);
        for (const std::string& line : recipients.cc)
            AddCcAddresses(line);
        for (const std::string& line : recipients.bcc)
            AddBccAddresses(line);
        return true;
    };
    frame::RunDialog(m_context.prompts, *picker);
    // Deleting the pointer's data does nothing when the picker was already destroyed with its
    // parent, because the pointer is then null.
    delete picker.data();
    if (!window)
        return;
    // For the To button the To field gets the focus with its caret at the end; for the boxes
    // command (field 0) the body does.
    if (auto* edit =
            qobject_cast<CEditEdit*>(m_context.controls.Control(picked->field ? picked->field : kCtlBody))) {
        edit->moveCursor(QTextCursor::End);
        edit->setFocus();
    }
}

void ComposeAddressController::EditRecipientList(CEditEdit* field, const char* caption) {
    // The list is the address book's dialog, which the window lends while it lives.
    if (!m_context.MainAlive() || !m_context.host.port().services().newRecipientsConfirm)
        return;
    std::unique_ptr<frame::RecipientsConfirm> editor =
        m_context.host.port().services().newRecipientsConfirm(&m_context.window);
    editor->SetCaptionText(QString::fromUtf8(caption));
    editor->SetAddressText(field->toPlainText());
    // A cancelled dialog, or one accepted without changes, leaves the field's text and its
    // modified flag as they were.
    if (frame::RunDialog(m_context.prompts, *editor) != QDialog::Accepted || !editor->changed())
        return;
    // The whole field is replaced by the edited text, then marked modified. Its height is brought
    // back in line with the new line count.
    field->SetText(editor->addressText());
    field->document()->setModified(true);
    field->FollowLineCount();
}

void ComposeAddressController::AppendToAddressField(CEditEdit* field, const std::string& text) {
    // AppendRecipients joins the new text to the field's current plain text, and the result
    // replaces the field.
    field->SetText(QString::fromStdString(AppendRecipients(field->toPlainText().toStdString(), text)));
    field->document()->setModified(true);
    field->FollowLineCount();
}

void ComposeAddressController::AddToAddresses(const std::string& text) {
    CEditEdit* cc = m_context.controls.cc;
    AppendToAddressField(m_context.controls.to, text);
    // Cc is rewritten only when its normal form differs from what it shows now, so a Cc that is
    // already normal is not set again.
    const QString normal = QString::fromStdString(NormalRecipientForm(cc->toPlainText().toStdString()));
    if (normal != cc->toPlainText())
        cc->SetText(normal);
}

void ComposeAddressController::AddCcAddresses(const std::string& text) {
    CEditEdit* cc = m_context.controls.cc;
    AppendToAddressField(cc, text);
    // The appended text is rewritten into its normal form. The height follows again because the
    // rewrite can change the number of lines.
    cc->SetText(QString::fromStdString(NormalRecipientForm(cc->toPlainText().toStdString())));
    cc->FollowLineCount();
}

void ComposeAddressController::AddBccAddresses(const std::string& text) {
    AppendToAddressField(m_context.controls.bcc, text);
}

void ComposeAddressController::AddAddresses(int fieldId, const std::string& addresses) {
    auto* field = qobject_cast<CEditEdit*>(m_context.controls.Control(fieldId));
    // Only the To, Cc and Bcc fields take text here. An empty string changes nothing, so no stray
    // comma is added.
    if (!field || !IsAddressField(field) || addresses.empty())
        return;
    QString text = field->toPlainText();
    // A comma is added only between old and new text. "a@x" plus "b@y" gives "a@x,b@y", while
    // "a@x," gives "a@x,b@y" with no second comma. Unlike AppendToAddressField, this path does not
    // set the document's modified flag.
    if (!text.isEmpty() && !text.endsWith(u','))
        text += u',';
    field->SetText(text + QString::fromStdString(addresses));
    field->FollowLineCount();
}

bool ComposeAddressController::IsAddressField(const QObject* object) const {
    const ComposeControls& controls = m_context.controls;
    return object == controls.to || object == controls.cc || object == controls.bcc;
}

void ComposeAddressController::GrowField(QObject* object) {
    if (!IsAddressField(object))
        return;
    // The static cast relies on IsAddressField having matched the object to one of the three
    // CEditEdit fields.
    auto* field = static_cast<CEditEdit*>(object);
    // A field grows from 1 to 2 to 3 lines and then stays at 3.
    if (field->LineCount() < 3)
        field->SetLineCount(field->LineCount() + 1);
}

int ComposeAddressController::AddressFieldFromPoint(const QPoint& screenPoint) const {
    const ComposeControls& controls = m_context.controls;
    const std::pair<CEditEdit*, int> fields[] = {
        {controls.to, kCtlTo}, {controls.cc, kCtlCc}, {controls.bcc, kCtlBcc}};
    // The fields are checked in the order To, Cc, Bcc, and the first visible, enabled one whose
    // rectangle holds the mapped point wins.
    for (const auto& [field, id] : fields) {
        if (field->isVisible() && field->isEnabled() &&
            field->rect().contains(field->mapFromGlobal(screenPoint)))
            return id;
    }
    return 0;
}

void ComposeAddressController::StartCompletion() {
    // With the no-auto-complete option set, no CompletionField is made and the fields behave as
    // plain edits.
    if (m_context.run.settings.optionsWord & common::kOptionNoAutoComplete)
        return;
    // The completions ask the main window while it lives.
    ComposeContext* context = &m_context;
    QPointer<QMainWindow> window(&m_context.window);
    CompletionSource source;
    source.candidates = [context, window](const std::string& typed) {
        std::vector<CompletionCandidate> found;
        // Once either window is gone the lookups return no candidates at all.
        if (!window || !context->MainAlive())
            return found;
        std::set<std::string> seen;
        // Lookup 1 runs first, then 0, then 2. A text already found by an earlier lookup is
        // dropped by `seen`, so an entry met as an address is not offered again under a later
        // kind.
        const std::pair<int, CompletionCandidate::Kind> lookups[] = {{1, CompletionCandidate::kAddress},
                                                                     {0, CompletionCandidate::kName},
                                                                     {2, CompletionCandidate::kGroup}};
        for (const auto& [lookup, kind] : lookups) {
            int row = 0;
            // Each lookup repeats with the same row variable until FindAddressBookEntry returns an
            // empty string.
            for (std::string text;
                 !(text = context->host.FindAddressBookEntry(typed, lookup, row)).empty();) {
                if (seen.insert(text).second)
                    found.push_back({text, kind, kind == CompletionCandidate::kGroup ? row - 1 : -1});
            }
        }
        return found;
    };
    source.groupMembers = [context, window](int groupRow) {
        // A group's member list is fetched only while both windows live; otherwise an empty string
        // comes back.
        return window && context->MainAlive() ? context->host.GetAddressCompletions(groupRow) : std::string();
    };
    ComposeControls& controls = m_context.controls;
    // Each of the three address fields gets its own CompletionField built from the same source.
    for (CEditEdit* address : {controls.to, controls.cc, controls.bcc})
        m_completions.push_back(std::make_unique<CompletionField>(address, source));
}

void ComposeAddressController::OnAccountChanged() {
    // While the window is still setting its controls, an account change is not a user change and
    // fills nothing in.
    if (m_context.starting || !m_context.MainAlive())
        return;
    // The change counts even for a forwarded copy. Only the From and Reply-To update below are
    // skipped for it.
    m_context.priorityChanged = true;
    if (!m_context.mail.forward.empty())
        return;
    const int slot = m_context.controls.AccountSlot();
    const common::AccountTable& accounts = m_context.run.settings.accounts;
    // AccountSlot returns -1 when no item is selected. That case and a slot past the account table
    // both leave the fields untouched.
    if (slot < 0 || slot >= static_cast<int>(accounts.size()))
        return;
    const common::CMailAccount& account = accounts[static_cast<size_t>(slot)];
    // An account with no sender address leaves From as it is. Likewise, an empty reply address
    // leaves Reply-To as it is.
    if (!account.senderAddress.empty())
        m_context.controls.from->SetText(
            QString::fromStdString(common::FormatDisplayAddress(account.senderName, account.senderAddress)));
    if (!account.replyAddress.empty())
        m_context.controls.replyTo->SetText(QString::fromStdString(account.replyAddress));
}

} // namespace compose
