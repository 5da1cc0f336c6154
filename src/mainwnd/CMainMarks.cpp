// CMain's read-state and mark commands on the selected rows of the shown list. Every change of a
// mail's state renames its file (RenameMailFileFlags); a drafts, sent or pending item keeps its
// mark in its record file, which is written again. The rows follow.

#include <functional>

#include "common/MailItem.h"
#include "mainwnd/CMain.h"
#include "mainwnd/MessageBox.h"
#include "store/ListColumns.h"
#include "store/MailState.h"
#include "store/SendItemList.h"
#include "store/SendItemRecordFile.h"
#include "store/widgets/CColorList.h"

namespace mainwnd {

namespace {

constexpr int kMarkStepMilliseconds = 2000;

// A trash row of a deleted item keeps its state in its record file, not in a mail file name.
bool HoldsMail(const store::ListPane& pane, uint32_t flags) {
    return pane.listId != store::kTrashListId || store::HasNoMoveFlags(flags);
}

bool IsSendItemList(int listId) {
    return listId == store::kDraftsListId || listId == store::kSentListId || listId == store::kPendingListId;
}

// The column that shows the mark: the send items' "M", else the mail lists' mark; -1 when the
// list has none shown.
int MarkColumnOf(const store::ListPane& pane) {
    if (pane.columns.table == common::kDraftsTable)
        return pane.columns.ColumnOf(store::drafts::kMark);
    return store::IsReceivedMailListId(pane.listId)
               ? store::MailColumnOf(pane.columns, store::MailDatum::kMark)
               : -1;
}

} // namespace

void CMain::ForEachSelectedMail(int listId,
                                const std::function<void(int row, common::CMailHeader&)>& change) {
    store::ListPane* pane = FindList(listId);
    if (!pane)
        return;
    const int savedGuard = m_run.flags.bulkChange.exchange(1);
    std::vector<int> rows = SelectedRows(listId);
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        common::CMailHeader header;
        header.flags = GetRowFlags(listId, *row);
        if (!HoldsMail(*pane, header.flags))
            continue; // deleted items keep their state in their record files
        header.filePath = GetRowFilePath(listId, *row);
        if (!header.filePath.empty())
            change(*row, header);
    }
    m_run.flags.bulkChange = savedGuard;
}

void CMain::SetMailReadState(bool read) {
    const int listId = GetCurrentListId();
    if (!store::IsReceivedMailListId(listId))
        return;
    ForEachSelectedMail(listId, [&](int row, common::CMailHeader& header) {
        if (((header.flags & common::kMailFlagRead) != 0) == read)
            return;
        header.flags = read ? header.flags | common::kMailFlagRead : header.flags & ~common::kMailFlagRead;
        RenameMailFileFlags(header, row, listId, common::kDigitRead);
        if (!read)
            if (m_display)
                m_display->StopReadTimer(); // the read delay must not mark it read again
    });
    UpdateStatusCounts();
    RefreshTreeCounts();
}

void CMain::OnMarkRead() {
    SetMailReadState(true);
}

void CMain::OnMarkUnread() {
    SetMailReadState(false);
}

void CMain::MarkSelectedMails(int mark) {
    const int listId = GetCurrentListId();
    store::ListPane* pane = FindList(listId);
    if (!pane || !store::IsReceivedMailListId(listId))
        return;
    const int markColumn = store::MailColumnOf(pane->columns, store::MailDatum::kMark);
    if (markColumn < 0)
        return;
    ForEachSelectedMail(listId, [&](int row, common::CMailHeader& header) {
        int oldMark = 0;
        common::DecodeMailFileNameFlags(header.filePath, 0, header.replyState, oldMark, false);
        header.mark = mark;
        bool failed = false;
        if (oldMark != mark)
            RenameMailFileFlags(header, row, listId, common::kDigitMark, &failed);
        if (failed)
            return; // the file kept its name: the row keeps its mark
        // Only the trash writes its mark column in the rename; the mark commands write the others.
        pane->rows.SetCell(row, markColumn, store::BuildMarkColumnText(header));
    });
    if (store::CColorList* control = ListControl(listId))
        control->viewport()->update();
}

void CMain::MarkSelectedSendItems(int listId, int mark) {
    store::ListPane* pane = FindList(listId);
    if (!pane || MarkColumnOf(*pane) < 0)
        return;
    const int savedGuard = m_run.flags.bulkChange.exchange(1);
    const store::SendItemFileEnv env = SendItemEnv();
    std::vector<int> rows = SelectedRows(listId);
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        const std::string path = GetRowFilePath(listId, *row);
        if (path.empty() || !store::SetSendItemMark(path, mark, env))
            continue; // a record that cannot be read or written keeps its row
        common::SendItemRecord record;
        record.recordPath = path;
        store::ReadSendItemRecord(path, record, env);
        store::AddSendItemRow(*pane, record, false);
    }
    m_run.flags.bulkChange = savedGuard;
    if (store::CColorList* control = ListControl(listId))
        control->viewport()->update();
}

void CMain::SetMailMark(int mark) {
    const int listId = GetCurrentListId();
    if (IsSendItemList(listId)) {
        MarkSelectedSendItems(listId, mark);
        return;
    }
    // Address-list and group-list marks live in the address book's files.
    if (listId == store::kAddressListId || !store::IsReceivedMailView(m_run.view.viewKind))
        return;
    MarkSelectedMails(mark);
}

void CMain::OnClearMarks() {
    if (const int listId = GetCurrentListId(); IsSendItemList(listId)) {
        MarkSelectedSendItems(listId, 0);
        return;
    }
    if (GetCurrentListId() == store::kAddressListId || !store::IsReceivedMailView(m_run.view.viewKind))
        return; // the address list clears its own marks
    MarkSelectedMails(0);
}

void CMain::OnMarkColumn() {
    const int listId = GetCurrentListId();
    store::ListPane* pane = FindList(listId);
    if (!pane || !(store::IsReceivedMailListId(listId) || IsSendItemList(listId)))
        return;
    const int markColumn = MarkColumnOf(*pane);
    if (markColumn < 0) {
        ShowMessageBox(this, QString::fromUtf8("マークカラムが非表示設定のためマークが付加できません"),
                       MessageIcon::Information);
        return;
    }
    std::vector<int> rows = SelectedRows(listId);
    if (rows.empty())
        return;
    // The first selected row decides: a first click on a marked mail clears it; clicks within the
    // step time go on 1, 2 ... 8, 0.
    const int current = store::MarkIndexFromSymbol(pane->rows.Cell(rows.front(), markColumn));
    const int mark = (!m_markTimer.isActive() && current != 0) ? 0 : (current + 1) % 9;
    if (IsSendItemList(listId))
        MarkSelectedSendItems(listId, mark);
    else
        MarkSelectedMails(mark);
    m_markTimer.start(kMarkStepMilliseconds);
}

} // namespace mainwnd
