#include "transport/ReceiveLists.h"

#include <cstdlib>

#include "common/MailItem.h"
#include "common/PathUtil.h"
#include "parser/MailHeaderRead.h"
#include "store/FolderListing.h"
#include "store/ListColumns.h"
#include "store/ListIds.h"
#include "store/MailRowBuilder.h"
#include "store/RowFiles.h"
#include "transport/ReceivedMailStore.h"

namespace transport {

namespace {

bool IsTopLevelReceiveFolder(const store::ListPane& pane) {
    return pane.inUse && pane.folderKind == store::kFolderAccountReceive && pane.nestingLevel == 0;
}

uint32_t RowFlags(const store::ListPane& pane, int row) {
    return static_cast<uint32_t>(
        std::strtoll(pane.rows.Cell(row, pane.columns.flagColumn).c_str(), nullptr, 10));
}

void AddPaneRows(const store::ListSet& lists, const common::AccountTable& accounts,
                 const store::ListPane& pane, const SentDateReader& readSentDate,
                 std::vector<StoredMailRow>& out) {
    const bool trashTable = pane.listId == store::kTrashListId || pane.listId == store::kJunkListId;
    const int dateColumn = store::MailColumnOf(pane.columns, trashTable ? store::MailDatum::kDeletedDate
                                                                        : store::MailDatum::kSentDate);
    for (int row = 0; row < pane.rows.Count(); ++row) {
        StoredMailRow stored;
        stored.filePath = store::GetListRowFilePath(lists, accounts, pane, row);
        if (stored.filePath.empty())
            continue;
        std::optional<std::string> id = StoredIdOfFileName(stored.filePath);
        if (!id)
            continue;
        stored.listId = pane.listId;
        stored.storedId = std::move(*id);
        stored.flags = RowFlags(pane, row);
        // A row deleted on the server is never searched; its date is not needed.
        if (!(stored.flags & common::kMailFlagDeletedOnServer)) {
            if (dateColumn >= 0)
                stored.date = pane.rows.Cell(row, dateColumn);
            else if (readSentDate)
                stored.date = readSentDate(stored.filePath);
            else
                stored.date = store::FormatFileTime(stored.filePath);
        }
        out.push_back(std::move(stored));
    }
}

// The row of `pane` whose file is `path`, `hint` tried first; -1 when none.
int FindRowOfFile(const store::ListSet& lists, const common::AccountTable& accounts,
                  const store::ListPane& pane, const std::string& path, int hint) {
    if (hint >= 0 && hint < pane.rows.Count() &&
        store::GetListRowFilePath(lists, accounts, pane, hint) == path)
        return hint;
    for (int row = pane.rows.Count() - 1; row >= 0; --row) {
        if (store::GetListRowFilePath(lists, accounts, pane, row) == path)
            return row;
    }
    return -1;
}

} // namespace

std::vector<int> ListReceiveAccounts(const store::FolderTable& folders,
                                     const common::AccountTable& accounts) {
    std::vector<int> order;
    for (int ordinal = 0; ordinal < store::kFolderCount; ++ordinal) {
        const store::ListPane* pane = folders.FindFolderByOrdinal(ordinal);
        if (!pane || !IsTopLevelReceiveFolder(*pane) || pane->accountIndex == store::kNoAccount ||
            pane->accountIndex >= common::kAccountCount)
            continue;
        const common::CMailAccount& account = accounts[pane->accountIndex];
        if (!account.popServer.empty() && (account.options & common::kAccountReceives))
            order.push_back(pane->accountIndex);
    }
    return order;
}

ReceivedMailSnapshot BuildReceivedMailSnapshot(const store::ListSet& lists,
                                               const common::AccountTable& accounts, int account,
                                               bool junkListShown, const SentDateReader& readSentDate) {
    ReceivedMailSnapshot snapshot;
    const store::FolderTable& folders = lists.folders();
    for (int i = 0; i < store::kFolderCount; ++i) {
        const store::ListPane& entry = folders.Entry(i);
        if (IsTopLevelReceiveFolder(entry) && entry.accountIndex == account) {
            snapshot.receiveListId = entry.listId;
            snapshot.receiveFolder = entry.folderPath;
            break;
        }
    }
    for (int ordinal = 0; ordinal < store::kFolderCount; ++ordinal) {
        const store::ListPane* pane = folders.FindFolderByOrdinal(ordinal);
        if (!pane || (IsTopLevelReceiveFolder(*pane) && pane->accountIndex != account))
            continue;
        AddPaneRows(lists, accounts, *pane, readSentDate, snapshot.rows);
    }
    if (const store::ListPane* trash = lists.FindList(store::kTrashListId))
        AddPaneRows(lists, accounts, *trash, readSentDate, snapshot.rows);
    if (junkListShown) {
        if (const store::ListPane* junk = lists.FindList(store::kJunkListId))
            AddPaneRows(lists, accounts, *junk, readSentDate, snapshot.rows);
    }
    return snapshot;
}

std::string ReadStoredMailHeader(const std::string& path, common::CMailHeader& header) {
    std::string text = common::ReadWholeFile(path).value_or(std::string());
    std::size_t headEnd = store::FindMailHeaderEnd(text);
    if (headEnd == 0)
        headEnd = text.size();
    parser::ReadMailHeader(path, std::string_view(text).substr(0, headEnd), header);
    return text.substr(headEnd);
}

int AddReceivedMailRow(store::ListSet& lists, const common::AccountTable& accounts,
                       common::CMailHeader& header, int listId) {
    store::ListPane* pane = lists.FindList(listId);
    if (!pane)
        return -1;
    common::TouchMailFile(header.filePath, listId);
    return store::AddMailRow(*pane, header, true, store::MakeMailRowContext(lists, accounts));
}

bool RenameReceivedMailFlags(store::ListSet& lists, const common::AccountTable& accounts,
                             common::CMailHeader& header, int listId, int rowHint, uint32_t mask,
                             const store::MailFlagsContext& context) {
    store::ListPane* pane = lists.FindList(listId);
    const int row = pane ? FindRowOfFile(lists, accounts, *pane, header.filePath, rowHint) : -1;
    bool failed = false;
    store::RenameMailFileFlags(header, row >= 0 ? pane : nullptr, row, mask, context, &failed);
    return !failed;
}

bool MarkRowDeletedOnServer(store::ListSet& lists, const common::AccountTable& accounts,
                            const StoredMailRow& row, const store::MailFlagsContext& context) {
    common::CMailHeader header;
    header.filePath = row.filePath;
    header.flags = common::DecodeMailFileNameFlags(common::GetFileNameOfPath(row.filePath), row.flags,
                                                   header.replyState, header.mark, context.otherVersionWrote);
    header.flags |= common::kMailFlagDeletedOnServer;
    return RenameReceivedMailFlags(lists, accounts, header, row.listId, -1, common::kDigitDeletedOnServer,
                                   context);
}

} // namespace transport
