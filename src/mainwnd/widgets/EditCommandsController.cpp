/*
 * Carries out the edit menu's commands on whatever shows the current item. Every command from
 * kEditCommands registers to the one Edit entry, and the OnEdit methods call it as well. Edit asks
 * EditCommandTarget, using the view kind and the current list, where the command goes: the content
 * view through the reading services, the text view through the kTextEdits table, or a select all
 * on the address list. The body editor takes the commands by their own numbers, which the
 * static_assert keeps equal to the menu's.
 */
#include "mainwnd/widgets/EditCommandsController.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include "compose/EditCommands.h"
#include "compose/widgets/CEditEdit.h"
#include "frame/RunContext.h"
#include "frame/widgets/MainWindowPort.h"
#include "frame/widgets/Services.h"
#include "mainwnd/EditCommands.h"
#include "reading/ReadingIds.h"
#include "store/ListIds.h"
#include "store/StoreCommandIds.h"
#include "store/widgets/CColorList.h"

namespace mainwnd {

namespace {

// A row of kTextEdits: the command, whether it alters the text, and how it is applied to a plain
// text edit.
struct TextEdit {
    int command;
    bool changesText; // left undone while the draft's text is read-only
    void (*apply)(QPlainTextEdit& text);
};

const TextEdit kTextEdits[] = {
    {kCmdEditUndo, true, [](QPlainTextEdit& text) { text.undo(); }},
    {kCmdEditCut, true, [](QPlainTextEdit& text) { text.cut(); }},
    {kCmdEditCopy, false, [](QPlainTextEdit& text) { text.copy(); }},
    {kCmdEditPaste, true, [](QPlainTextEdit& text) { text.paste(); }},
    {kCmdEditClear, true,
     [](QPlainTextEdit& text) {
         // Removes only the selection through a copy of the cursor, then sets it back; with no
         // selection nothing changes.
         QTextCursor cursor = text.textCursor();
         cursor.removeSelectedText();
         text.setTextCursor(cursor);
     }},
    {kCmdEditSelectAll, false, [](QPlainTextEdit& text) { text.selectAll(); }},
};

// The draft's text is the body editor, which takes the edit menu's numbers as its own commands.
static_assert(kCmdEditUndo == compose::kEditUndo && kCmdEditCut == compose::kEditCut &&
              kCmdEditCopy == compose::kEditCopy && kCmdEditPaste == compose::kEditPaste &&
              kCmdEditClear == compose::kEditClear && kCmdEditSelectAll == compose::kEditSelectAll);

} // namespace

EditCommandsController::EditCommandsController(frame::RunContext& run, frame::MainWindowPort& window)
    : m_run(run), m_window(window) {}

void EditCommandsController::RegisterCommands(frame::CommandTable& table) {
    for (const EditCommand& command : kEditCommands) {
        frame::CommandRow row;
        row.id = command.id;
        row.owner = "edit";
        row.caption = command.caption;
        row.shortcut = command.shortcut;
        // Every row shares one handler; the id it receives tells the commands apart.
        row.handler = [this](int id) { Edit(id); };
        table.Add(std::move(row));
    }
    table.Add(store::kDraftInsertMode, "edit", [this] { OnToggleInsertMode(); });
}

void EditCommandsController::OnToggleInsertMode() {
    auto* text = qobject_cast<compose::CEditEdit*>(m_window.Control(reading::kTextView));
    // Does nothing when the text view is missing or is not the body editor.
    if (!text)
        return;
    text->SetInsertMode(!text->GetInsertMode());
    text->setFocus(Qt::OtherFocusReason);
}

void EditCommandsController::OnEditUndo() {
    Edit(kCmdEditUndo);
}

void EditCommandsController::OnEditCut() {
    Edit(kCmdEditCut);
}

void EditCommandsController::OnEditCopy() {
    Edit(kCmdEditCopy);
}

void EditCommandsController::OnEditPaste() {
    Edit(kCmdEditPaste);
}

void EditCommandsController::OnEditClear() {
    Edit(kCmdEditClear);
}

void EditCommandsController::OnEditSelectAll() {
    Edit(kCmdEditSelectAll);
}

void EditCommandsController::Edit(int command) {
    switch (EditCommandTarget(command, m_run.view.viewKind, m_window.GetCurrentListId())) {
    case EditTarget::None:
        return;
    case EditTarget::ContentView:
        // The content view gets copy for the copy command and select all for any other.
        if (frame::ReadingServices* reading = m_window.services().reading)
            reading->EditContentView(m_window, command == kCmdEditCopy
                                                   ? frame::ReadingServices::ContentEdit::kCopy
                                                   : frame::ReadingServices::ContentEdit::kSelectAll);
        return;
    case EditTarget::TextView:
        EditText(command);
        return;
    case EditTarget::AddressList: {
        store::CColorList* list = m_window.ListControl(store::kAddressListId);
        // An empty or missing address list returns before the button bar is touched.
        if (!list || list->model()->rowCount() == 0)
            return;
        // One selection change for all rows; the focus stays where it is.
        const int saved = m_run.flags.bulkChange.exchange(1);
        list->selectAll();
        m_run.flags.bulkChange = saved;
        m_window.UpdateButtonBar();
        return;
    }
    }
}

void EditCommandsController::EditText(int command) {
    auto* text = qobject_cast<QPlainTextEdit*>(m_window.Control(reading::kTextView));
    if (!text)
        return;
    // Only the row of the given command acts; a command absent from the table does nothing.
    for (const TextEdit& row : kTextEdits) {
        // The draft's text is read-only until its editing starts; the control's undo and a
        // cursor's delete would change it all the same.
        if (row.command != command || (row.changesText && text->isReadOnly()))
            continue;
        // The body editor undoes from its own list.
        if (auto* body = qobject_cast<compose::CEditEdit*>(text))
            body->RunEditCommand(command);
        else
            row.apply(*text);
    }
}

} // namespace mainwnd
