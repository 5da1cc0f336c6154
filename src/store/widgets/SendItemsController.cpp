/*
 * Shows, opens and reloads the drafts, sent and pending items of the main window. Record reads go
 * through SendItemEnv, which takes the mail root and the data folder from the run context.
 * ShowSelectedSendItem leads to ShowSendItemPreview, which fills the text view and the kind note
 * and remembers the shown record. The edit commands and a double click lead to OpenSendItem, which
 * reads the record, sets its reply kind, caption and account slot by list, and hands it to the
 * compose window.
 */
#include "store/widgets/SendItemsController.h"

#include <QPlainTextEdit>

#include "common/AppSettings.h"
#include "common/MailRecords.h"
#include "common/PathUtil.h"
#include "frame/UserPrompts.h"
#include "mainwnd/MainControlIds.h"
#include "reading/ReadingIds.h"
#include "store/AccountSlot.h"
#include "store/ListIds.h"
#include "store/SendItemList.h"
#include "store/StoreCommandIds.h"

namespace store {

namespace {

// Reply kinds written into the record: drafts and sent items open with the first, pending items
// with the second.
constexpr int kKindSentAgain = 5;
constexpr int kKindFromPending = 11;

} // namespace

SendItemsController::SendItemsController(frame::RunContext& run, frame::MainWindowPort& port)
    : m_run(run), m_port(port) {}

void SendItemsController::RegisterCommands(frame::CommandTable& table) {
    table.Add(store::kCmdEditSendItem, "send-items", [this] { OnEditSendItem(); });
    table.Add(store::kCmdEditPendingItem, "send-items", [this] { OnEditPendingItem(); });
    table.Add(store::kDraftEdit, "send-items", [this] { OnEditDraftItem(); });
    table.Add(store::kDraftSave, "send-items", [this] { OnSaveDraftItem(); });
    table.Add(store::kDraftCancel, "send-items", [this] { OnCancelDraftEdit(); });
}

SendItemFileEnv SendItemsController::SendItemEnv() const {
    SendItemFileEnv env;
    env.mailRoot = m_run.lists.paths().mailRoot;
    env.dataFolder = m_run.dataFolder;
    return env;
}

// A missing pane does nothing; otherwise the pane is marked loaded once it has been read.
void SendItemsController::LoadSendItemList(int listId) {
    ListPane* pane = m_port.FindList(listId);
    if (!pane)
        return;
    store::LoadSendItemList(*pane, m_run.lists.paths().mailRoot, pane->shownMailFile, SendItemEnv());
    pane->rows.loaded = true;
    // The tree counts what the list holds now: a mail just sent, held or saved counts at once.
    m_port.SetTreeRowCount(listId, pane->rows.Count());
}

// The save-attachments control shows only when the record has attachments, and an empty body shows
// a fixed notice in its place. The path is remembered as shown whatever the read gave.
void SendItemsController::ShowSendItemPreview(const std::string& recordPath) {
    common::SendItemRecord record;
    ReadSendItemRecord(recordPath, record, SendItemEnv());
    m_port.SetControlShown(reading::kSaveAttachments, !record.attachments.empty());
    if (auto* text = qobject_cast<QPlainTextEdit*>(m_port.Control(reading::kTextView)))
        text->setPlainText(
            QString::fromStdString(record.body.empty() ? "\r\nアイテムが選択されていません" : record.body));
    m_port.SetControlText(mainwnd::kContentSplitBar,
                          SendItemKindNote(m_run.view.viewKind, common::GetFileNameOfPath(recordPath)));
    m_shownSendItem = recordPath;
}

// Stops when the row has no file or the open compose window does not close. record.listId takes
// the current list, not `listId`. A draft opened by command always takes the sent-again kind, and
// one opened by double click takes it only when it had none. A draft whose file name starts with L
// gets the template caption. Only a sent item opened by double click passes true to AccountSlotOf.
void SendItemsController::OpenSendItem(int listId, int row, bool byCommand) {
    if (!IsSendItemList(listId) || row < 0)
        return;
    const std::string path = m_port.GetRowFilePath(listId, row);
    if (path.empty() || !m_port.CloseComposeWindow())
        return;
    common::SendItemRecord record;
    record.recordPath = path;
    ReadSendItemRecord(path, record, SendItemEnv());
    record.listId = m_port.GetCurrentListId();
    const common::AppSettings& settings = m_run.settings;
    std::string caption;
    switch (listId) {
    case kDraftsListId: {
        if (!byCommand && record.replyKind == 0)
            record.replyKind = kKindSentAgain;
        if (byCommand)
            record.replyKind = kKindSentAgain;
        record.startFile = path;
        const bool templateItem = common::GetFileNameOfPath(path).starts_with("L");
        caption = !byCommand ? "下書きフォルダ" : templateItem ? "定型メール" : "下書きメール";
        record.accountIndex = store::AccountSlotOf(settings, record.server, false);
        break;
    }
    case kSentListId:
        record.replyKind = kKindSentAgain;
        caption = "再送信";
        record.accountIndex = store::AccountSlotOf(settings, record.server, !byCommand);
        break;
    case kPendingListId:
        record.replyKind = kKindFromPending;
        record.startFile = path;
        caption = "送信保留メール";
        record.accountIndex = store::AccountSlotOf(settings, record.server, false);
        break;
    }
    record.caption = caption;
    m_port.CreateComposeWindow(record);
}

// Works only for the drafts and sent lists. The text view is made read-only before the first
// selected row opens.
void SendItemsController::OnEditSendItem() {
    const int listId = m_port.GetCurrentListId();
    if (listId != kDraftsListId && listId != kSentListId)
        return;
    // A draft changed in the text view is saved or given up first.
    if (IsDraftEditChanged()) {
        m_run.prompts->ShowMessage("下書きメールを変更中です、セーブするか変更をキャンセルしてください",
                                   frame::MessageIcon::Information);
        return;
    }
    if (auto* text = qobject_cast<QPlainTextEdit*>(m_port.Control(reading::kTextView)))
        text->setReadOnly(true);
    const std::vector<int> rows = m_port.SelectedRows(listId);
    if (!rows.empty())
        OpenSendItem(listId, rows.front(), true);
}

// Works only for the pending list, and opens its first selected row.
void SendItemsController::OnEditPendingItem() {
    const int listId = m_port.GetCurrentListId();
    if (listId != kPendingListId)
        return;
    const std::vector<int> rows = m_port.SelectedRows(listId);
    if (!rows.empty())
        OpenSendItem(listId, rows.front(), true);
}

// Rows of a list other than the current one show nothing.
void SendItemsController::ShowSelectedSendItem(int listId, int row) {
    if (IsSendItemList(listId) && row >= 0 && listId == m_port.GetCurrentListId())
        ShowSendItemPreview(m_port.GetRowFilePath(listId, row));
}

} // namespace store
