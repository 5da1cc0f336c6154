// CMain's drafts, sent and pending items: the selected item shown in the text view with its
// kind note, and an item opened in the compose window (double click, commands 1050 and 1619).

#include <QPlainTextEdit>

#include "common/MailRecords.h"
#include "common/PathUtil.h"
#include "mainwnd/CMain.h"
#include "mainwnd/CSeparator.h"
#include "mainwnd/MainControls.h"
#include "mainwnd/MessageBox.h"
#include "mainwnd/logic/ControlIds.h"
#include "store/ListIds.h"
#include "store/SendItemList.h"
#include "store/SendItemRecordFile.h"

namespace mainwnd {

namespace {

// Written into record.replyKind by OpenSendItem before the record is handed to the compose window.
constexpr int kKindSentAgain = 5;
constexpr int kKindFromPending = 11;

// These three lists hold send-item record files. OpenSendItem and ShowSelectedSendItem ignore
// every other list id.
bool IsSendItemList(int listId) {
    return listId == store::kDraftsListId || listId == store::kSentListId || listId == store::kPendingListId;
}

} // namespace

// Finds the slot whose identName equals accountName; with needsSmtpServer the slot must also have
// an SMTP server. An empty name gives the default index when it lies in 0..kAccountCount-1, else
// 0. When nothing matches, the SMTP search falls to slot 0 and the plain search falls to the
// default. Example: an unknown name with default 2 gives 2 without the SMTP need and 0 with it.
int CMain::AccountSlotOf(const std::string& accountName, bool needsSmtpServer) const {
    if (accountName.empty())
        return m_run.settings.defaultAccountIndex >= 0 &&
                       m_run.settings.defaultAccountIndex < common::kAccountCount
                   ? m_run.settings.defaultAccountIndex
                   : 0;
    for (int slot = 0; slot < common::kAccountCount; ++slot) {
        const common::CMailAccount& account = m_run.settings.accounts[static_cast<size_t>(slot)];
        if (account.identName == accountName && (!needsSmtpServer || !account.smtpServer.empty()))
            return slot;
    }
    return needsSmtpServer ? 0 : AccountSlotOf(std::string(), false);
}

void CMain::ShowSendItemPreview(const std::string& recordPath) {
    common::SendItemRecord record;
    // The read result is not checked; a record left with an empty body shows the placeholder text
    // below.
    store::ReadSendItemRecord(recordPath, record, SendItemEnv());
    if (m_controls) {
        // The save-attachments control is visible only while the shown record lists attachments.
        m_controls->SetShown(kSaveAttachments, !record.attachments.empty());
        if (auto* text = m_controls->ControlAs<QPlainTextEdit>(kTextView))
            text->setPlainText(QString::fromStdString(record.body.empty() ? "\r\nアイテムが選択されていません"
                                                                          : record.body));
        if (auto* note = m_controls->ControlAs<CSeparator>(kContentSplitBar))
            note->SetText(QString::fromStdString(
                store::SendItemKindNote(m_run.view.viewKind, common::GetFileNameOfPath(recordPath))));
    }
    // Recorded even when there are no controls to show it in.
    m_shownSendItem = recordPath;
}

void CMain::OpenSendItem(int listId, int row, bool byCommand) {
    if (!IsSendItemList(listId) || row < 0)
        return;
    const std::string path = GetRowFilePath(listId, row);
    // CloseComposeWindow runs only for a row with a file. When it returns false the item is not
    // opened, so an open compose window is never replaced against its answer.
    if (path.empty() || !CloseComposeWindow())
        return;
    common::SendItemRecord record;
    record.recordPath = path;
    store::ReadSendItemRecord(path, record, SendItemEnv());
    // The switch below goes by the row's list, while record.listId takes whatever list is current.
    record.listId = GetCurrentListId();
    std::string caption;
    switch (listId) {
    case store::kDraftsListId: {
        // Opened by command, every draft gets kKindSentAgain; opened by double click, only a draft
        // whose kind is still 0 gets it.
        if (!byCommand && record.replyKind == 0)
            record.replyKind = kKindSentAgain;
        if (byCommand)
            record.replyKind = kKindSentAgain;
        record.startFile = path;
        // A draft file whose name begins with "L" only changes the caption, and only when opened
        // by command.
        const bool templateItem = common::GetFileNameOfPath(path).starts_with("L");
        caption = !byCommand ? "下書きフォルダ" : templateItem ? "定型メール" : "下書きメール";
        record.accountIndex = AccountSlotOf(record.server, false);
        break;
    }
    case store::kSentListId:
        record.replyKind = kKindSentAgain;
        caption = "再送信";
        // Opened by double click, a sent item needs an account with an SMTP server and falls to
        // slot 0 when its own account has none.
        record.accountIndex =
            byCommand ? AccountSlotOf(record.server, false) : AccountSlotOf(record.server, true);
        break;
    case store::kPendingListId:
        record.replyKind = kKindFromPending;
        record.startFile = path;
        caption = "送信保留メール";
        record.accountIndex = AccountSlotOf(record.server, false);
        break;
    }
    record.caption = caption;
    CreateComposeWindow(record);
}

void CMain::OnEditSendItem() {
    const int listId = GetCurrentListId();
    if (listId != store::kDraftsListId && listId != store::kSentListId)
        return;
    // A draft changed in the text view is saved or given up first.
    if (IsDraftEditChanged()) {
        ShowMessageBox(
            this, QString::fromUtf8("下書きメールを変更中です、セーブするか変更をキャンセルしてください"),
            MessageIcon::Information);
        return;
    }
    // The text view is made read-only before the item leaves for the compose window.
    if (auto* text = m_controls ? m_controls->ControlAs<QPlainTextEdit>(kTextView) : nullptr)
        text->setReadOnly(true);
    const std::vector<int> rows = SelectedRows(listId);
    if (!rows.empty())
        OpenSendItem(listId, rows.front(), true);
}

void CMain::OnEditPendingItem() {
    const int listId = GetCurrentListId();
    if (listId != store::kPendingListId)
        return;
    const std::vector<int> rows = SelectedRows(listId);
    if (!rows.empty())
        OpenSendItem(listId, rows.front(), true);
}

void CMain::ShowSelectedSendItem(int listId, int row) {
    // Only the current list may change the text view, so a selection in a list not shown is
    // ignored.
    if (IsSendItemList(listId) && row >= 0 && listId == GetCurrentListId())
        ShowSendItemPreview(GetRowFilePath(listId, row));
}

} // namespace mainwnd
