// CMain's editing of a draft in place: the drafts list's text view made editable (1080), the
// changed text saved into the draft's record (1081) or given up (1082), and the question asked
// before anything else leaves a changed draft.

#include <QPlainTextEdit>

#include "common/AppSettings.h"
#include "mainwnd/CMain.h"
#include "mainwnd/ListPaneWidgets.h"
#include "mainwnd/MainControls.h"
#include "mainwnd/MessageBox.h"
#include "mainwnd/logic/ControlIds.h"
#include "store/ListIds.h"
#include "store/SendItemRecordFile.h"

namespace mainwnd {

namespace {

// Null when there are no controls or when the text view control is not a QPlainTextEdit.
QPlainTextEdit* TextView(const MainControls* controls) {
    return controls ? controls->ControlAs<QPlainTextEdit>(kTextView) : nullptr;
}

} // namespace

// Only an editable view with unsaved changes counts as changed; a read-only view never does.
bool CMain::IsDraftEditChanged() const {
    const QPlainTextEdit* text = TextView(m_controls.get());
    return text && !text->isReadOnly() && text->document()->isModified();
}

// Each call moves one step. A read-only view becomes editable. An editable view with changes asks,
// and drops the changes on OK. An editable view with no changes goes back to read-only.
void CMain::OnEditDraftItem() {
    const store::ListPane* drafts = FindList(store::kDraftsListId);
    QPlainTextEdit* text = TextView(m_controls.get());
    if (!drafts || drafts->rows.Count() == 0 || !text)
        return;
    const std::vector<int> selected = SelectedRows(store::kDraftsListId);
    // The row is remembered before the count test, so it changes even when several rows are
    // selected and the message refuses the edit.
    if (!selected.empty())
        m_draftEditRow = selected.back();
    if (selected.size() != 1) {
        ShowMessageBox(this, QString::fromUtf8("変更するアイテムを１件だけ選択してください"),
                       MessageIcon::Information);
        return;
    }
    if (text->isReadOnly()) {
        text->setReadOnly(false);
        // The modified flag is cleared here, so only what the user types afterwards counts as a
        // change.
        text->document()->setModified(false);
        text->setUndoRedoEnabled(true);
    } else if (text->document()->isModified()) {
        if (m_run.prompts->AskOkCancel("変更がありますが、変更をキャンセルしてもいいですか？",
                                       common::kProductName))
            OnCancelDraftEdit();
    } else {
        text->setUndoRedoEnabled(false);
        text->setReadOnly(true);
    }
    UpdateContentViewControls();
}

void CMain::OnSaveDraftItem() {
    QPlainTextEdit* text = TextView(m_controls.get());
    if (text && !text->isReadOnly() && text->document()->isModified()) {
        // bulkChange is held at 1 during the save, and its previous value is put back after both
        // success and failure.
        const int savedGuard = m_run.flags.bulkChange.exchange(1);
        const std::string path = GetRowFilePath(store::kDraftsListId, m_draftEditRow);
        bool saved = false;
        // An empty path or a negative row leaves saved false, which shows the failure message.
        if (!path.empty() && m_draftEditRow >= 0) {
            common::SendItemRecord record;
            store::ReadSendItemRecord(path, record, SendItemEnv());
            // The record keeps CR-LF line ends, as the compose window writes them.
            record.body =
                text->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toStdString();
            // A record read with an empty date counts as a failure and is not written back.
            saved = !record.date.empty() &&
                    store::WriteSendItemRecord(path, path, record, store::kDraftsListId, SendItemEnv());
        }
        if (saved) {
            // The saved row is selected alone and shown again from the stored record.
            SelectOnlyRow(store::kDraftsListId, m_draftEditRow);
            UpdateItemView(store::kDraftsListId, m_draftEditRow);
            // Showing the stored text again ends nothing: the draft stays open for editing.
            text->document()->setModified(false);
            ShowMessageBox(this, QString::fromUtf8("変更を保存しました"), MessageIcon::Information);
        } else {
            ShowMessageBox(this, QString::fromUtf8("変更の保存に失敗しました"), MessageIcon::Information);
        }
        m_run.flags.bulkChange = savedGuard;
    }
    UpdateContentViewControls();
}

void CMain::OnCancelDraftEdit() {
    QPlainTextEdit* text = TextView(m_controls.get());
    // A view with no changes returns at once, so an editable view that is unchanged stays
    // editable.
    if (!text || !text->document()->isModified())
        return;
    SelectOnlyRow(store::kDraftsListId, m_draftEditRow);
    UpdateItemView(store::kDraftsListId, m_draftEditRow);
    text->document()->setModified(false);
    text->setUndoRedoEnabled(false);
    text->setReadOnly(true);
    UpdateContentViewControls();
}

// True lets the caller go on: either nothing changed, or the user accepted dropping the changes.
// False means the user chose to keep editing.
bool CMain::ConfirmDiscardDraftEdit() {
    if (!IsDraftEditChanged())
        return true;
    if (!m_run.prompts->AskOkCancel("下書きメールに変更がありますが、変更をキャンセルしてもいいですか？",
                                    common::kProductName))
        return false;
    OnCancelDraftEdit();
    return true;
}

} // namespace mainwnd
