/*
 * Lists and edits the records of the pending, drafts and sent folders. Each record is a .txt file
 * whose first file-name letter gives its kind, and that letter picks the row icon and the kind
 * note. FillSendItemRows reads every listed record into the pane and sorts it. LoadSendItemList
 * builds on it to pick the row to select and then removes item folders that no record owns, while
 * AddSendItemRow adds or refreshes one row. SetSendItemMark and SetSendItemKind rewrite one field
 * of a record file through a read-change-write step.
 */
#include "store/SendItemList.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "common/DataFolder.h"
#include "common/PathUtil.h"
#include "common/TextUtil.h"
#include "platform/FileAttributes.h"
#include "store/ListIds.h"
#include "store/MailState.h"
#include "store/RowCompare.h"

namespace store {
namespace fs = std::filesystem;

namespace {

char FirstLetter(std::string_view fileName) {
    // An empty name gives '\0', which matches no letter in the note table or in the icon switch.
    return fileName.empty() ? '\0' : fileName.front();
}

struct KindNote {
    int view;
    char letter;
    const char* note;
};

// Entries are looked up by view and letter together; the same letter means different kinds in
// different views.
constexpr KindNote kKindNotes[] = {
    {kViewSent, 'N', "新規作成して送信されたアイテムです"},
    {kViewSent, 'A', "全員に返信されたアイテムです"},
    {kViewSent, 'R', "送信者に返信されたアイテムです"},
    {kViewSent, 'T', "転送したアイテムです"},
    {kViewSent, 'S', "再送信したアイテムです"},
    {kViewSent, 'F', "回送したアイテムです"},
    {kViewSent, 'U', "自動回送したアイテムです"},
    {kViewSent, 'I', "未送信フォルダから送信したアイテムです"},
    {kViewPending, 'A', "送信を保留しているアイテムです"},
    {kViewPending, 'a', "送信を保留しているアイテムです"},
    {kViewPending, 'N', "自動回送機能で送信を保留しているアイテムです"},
    {kViewPending, 't', "自動回送機能で指定時間まで送信を保留しているアイテムです"},
    {kViewPending, 'T', "指定時間まで送信を保留しているアイテムです"},
    {kViewDrafts, 'N', "このアイテムはメール送信後にこのフォルダから削除されます"},
    {kViewDrafts, 'L', "このアイテムは定型文書なので送信後に削除されません"},
};

bool IsListedRecordName(const std::string& name) {
    // The length test excludes a bare ".txt"; custom.txt and list.txt are skipped in any case.
    return name.size() > 4 && common::EqualsNoCase(std::string_view(name).substr(name.size() - 4), ".txt") &&
           !common::EqualsNoCase(name, "custom.txt") && !common::EqualsNoCase(name, "list.txt");
}

bool SetRecordField(const std::string& recordPath, const SendItemFileEnv& env,
                    const std::function<void(common::SendItemRecord&)>& change) {
    common::SendItemRecord record;
    ReadSendItemRecord(recordPath, record, env);
    // An empty date is taken to mean the record was not read; nothing is written then.
    if (record.date.empty())
        return false;
    record.recordPath = recordPath;
    change(record);
    // The record goes back to the path it was read from, with the list id derived from that path.
    return WriteSendItemRecord(recordPath, recordPath, record, SendItemListIdOfPath(recordPath), env);
}

} // namespace

std::string SendItemFolderName(int listId) {
    switch (listId) {
    case kPendingListId:
        return common::kResvFolder;
    case kDraftsListId:
        return common::kYsndFolder;
    case kSentListId:
        return common::kSendFolder;
    default:
        // Any other list has no send-item folder; callers read the empty name as not a send-item
        // list.
        return {};
    }
}

int SendItemRowIcon(int listId, std::string_view fileName) {
    const char letter = FirstLetter(fileName);
    // Pending and drafts rows have two icons each, chosen by whether the letter is 'N'; every
    // other list uses the per-letter icons below, and 0 for an unknown letter.
    if (listId == kPendingListId)
        return letter == 'N' ? 25 : 24;
    if (listId == kDraftsListId)
        return letter == 'N' ? 9 : 10;
    switch (letter) {
    case 'N':
        return 15;
    case 'R':
        return 12;
    case 'A':
        return 13;
    case 'T':
        return 14;
    case 'S':
        return 16;
    case 'F':
        return 22;
    case 'U':
        return 23;
    case 'I':
        return 24;
    default:
        return 0;
    }
}

std::string SendItemKindNote(int viewKind, std::string_view fileName) {
    const char letter = FirstLetter(fileName);
    for (const KindNote& entry : kKindNotes) {
        if (entry.view == viewKind && entry.letter == letter)
            return entry.note;
    }
    return {};
}

int AddSendItemRow(ListPane& pane, const common::SendItemRecord& record, bool append) {
    if (record.date.empty())
        return -1;
    const std::string name = common::GetFileNameOfPath(record.recordPath);
    ListRow row;
    row.image = SendItemRowIcon(pane.listId, name);
    auto set = [&row, &pane](int item, std::string_view text) {
        const int column = pane.columns.ColumnOf(item);
        // Columns the pane does not show are skipped.
        if (column >= 0)
            row.SetCell(column, text);
    };
    set(drafts::kKind, "");
    set(drafts::kExtra, !record.attachments.empty() ? "A" : common::IsHtmlDocument(record.body) ? "H" : "");
    set(drafts::kMark, MarkSymbol(record.mark).symbol);
    set(drafts::kTo, record.to);
    set(drafts::kFromName, record.from);
    set(drafts::kSubject, record.subject);
    set(drafts::kSavedDate, record.date);
    set(drafts::kServer, record.server);
    set(drafts::kSize, std::to_string(common::GetFileSizeOf(record.recordPath)));
    set(kFileColumnItem, name);

    // Replacing matches the file column exactly, with case; the found row keeps its index and only
    // its cells and image change.
    if (!append) {
        const int fileColumn = pane.columns.fileColumn;
        for (int r = 0; r < pane.rows.Count(); ++r) {
            if (pane.rows.Cell(r, fileColumn) != name)
                continue;
            for (int c = 0; c < row.CellCount(); ++c)
                pane.rows.SetCell(r, c, row.Cell(c));
            pane.rows.SetImage(r, row.image);
            return r;
        }
    }
    return pane.rows.Append(std::move(row));
}

std::vector<std::string> FillSendItemRows(ListPane& pane, const fs::path& mailRoot,
                                          const SendItemFileEnv& env, const std::function<void()>& step) {
    // The pane is cleared first, so a list with no send-item folder ends up empty.
    pane.rows.Clear();
    const std::string folderName = SendItemFolderName(pane.listId);
    if (folderName.empty())
        return {};
    const fs::path folder = mailRoot / folderName;

    std::vector<fs::path> records;
    std::error_code ec;
    // A directory error stops the scan quietly; the records found so far are still listed.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && IsListedRecordName(it->path().filename().string()))
            records.push_back(it->path());
    }
    // Sorting by path reads records in a fixed order, whatever order the directory returns them
    // in.
    std::sort(records.begin(), records.end());

