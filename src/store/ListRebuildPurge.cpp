/*
 * Deletes files in the drafts or pending folder that no record file refers to. Each "*.txt" record
 * goes to the caller's referencedFiles callback, and the paths it returns are resolved into a keep
 * set. Then every plain file of the Attf subfolder and every "*.eml" file beside the records is
 * resolved and removed unless the set holds it. All records are read before any removal, so one
 * unreadable record ends the purge with nothing deleted.
 */
#include "store/ListRebuildPurge.h"

#include <set>
#include <system_error>

#include "common/DataFolder.h"
#include "common/TextUtil.h"
#include "platform/FileAttributes.h"
#include "store/ListIds.h"

namespace fs = std::filesystem;

namespace store {

namespace {

fs::path Resolved(const fs::path& path) {
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(path, ec);
    // Falls back to a lexical normal form when canonicalising fails, so keep-set entries and
    // candidates are compared in the same form.
    return ec ? path.lexically_normal() : resolved;
}

// The plain files of `folder` (with `extension` only, when given).
std::vector<fs::path> PlainFiles(const fs::path& folder, const std::string& extension = {}) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        // Symlinks and the hidden-list file are skipped, so the purge never removes that list; an
        // entry whose type cannot be read counts as not regular.
        if (!it->is_regular_file(typeError) || it->is_symlink(typeError) ||
            it->path().filename() == platform::kHiddenListName)
            continue;
        // The extension match ignores case, so ".EML" counts as ".eml".
        if (extension.empty() || common::EqualsNoCase(it->path().extension().string(), extension))
            files.push_back(it->path());
    }
    return files;
}

} // namespace

PurgeResult PurgeUnusedItemFiles(int listId, const fs::path& mailRoot,
                                 const ReferencedFilesFn& referencedFiles) {
    PurgeResult result;
    // Only the drafts and pending lists map to a folder; any other id returns an unpurged, empty
    // result.
    const char* folderName = listId == kDraftsListId    ? common::kYsndFolder
                             : listId == kPendingListId ? common::kResvFolder
                                                        : nullptr;
    if (!folderName || !referencedFiles || mailRoot.empty())
        return result;
    const fs::path folder = mailRoot / folderName;

    std::set<fs::path> keep;
    for (const fs::path& record : PlainFiles(folder, ".txt")) {
        std::optional<std::vector<fs::path>> files = referencedFiles(record);
        if (!files)
            return result;
        for (const fs::path& file : *files)
            keep.insert(Resolved(file.is_absolute() ? file : folder / file));
    }

    std::vector<fs::path> candidates = PlainFiles(folder / common::kAttfFolder);
    for (fs::path& mail : PlainFiles(folder, ".eml"))
        candidates.push_back(std::move(mail));
    for (const fs::path& file : candidates) {
        if (keep.contains(Resolved(file)))
            continue;
        std::error_code ec;
        // A failed removal is not reported and the file stays; only files actually removed are
        // listed.
        if (fs::remove(file, ec))
            result.removed.push_back(file);
    }
    result.purged = true;
    return result;
}

} // namespace store
