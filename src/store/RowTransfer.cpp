#include "store/RowTransfer.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <system_error>

#include "common/MailRecords.h"
#include "platform/FileDescriptor.h"
#include "platform/FileMove.h"
#include "store/FolderListing.h"
#include "store/ListIds.h"
#include "store/ListPaintRules.h"
#include "store/MailRowBuilder.h"
#include "store/MailState.h"
#include "store/MailTransfer.h"
#include "store/RowCompare.h"
#include "store/RowFiles.h"

namespace store {

namespace fs = std::filesystem;

namespace {

// The trash rows of deleted drafts, pending and sent items hold a record that becomes a mail;
// deleted address entries and group lists have no mail to become.
constexpr uint32_t kMailItemOrigins = kFlagDraftItem | kFlagPendingItem | kFlagSentItem;

bool IsSendItemList(int listId) {
    return listId == kDraftsListId || listId == kSentListId || listId == kPendingListId;
}

// Two panes of one column layout take each other's rows as they are.
bool SameLayout(const ListPane& a, const ListPane& b) {
    if (a.columns.table != b.columns.table || a.columns.Count() != b.columns.Count())
        return false;
    for (int c = 0; c < a.columns.Count(); ++c)
        if (a.columns.ItemAt(c) != b.columns.ItemAt(c))
            return false;
    return true;
}

int OpenFolderFd(const fs::path& path) {
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The folder part of a mail file's path, as parent_path() gives it, and its file name; taken
// apart as text, since a path object parses every component of each of thousands of paths.
struct FilePathParts {
    std::string_view folder;
    std::string_view name;
};

FilePathParts SplitFilePath(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return {{}, path};
    std::size_t end = slash;
    while (end > 0 && path[end - 1] == '/')
        --end;
    return {path.substr(0, end == 0 ? 1 : end), path.substr(slash + 1)};
}

class Transfer {
public:
    Transfer(ListSet& lists, const common::AccountTable& accounts, ListPane& source, ListPane& target,
             const fs::path& targetFolder, bool copy, const RowTransferHooks& hooks)
        : m_lists(lists), m_accounts(accounts), m_source(source), m_target(target), m_folder(targetFolder),
          m_copy(copy), m_hooks(hooks), m_context(MakeMailRowContext(lists, accounts)),
          m_sameLayout(SameLayout(source, target)) {}

    RowTransferResult Run(std::vector<int> rows) {
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        m_added.reserve(rows.size());
        for (auto it = rows.rbegin(); it != rows.rend() && !m_result.cancelled; ++it)
            One(*it);
        Finish();
        return m_result;
    }

private:
    void Report(const char* text) {
        if (m_hooks.report)
            m_hooks.report(text, m_folder.string());
    }

    void One(int row) {
        if (row < 0 || row >= m_source.rows.Count())
            return;
        const std::string path = GetListRowFilePath(m_lists, m_accounts, m_source, row);
        if (path.empty())
            return;
        const uint32_t flags = RowFlagsWord(m_source, row);
        if (IsSendItemList(m_source.listId)) {
            Item(row, path, m_source.listId);
            return;
        }
        if ((flags & kItemOriginMask) != 0) {
            if ((flags & kMailItemOrigins) != 0)
                Item(row, path,
                     (flags & kFlagDraftItem)     ? kDraftsListId
                     : (flags & kFlagPendingItem) ? kPendingListId
                                                  : kSentListId);
            else
                ++m_result.addressItemsLeft;
            return;
        }
        Mail(row, path, flags);
    }

    void Item(int row, const std::string& recordPath, int itemListId) {
        if (!m_hooks.exportItem)
            return;
        std::error_code ec;
        if (!fs::is_directory(m_folder, ec)) {
            Report(kTransferNoFolderText);
            return;
        }
        const ItemMailFile written = m_hooks.exportItem(recordPath, m_folder);
        if (written.path.empty()) {
            Report(kTransferCopyFailedText);
            return;
        }
        AddParsedRow(written.path, 0);
        m_syncTarget = true;
        if (!m_copy && m_hooks.removeItem && m_hooks.removeItem(recordPath, itemListId))
            m_removed.push_back(row);
        ++m_result.handled;
    }

    // The folder checks of TransferMailFile, made once for the batch and once for each folder
    // the sources lie in. A move inside one file system is a rename between the two open
    // folders; anything else goes through TransferMailFileChecked.
    TransferResult Move(const std::string& path, bool replace) {
        TransferResult result;
        if (m_targetFolder.get() < 0) {
            result.outcome = TransferOutcome::kNoTargetFolder;
            return result;
        }
        const FilePathParts parts = SplitFilePath(path);
        SourceFolder& source = SourceOf(parts.folder);
        if (source.isTarget) {
            result.outcome = TransferOutcome::kSameFolder;
            return result;
        }
        if (m_copy || source.fd->get() < 0 || parts.name.empty())
            return TransferMailFileChecked(path, m_folder, !m_copy, replace);
        const std::string name(parts.name);
        result.target = m_folder / name;
        const platform::MoveResult moved =
            replace ? (::renameat(source.fd->get(), name.c_str(), m_targetFolder.get(), name.c_str()) == 0
                           ? platform::MoveResult::kMoved
                           : platform::MoveResult::kFailed)
                    : platform::MoveNoReplaceAt(source.fd->get(), name.c_str(), m_targetFolder.get(),
                                                name.c_str());
        if (moved == platform::MoveResult::kMoved) {
            result.outcome = TransferOutcome::kDone;
            return result;
        }
        if (moved == platform::MoveResult::kTaken) {
            result.outcome = TransferOutcome::kTargetExists;
            return result;
        }
        if (errno == EXDEV)
            return TransferMailFileChecked(path, m_folder, true, replace);
        result.error = std::strerror(errno);
        return result;
    }

    void Mail(int row, const std::string& path, uint32_t flags) {
        TransferResult moved = Move(path, false);
        if (moved.outcome == TransferOutcome::kTargetExists) {
            if (!m_hooks.askReplace ||
                !m_hooks.askReplace(kTransferReplaceQuestion, kTransferReplaceCaption)) {
                m_result.cancelled = true;
                return;
            }
            moved = Move(path, true);
            if (moved.outcome == TransferOutcome::kDone)
                ForgetTargetRow(moved.target.string());
        }
        switch (moved.outcome) {
        case TransferOutcome::kDone:
            break;
        case TransferOutcome::kSameFolder:
            return;
        case TransferOutcome::kNoTargetFolder:
            Report(kTransferNoFolderText);
            return;
        case TransferOutcome::kTargetExists:
        case TransferOutcome::kFailed:
            Report(kTransferCopyFailedText);
            return;
        }
        // A mail keeps its file's time in a mail folder, so a dateless mail's row, dated by its
        // file, stays the one a rebuild makes; only the trash and the junk list date a mail by
        // its arrival.
        if (m_target.listId == kTrashListId || m_target.listId == kJunkListId)
            ::utimensat(m_targetFolder.get(), moved.target.filename().c_str(), nullptr, 0);
        m_syncTarget = true;
        if (m_sameLayout) {
            ListRow copied = m_source.rows.Row(row);
            const int fileColumn = m_target.columns.fileColumn;
            if (fileColumn >= 0)
                copied.SetCell(fileColumn, MailRowFileText(m_target.listId, moved.target, m_context));
            m_added.push_back(std::move(copied));
        } else {
            AddParsedRow(moved.target, flags);
        }
        if (!m_copy && !moved.sourceKept) {
            m_removed.push_back(row);
            const std::string_view folder = SplitFilePath(path).folder;
            if (m_sourceFolders.empty() || *m_lastSourceFolder != folder)
                m_lastSourceFolder = m_sourceFolders.emplace(folder).first;
        }
        ++m_result.handled;
    }

    // The row of a file that came into the target, from its header; a mail's flags word follows
    // it from its source row (0: the file name's own).
    void AddParsedRow(const fs::path& file, uint32_t flags) {
        common::CMailHeader header;
        std::time_t fileTime = 0;
        if (!ReadMailFileHeader(file, header, false, &fileTime))
            return;
        if (flags != 0)
            header.flags = flags;
        m_added.push_back(TakeMailRow(m_target, std::move(header), m_context, fileTime));
    }

    // A replaced file's old row in the target, found from the bottom; one added in this run too.
    void ForgetTargetRow(const std::string& path) {
        for (auto it = m_added.rbegin(); it != m_added.rend(); ++it) {
            const int fileColumn = m_target.columns.fileColumn;
            if (fileColumn >= 0 && fileColumn < it->CellCount() &&
                it->Cell(fileColumn) == MailRowFileText(m_target.listId, path, m_context)) {
                m_added.erase(std::next(it).base());
                return;
            }
        }
        for (int row = m_target.rows.Count() - 1; row >= 0; --row) {
            if (GetListRowFilePath(m_lists, m_accounts, m_target, row) == path) {
                m_target.rows.Remove(row);
                return;
            }
        }
    }

    void Finish() {
        if (!m_removed.empty()) {
            std::sort(m_removed.begin(), m_removed.end());
            m_result.lastRemovedRow = m_removed.front();
            std::vector<int> keep;
            keep.reserve(static_cast<std::size_t>(m_source.rows.Count()));
            std::size_t next = 0;
            for (int row = 0; row < m_source.rows.Count(); ++row) {
                if (next < m_removed.size() && m_removed[next] == row)
                    ++next;
                else
                    keep.push_back(row);
            }
            m_source.rows.DropAllBut(keep);
        }
        if (!m_added.empty()) {
            // The rows were taken from the bottom up. Back in the source's order they often are
            // in the target's order already, and the sort then moves nothing.
            std::reverse(m_added.begin(), m_added.end());
            m_target.rows.AppendAll(std::move(m_added));
            SortRows(m_target, m_target.sortColumn(), m_target.sortAscending());
        }
        // Renames are made lasting once for the whole batch.
        if (!m_hooks.syncFolders)
            return;
        if (m_syncTarget)
            SyncFolder(m_folder);
        for (const std::string& folder : m_sourceFolders)
            SyncFolder(folder);
    }

    ListSet& m_lists;
    const common::AccountTable& m_accounts;
    ListPane& m_source;
    ListPane& m_target;
    const fs::path m_folder;
    const bool m_copy;
    const RowTransferHooks& m_hooks;
    const MailRowContext m_context;
    const bool m_sameLayout;
    struct SourceFolder {
        std::unique_ptr<platform::FileDescriptor> fd;
        bool isTarget = false;
    };
    // The rows of a list mostly lie in one folder: the last one asked for is kept at hand.
    SourceFolder& SourceOf(std::string_view folder) {
        if (m_lastSource != m_sources.end() && m_lastSource->first == folder)
            return m_lastSource->second;
        auto [it, added] = m_sources.try_emplace(std::string(folder));
        if (added) {
            std::error_code ec;
            it->second.isTarget = fs::equivalent(it->first, m_folder, ec);
            it->second.fd = std::make_unique<platform::FileDescriptor>(OpenFolderFd(it->first));
        }
        m_lastSource = it;
        return it->second;
    }
    platform::FileDescriptor m_targetFolder{OpenFolderFd(m_folder)};
    std::map<std::string, SourceFolder, std::less<>> m_sources; // the folders the sources lie in
    std::map<std::string, SourceFolder, std::less<>>::iterator m_lastSource = m_sources.end();
    RowTransferResult m_result;
    std::vector<int> m_removed;
    std::vector<ListRow> m_added;
    bool m_syncTarget = false;
    std::set<std::string, std::less<>> m_sourceFolders; // the folders moved mails left
    std::set<std::string, std::less<>>::iterator m_lastSourceFolder = m_sourceFolders.end();
};

} // namespace

RowTransferResult TransferRows(ListSet& lists, const common::AccountTable& accounts, ListPane& source,
                               std::vector<int> rows, ListPane& target, const fs::path& targetFolder,
                               bool copy, const RowTransferHooks& hooks) {
    return Transfer(lists, accounts, source, target, targetFolder, copy, hooks).Run(std::move(rows));
}

std::string TransferCountText(int handled, bool copy) {
    return std::to_string(handled) + (copy ? " 件コピーしました" : " 件移動しました");
}

std::string AddressItemsLeftText(int left, bool copy) {
    return std::to_string(left) + " 件は宛先リストのアイテムのため" + (copy ? "コピー" : "移動") +
           "していません";
}

} // namespace store