    std::vector<std::string> listed;
    for (const fs::path& path : records) {
        // step is called once per candidate record, hidden ones included, before the record is
        // read.
        if (step)
            step();
        if (platform::IsFileHidden(path))
            continue;
        common::SendItemRecord record;
        record.recordPath = path.string();
        ReadSendItemRecord(record.recordPath, record, env);
        // Only records that produced a row are reported, and that list decides which item folders
        // are kept.
        if (AddSendItemRow(pane, record, true) >= 0)
            listed.push_back(path.filename().string());
    }
    // Each row's item data is set to its load position before sorting, so the position survives
    // the reorder.
    for (int r = 0; r < pane.rows.Count(); ++r)
        pane.rows.SetItemData(r, r);
    SortRows(pane, pane.sortColumn(), pane.sortAscending());
    return listed;
}

int LoadSendItemList(ListPane& pane, const fs::path& mailRoot, const std::string& rememberedFile,
                     const SendItemFileEnv& env, const std::function<void()>& step) {
    const std::string folderName = SendItemFolderName(pane.listId);
    if (folderName.empty()) {
        pane.rows.Clear();
        return -1;
    }
    const fs::path folder = mailRoot / folderName;
    const std::vector<std::string> listed = FillSendItemRows(pane, mailRoot, env, step);

    int selected = pane.rows.Count() > 0 ? 0 : -1;
    const std::string rememberedName = common::GetFileNameOfPath(rememberedFile);
    // The remembered file counts only when its folder is this list's folder, compared without
    // case.
    if (!rememberedFile.empty() &&
        common::EqualsNoCase(common::GetFolderOfPath(rememberedFile), folder.string())) {
        for (int r = 0; r < pane.rows.Count(); ++r) {
            // The search runs after the sort, so the answer is a row index in sorted order.
            if (common::EqualsNoCase(pane.rows.Cell(r, pane.columns.fileColumn), rememberedName)) {
                selected = r;
                break;
            }
        }
    }
    // Orphans are removed after the listing, using the names of the records that got rows.
    RemoveOrphanItemFolders(folder, listed);
    return selected;
}

int RemoveOrphanItemFolders(const fs::path& folder, const std::vector<std::string>& recordNames) {
    std::vector<fs::path> orphans;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Links, non-directories and the attachment folder are never removed.
        if (it->is_symlink(ec) || !it->is_directory(ec) || common::EqualsNoCase(name, common::kAttfFolder))
            continue;
        const bool hasRow =
            std::any_of(recordNames.begin(), recordNames.end(), [&name](const std::string& file) {
                return common::EqualsNoCase(common::GetFileTitleOfPath(file), name);
            });
        // A folder with no listed record is still kept while a "<name>.txt" entry exists, so a
        // hidden record's folder stays. symlink_status counts a dangling link as existing.
        if (!hasRow && !fs::exists(fs::symlink_status(folder / (name + ".txt"), ec)))
            orphans.push_back(it->path());
    }
    int removed = 0;
    // Removal waits until the scan ends, so the directory does not change under the iterator.
    for (const fs::path& orphan : orphans) {
        // Read-only files go too; on Linux that takes a writable folder.
        fs::permissions(orphan, fs::perms::owner_all, fs::perm_options::add, ec);
        // remove_all answers -1 on failure; only folders removed without an error are counted.
        if (fs::remove_all(orphan, ec) != static_cast<std::uintmax_t>(-1) && !ec)
            ++removed;
    }
    return removed;
}

bool SetSendItemMark(const std::string& recordPath, int mark, const SendItemFileEnv& env) {
    return SetRecordField(recordPath, env, [mark](common::SendItemRecord& record) { record.mark = mark; });
}

bool SetSendItemKind(const std::string& recordPath, int kind, const SendItemFileEnv& env) {
    return SetRecordField(recordPath, env,
                          [kind](common::SendItemRecord& record) { record.replyKind = kind; });
}

} // namespace store
