/*
 * Connects the send items to a rebuild of the lists. AddSendItemHooks fills three RebuildHooks
 * with closures that each capture env by value. One closure reloads a send-item list through
 * LoadSendItemList. One lists the files a record names, through ReferencedFilesOf, so that the
 * purge keeps them. One turns a record hidden in a send folder into a row of the trash.
 */
#include "store/SendItemRebuild.h"

#include <string_view>

#include "store/ListIds.h"
#include "store/SendItemList.h"
#include "store/TrashItemRow.h"

namespace store {

std::vector<std::filesystem::path> ReferencedFilesOf(const common::SendItemRecord& record) {
    std::vector<std::filesystem::path> files;
    std::string_view rest = record.attachments;
    // Attachments are a "|" list and parsing stops at the first empty part, so "a||b" yields only
    // "a".
    while (!rest.empty()) {
        const size_t bar = rest.find('|');
        const std::string_view part = rest.substr(0, bar);
        if (part.empty())
            break;
        files.emplace_back(std::string(part));
        rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
    }
    if (!record.forward.empty())
        files.emplace_back(record.forward);
    return files;
}

void AddSendItemHooks(RebuildHooks& hooks, const SendItemFileEnv& env) {
    hooks.loadSendItemList = [env](int, ListPane& fresh, const ItemHandledFn& onItem) {
        // An empty remembered file asks for no particular row; the row answer is dropped and the
        // hook always reports success.
        LoadSendItemList(fresh, env.mailRoot, std::string(), env, onItem);
        return true;
    };
    hooks.referencedFiles = [env](const std::filesystem::path& recordPath) {
        common::SendItemRecord record;
        // A file that cannot be opened gives nothing new to the record, and only what the record
        // holds is listed.
        ReadSendItemRecord(recordPath.string(), record, env);
        return std::optional<std::vector<std::filesystem::path>>(ReferencedFilesOf(record));
    };
    // A deleted record stays hidden in its folder; the trash lists it from there.
    hooks.hiddenItemRow = [env](const std::filesystem::path& file, int originListId,
                                const ListPane& trash) -> std::optional<ListRow> {
        // Hidden files that come from any other list get no row here.
        if (originListId != kDraftsListId && originListId != kSentListId && originListId != kPendingListId)
            return std::nullopt;
        if (file.extension() != ".txt")
            return std::nullopt;
        common::SendItemRecord record;
        ReadSendItemRecord(file.string(), record, env);
        // recordPath is set after the read so that the trash row names the hidden file itself.
        record.recordPath = file.string();
        return BuildTrashItemRow(trash, record, TrashItemSourceOf(record, originListId, 0, env.mailRoot));
    };
}

} // namespace store
