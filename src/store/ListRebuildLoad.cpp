#include "store/ListRebuildLoad.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "common/MailItem.h"
#include "common/MailRecords.h"
#include "parser/MailHeaderRead.h"
#include "platform/FileAttributes.h"
#include "store/ListIds.h"
#include "store/MailFileRename.h"
#include "store/MailFlagsUpdate.h"
#include "store/MailTransfer.h"
#include "store/OwnAddressMarks.h"
#include "store/RowCompare.h"

namespace fs = std::filesystem;

namespace store {

namespace {

constexpr uint32_t kContentDigits = common::kDigitHtml | common::kDigitAttachment;

// True when both files can be read, hold `size` bytes each (no more) and the same bytes.
bool SameFileBytes(const fs::path& a, const fs::path& b, std::uintmax_t size) {
    std::ifstream inA(a, std::ios::binary), inB(b, std::ios::binary);
    if (!inA || !inB)
        return false;
    char bufferA[16384], bufferB[16384];
    for (std::uintmax_t left = size; left > 0;) {
        const auto want = static_cast<std::streamsize>(std::min<std::uintmax_t>(left, sizeof bufferA));
        if (!inA.read(bufferA, want) || !inB.read(bufferB, want) ||
            std::memcmp(bufferA, bufferB, static_cast<std::size_t>(want)) != 0)
            return false;
        left -= static_cast<std::uintmax_t>(want);
    }
    // A file that grew since it was listed is not the size it was listed with.
    return inA.peek() == std::ifstream::traits_type::eof() && inB.peek() == std::ifstream::traits_type::eof();
}

// A file-column text with its file name replaced; whatever folder part it had stays.
std::string WithFileName(std::string_view cellText, const std::string& name) {
    const std::size_t slash = cellText.find_last_of('/');
    return slash == std::string_view::npos ? name : std::string(cellText.substr(0, slash + 1)) + name;
}

uint32_t ListedRowFlags(const ListPane& pane, int row) {
    const std::string text(pane.rows.Cell(row, pane.columns.flagColumn));
    try {
        return text.empty() ? 0 : static_cast<uint32_t>(std::stoul(text));
    } catch (const std::exception&) {
        return 0;
    }
}

// The HTML and attachment bits of the whole mail; nothing when the file cannot be read.
std::optional<uint32_t> ParseContentFlags(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string mail((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    common::CMailHeader header;
    parser::ReadReceivedMail(path, mail, header);
    return header.flags & kContentDigits;
}

// Puts the state digits of one freshly listed file right; answers its path afterwards. The
// header alone shows an HTML body or an attachment only in part (a multipart mail shows neither),
// so it only raises the question; the whole mail answers it. A digit is thus never cleared on the
// header's word alone.
std::string MendFileName(ListPane& pane, int row, const fs::path& folder, const ListedMailFile& file,
                         const FolderLoadOptions& options, FolderLoadResult& result) {
    std::string path = (folder / file.name).string();
    const bool hasDigits = common::HasMailFileNameFlags(file.name);
    int replyState = 0, mark = 0;
    const uint32_t nameBits =
        common::DecodeMailFileNameFlags(file.name, 0, replyState, mark, false) & kContentDigits;
    if (hasDigits && !options.upgradeRun && (file.parsedContentFlags & ~nameBits) == 0)
        return path;
    const std::optional<uint32_t> mailBits = ParseContentFlags(path);
    if (!mailBits)
        return path;
    if (!hasDigits) {
        // The counter keeps the whole old title in the received-id part of the new name.
        const std::string_view name = file.name;
        const std::string newName = std::string(name.substr(0, name.size() - 4)) + "00_00000000" +
                                    std::string(name.substr(name.size() - 4));
        std::optional<fs::path> moved = RenameMailFile(path, newName);
        if (!moved)
            return path;
        path = moved->string();
        if (pane.columns.fileColumn >= 0)
            pane.rows.SetCell(
                row, pane.columns.fileColumn,
                WithFileName(pane.rows.Cell(row, pane.columns.fileColumn), moved->filename().string()));
    }
    common::CMailHeader header;
    header.filePath = path;
    header.replyState = replyState;
    header.mark = mark;
    header.flags = (ListedRowFlags(pane, row) & ~kContentDigits) | *mailBits;
    MailFlagsContext context;
    context.otherVersionWrote = options.upgradeRun;
    context.signedIcon = options.row.signedIcon;
    RenameMailFileFlags(header, &pane, row, kContentDigits, context);
    if (const std::string original = (folder / file.name).string(); header.filePath != original)
        result.renamed.emplace_back(original, header.filePath);
    return header.filePath;
}

// Takes a second copy out of the list; false when it could not be, so it stays listed.
bool SetDuplicateAside(const fs::path& path, const FolderLoadOptions& options) {
    switch (options.duplicates) {
    case DuplicateAction::kKeep:
        return false;
    case DuplicateAction::kHide:
        return platform::SetFileHidden(path, false);
    case DuplicateAction::kMoveToFolder: {
        if (options.duplicateFolder.empty())
            return false;
        std::error_code ec;
        fs::create_directories(options.duplicateFolder, ec);
        TransferResult moved = TransferMailFile(path, options.duplicateFolder, true, false);
        return moved.outcome == TransferOutcome::kDone && !moved.sourceKept;
    }
    }
    return false;
}

} // namespace

std::string MailFileBase(std::string_view fileName) {
    std::string_view title = fileName;
    if (const std::size_t dot = title.find_last_of('.'); dot != std::string_view::npos)
        title = title.substr(0, dot);
    const std::size_t underscore = title.find_last_of('_');
    if (underscore == std::string_view::npos || underscore < 2)
        return std::string(title);
    return std::string(title.substr(0, underscore - 2));
}

int CountMailFiles(const fs::path& folder) {
    int count = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (HasMailExtension(it->path().filename().string()))
            ++count;
    return count;
}

FolderLoadResult LoadFolderMailFiles(const fs::path& folder, ListPane& pane,
                                     const FolderLoadOptions& options) {
    FolderLoadResult result;
    if (!options.append)
        pane.rows.Clear();
    pane.lastSelectedRow = -1;
    FolderListingOptions listing;
    listing.row = options.row;
    listing.otherVersionWrote = options.upgradeRun;
    listing.skipHiddenFiles = options.skipHiddenFiles;
    listing.threads = options.threads;
    listing.sort = false;
    listing.maxPathChars = kMaxMailPathChars;
    listing.onFileHandled = options.onFileHandled;
    listing.cancel = options.cancel;
    if (const common::AccountTable* accounts = options.ownAddressAccounts) {
        const ListPane* folder = IsFolderListId(pane.listId) ? &pane : nullptr;
        listing.row.markRecipients = [accounts, folder](common::CMailHeader& header) {
            MarkOwnAddressRecipients(header, *accounts, folder);
        };
    }
    const int first = pane.rows.Count();
    FolderListingResult listed = ListFolderMails(folder, pane, listing);
    result.skipped = std::move(listed.skipped);
    if (listed.cancelled || !listed.folderRead)
        return result;

    std::vector<std::string> paths(listed.listed.size());
    for (std::size_t i = 0; i < listed.listed.size(); ++i)
        paths[i] = MendFileName(pane, first + static_cast<int>(i), folder, listed.listed[i], options, result);

    std::vector<int> rowsToRemove;
    if (options.duplicates != DuplicateAction::kKeep) {
        // A file is compared only with the earlier files of its base and of its size (as the
        // listing read it): names without the counter share one base among a hundred ids, and
        // comparing within the base alone grew with the square of the folder.
        std::unordered_map<std::string, std::vector<std::size_t>> byBaseAndSize;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const std::uintmax_t size = listed.listed[i].size;
            std::vector<std::size_t>& earlier =
                byBaseAndSize[std::to_string(size) + '/' +
                              MailFileBase(fs::path(paths[i]).filename().string())];
            const bool copy = std::any_of(earlier.begin(), earlier.end(), [&](std::size_t j) {
                return SameFileBytes(paths[j], paths[i], size);
            });
            if (copy && SetDuplicateAside(paths[i], options)) {
                rowsToRemove.push_back(first + static_cast<int>(i));
                result.duplicates.push_back(paths[i]);
            } else {
                earlier.push_back(i);
            }
        }
    }
    for (auto it = rowsToRemove.rbegin(); it != rowsToRemove.rend(); ++it)
        pane.rows.Remove(*it);
    result.added = pane.rows.Count() - first;
    if (options.sort && pane.rows.Count() > 1)
        SortRows(pane, pane.sortColumn(), pane.sortAscending());
    pane.rows.modified = true;
    result.done = true;
    return result;
}

} // namespace store
