// The drafts list's text view made editable (1080), the changed text saved into the draft's
// record (1081) or given up (1082), and the question asked before anything else leaves a changed
// draft.

#include <QPlainTextEdit>

#include "common/AppSettings.h"
#include "common/MailRecords.h"
#include "frame/UserPrompts.h"
#include "reading/ReadingIds.h"
#include "store/ListIds.h"
#include "store/widgets/SendItemsController.h"

namespace store {

namespace {

QPlainTextEdit* TextView(const frame::MainWindowPort& port) {
    return qobject_cast<QPlainTextEdit*>(port.Control(reading::kTextView));
}

} // namespace

// A change counts only while the view is editable and its document is marked modified, so a
// read-only view never reports a pending edit.
bool SendItemsController::IsDraftEditChanged() const {
    const QPlainTextEdit* text = TextView(m_port);
    return text && !text->isReadOnly() && text->document()->isModified();
}

// Acts as a three-way toggle on the view. A read-only view becomes editable. An editable view with
// changes asks before discarding them. An editable view without changes goes back to read-only.
void SendItemsController::OnEditDraftItem() {
    const ListPane* drafts = m_port.FindList(kDraftsListId);
    QPlainTextEdit* text = TextView(m_port);
    if (!drafts || drafts->rows.Count() == 0 || !text)
        return;
    const std::vector<int> selected = m_port.SelectedRows(kDraftsListId);
    // The last selected row becomes the edit row even when the count check below then rejects the
    // selection. Save and cancel later work on this remembered row, not on the current selection.
    if (!selected.empty())
        m_draftEditRow = selected.back();
    if (selected.size() != 1) {
        m_run.prompts->ShowMessage("変更するアイテムを１件だけ選択してください",
                                   frame::MessageIcon::Information);
        return;
    }
    if (text->isReadOnly()) {
        // The view keeps its own undo list while it is editable.
        text->setReadOnly(false);
        // Clearing the flag here makes "modified" mean changed since editing began, which
        // IsDraftEditChanged and OnSaveDraftItem rely on.
        text->document()->setModified(false);
    } else if (text->document()->isModified()) {
        // On OK, OnCancelDraftEdit reloads the stored text and makes the view read-only. On
        // Cancel, the view stays editable with its changes.
        if (m_run.prompts->AskOkCancel("変更がありますが、変更をキャンセルしてもいいですか？",
                                       common::kProductName))
            OnCancelDraftEdit();
    } else {
        text->setReadOnly(true);
    }
    m_port.UpdateContentViewControls();
}

void SendItemsController::OnSaveDraftItem() {
    QPlainTextEdit* text = TextView(m_port);
    if (text && !text->isReadOnly() && text->document()->isModified()) {
        const int savedGuard = m_run.flags.bulkChange.exchange(1);
        const std::string path = m_port.GetRowFilePath(kDraftsListId, m_draftEditRow);
        bool saved = false;
        if (!path.empty() && m_draftEditRow >= 0) {
            common::SendItemRecord record;
            // The whole record is read first so that only its body is replaced before it is
            // written back. An empty date after the read counts as a failed read and stops the
            // write.
            ReadSendItemRecord(path, record, SendItemEnv());
            // The record keeps CR-LF line ends, as the compose window writes them.
            record.body =
                text->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toStdString();
            saved =
                !record.date.empty() && WriteSendItemRecord(path, path, record, kDraftsListId, SendItemEnv());
        }
        if (saved) {
            m_port.SelectOnlyRow(kDraftsListId, m_draftEditRow);
            m_port.UpdateItemView(kDraftsListId, m_draftEditRow);
            // Showing the stored text again ends nothing: the draft stays open for editing.
            text->document()->setModified(false);
            m_run.prompts->ShowMessage("変更を保存しました", frame::MessageIcon::Information);
        } else {
            m_run.prompts->ShowMessage("変更の保存に失敗しました", frame::MessageIcon::Information);
        }
        // Restored on both the success and the failure path. When there is nothing to save, the
        // guard was never raised.
        m_run.flags.bulkChange = savedGuard;
    }
    m_port.UpdateContentViewControls();
}

void SendItemsController::OnCancelDraftEdit() {
    QPlainTextEdit* text = TextView(m_port);
    if (!text || !text->document()->isModified())
        return;
    m_port.SelectOnlyRow(kDraftsListId, m_draftEditRow);
    // Redisplaying the stored record overwrites the edited text. The modified flag is cleared only
    // after this, so the reload itself does not count as a change.
    m_port.UpdateItemView(kDraftsListId, m_draftEditRow);
    text->document()->setModified(false);
    text->setReadOnly(true);
    m_port.UpdateContentViewControls();
}

// Answers whether the caller may leave the draft. It is true when nothing changed or when the user
// accepted the discard, in which case the edit is cancelled first. It is false when the user
// declined.
bool SendItemsController::ConfirmDiscardDraftEdit() {
    if (!IsDraftEditChanged())
        return true;
    if (!m_run.prompts->AskOkCancel("下書きメールに変更がありますが、変更をキャンセルしてもいいですか？",
                                    common::kProductName))
        return false;
    OnCancelDraftEdit();
    return true;
}

} // namespace store
