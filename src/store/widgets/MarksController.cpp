// The read-state and mark commands on the selected rows of the shown list. Every change of a
// mail's state renames its file (RenameMailFileFlags); a drafts, sent or pending item keeps its
// mark in its record file, which is written again. The rows follow.

#include "store/widgets/MarksController.h"

#include "common/MailItem.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/MainWindowPort.h"
#include "platform/FileAttributes.h"
#include "store/ListColumns.h"
#include "store/MailState.h"
#include "store/SendItemList.h"
#include "store/SendItemRecordFile.h"
#include "store/StoreCommandIds.h"
#include "store/widgets/CColorList.h"

namespace store {

namespace {

constexpr int kMarkStepMilliseconds = 2000;

// A trash row of a deleted item keeps its state in its record file, not in a mail file name.
bool HoldsMail(const ListPane& pane, uint32_t flags) {
    return pane.listId != kTrashListId || HasNoMoveFlags(flags);
}

// The column that shows the mark: the send items' "M", else the mail lists' mark; -1 when the
// list has none shown.
int MarkColumnOf(const ListPane& pane) {
    if (pane.columns.table == common::kDraftsTable)
        return pane.columns.ColumnOf(drafts::kMark);
    return IsReceivedMailListId(pane.listId) ? MailColumnOf(pane.columns, MailDatum::kMark) : -1;
}

} // namespace

MarksController::MarksController(frame::RunContext& run, frame::MainWindowPort& window)
    : m_run(run), m_window(window) {
    m_markTimer.setSingleShot(true);
}

void MarksController::RegisterCommands(frame::CommandTable& table) {
    frame::CommandRow marks;
    marks.id = kCmdFirstMark;
    marks.lastId = kCmdLastMark;
    marks.owner = "marks";
    marks.handler = [this](int id) { SetMailMark(id - kCmdFirstMark + 1); };
    table.Add(std::move(marks));
    table.Add(store::kBtnRead, "marks", [this] { OnMarkRead(); });
    table.Add(store::kBtnUnread, "marks", [this] { OnMarkUnread(); });
    table.Add(store::kCmdClearMarks, "marks", [this] { OnClearMarks(); });
    table.Add(store::kBtnMark, "marks", [this] { OnMarkColumn(); });
    table.Add(store::kCmdMarkAllRead, "marks", [this] { OnMarkAllRead(); });
}

void MarksController::ForEachSelectedMail(int listId,
                                          const std::function<void(int row, common::CMailHeader&)>& change) {
    ListPane* pane = m_window.FindList(listId);
    if (!pane)
        return;
    const int savedGuard = m_run.flags.bulkChange.exchange(1);
    std::vector<int> rows = m_window.SelectedRows(listId);
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        common::CMailHeader header;
        header.flags = m_window.GetRowFlags(listId, *row);
        if (!HoldsMail(*pane, header.flags))
            continue; // deleted items keep their state in their record files
        header.filePath = m_window.GetRowFilePath(listId, *row);
        if (!header.filePath.empty())
            change(*row, header);
    }
    m_run.flags.bulkChange = savedGuard;
}

void MarksController::SetMailReadState(bool read) {
    const int listId = m_window.GetCurrentListId();
    if (!IsReceivedMailListId(listId))
        return;
    ForEachSelectedMail(listId, [&](int row, common::CMailHeader& header) {
        if (((header.flags & common::kMailFlagRead) != 0) == read)
            return;
        header.flags = read ? header.flags | common::kMailFlagRead : header.flags & ~common::kMailFlagRead;
        m_window.RenameMailFileFlags(header, row, listId, common::kDigitRead);
        if (!read)
            m_window.StopReadTimer(); // the read delay must not mark it read again
    });
    m_window.UpdateStatusCounts();
    m_window.RefreshTreeCounts();
}

void MarksController::OnMarkRead() {
    SetMailReadState(true);
}

void MarksController::OnMarkUnread() {
    SetMailReadState(false);
}

void MarksController::MarkSelectedMails(int mark) {
    const int listId = m_window.GetCurrentListId();
    ListPane* pane = m_window.FindList(listId);
    if (!pane || !IsReceivedMailListId(listId))
        return;
    const int markColumn = MailColumnOf(pane->columns, MailDatum::kMark);
    if (markColumn < 0)
        return;
    ForEachSelectedMail(listId, [&](int row, common::CMailHeader& header) {
        int oldMark = 0;
        common::DecodeMailFileNameFlags(header.filePath, 0, header.replyState, oldMark, false);
        header.mark = mark;
        bool failed = false;
        if (oldMark != mark)
            m_window.RenameMailFileFlags(header, row, listId, common::kDigitMark, &failed);
        if (failed)
            return; // the file kept its name: the row keeps its mark
        // Only the trash writes its mark column in the rename; the mark commands write the others.
        pane->rows.SetCell(row, markColumn, BuildMarkColumnText(header));
    });
    if (CColorList* control = m_window.ListControl(listId))
        control->viewport()->update();
}

void MarksController::MarkSelectedSendItems(int listId, int mark) {
    ListPane* pane = m_window.FindList(listId);
    if (!pane || MarkColumnOf(*pane) < 0)
        return;
    const int savedGuard = m_run.flags.bulkChange.exchange(1);
    SendItemFileEnv env;
    env.mailRoot = m_run.lists.paths().mailRoot;
    env.dataFolder = m_run.dataFolder;
    std::vector<int> rows = m_window.SelectedRows(listId);
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        const std::string path = m_window.GetRowFilePath(listId, *row);
        if (path.empty() || !SetSendItemMark(path, mark, env))
            continue; // a record that cannot be read or written keeps its row
        common::SendItemRecord record;
        record.recordPath = path;
        ReadSendItemRecord(path, record, env);
        AddSendItemRow(*pane, record, false);
    }
    m_run.flags.bulkChange = savedGuard;
    if (CColorList* control = m_window.ListControl(listId))
        control->viewport()->update();
}

void MarksController::SetMailMark(int mark) {
    const int listId = m_window.GetCurrentListId();
    if (IsSendItemList(listId)) {
        MarkSelectedSendItems(listId, mark);
        return;
    }
    // Address-list and group-list marks live in the address book's files.
    if (listId == kAddressListId || !IsReceivedMailView(m_run.view.viewKind))
        return;
    MarkSelectedMails(mark);
}

void MarksController::OnClearMarks() {
    if (const int listId = m_window.GetCurrentListId(); IsSendItemList(listId)) {
        MarkSelectedSendItems(listId, 0);
        return;
    }
    if (m_window.GetCurrentListId() == kAddressListId || !IsReceivedMailView(m_run.view.viewKind))
        return; // the address list clears its own marks
    MarkSelectedMails(0);
}

void MarksController::OnMarkColumn() {
    const int listId = m_window.GetCurrentListId();
    ListPane* pane = m_window.FindList(listId);
    if (!pane || !(IsReceivedMailListId(listId) || IsSendItemList(listId)))
        return;
    const int markColumn = MarkColumnOf(*pane);
    if (markColumn < 0) {
        m_run.prompts->ShowMessage("マークカラムが非表示設定のためマークが付加できません",
                                   frame::MessageIcon::Information);
        return;
    }
    std::vector<int> rows = m_window.SelectedRows(listId);
    if (rows.empty())
        return;
    // The first selected row decides: a first click on a marked mail clears it; clicks within the
    // step time go on 1, 2 ... 8, 0.
    const int current = MarkIndexFromSymbol(pane->rows.Cell(rows.front(), markColumn));
    const int mark = (!m_markTimer.isActive() && current != 0) ? 0 : (current + 1) % 9;
    if (IsSendItemList(listId))
        MarkSelectedSendItems(listId, mark);
    else
        MarkSelectedMails(mark);
    m_markTimer.start(kMarkStepMilliseconds);
}

void MarksController::OnMarkAllRead() {
    const int listId = m_window.GetCurrentListId();
    ListPane* pane = m_window.FindList(listId);
    if (!pane || !IsReceivedMailListId(listId))
        return;
    const int savedGuard = m_run.flags.bulkChange.exchange(1);
    const platform::HiddenListScope hiddenLists;
    for (int row = pane->rows.Count() - 1; row >= 0; --row) {
        common::CMailHeader header;
        header.flags = m_window.GetRowFlags(listId, row);
        if (header.flags & common::kMailFlagRead)
            continue;
        // A deleted item in the trash keeps its state in its record file, not in a file name.
        if (listId == kTrashListId && !HasNoMoveFlags(header.flags))
            continue;
        header.filePath = m_window.GetRowFilePath(listId, row);
        if (header.filePath.empty())
            continue;
        header.flags |= common::kMailFlagRead;
        m_window.RenameMailFileFlags(header, row, listId, common::kDigitRead);
    }
    m_run.flags.bulkChange = savedGuard;
    m_window.UpdateStatusCounts();
    m_window.RefreshTreeCounts();
    m_window.UpdateButtonBar();
}

} // namespace store
