/*
 * Maps a folder path shown in list 42000 to the other program's store. A path below the store
 * folder leads either to a ".dbx" folder, matched by its safe relative path, or to a mirror folder
 * below the mirror root. OpenOtherProgramFolder writes the list file of the folder shown before,
 * then loads the new folder's list file, or reads the store and writes a list file at once, and
 * records the file in the view state. A ".dbx" message is taken out by PlanDbxTakeOut,
 * TakeOutDbxMessage and RecordTakenOutMessage, called in that order; only the last touches the
 * list, and only while it still shows the same folder.
 */
#include "settings/OtherProgramFolderView.h"

#include <sys/stat.h>

#include <cstdlib>
#include <system_error>

#include "common/MailItem.h"
#include "common/PathUtil.h"
#include "common/TextUtil.h"
#include "parser/MailHeaderRead.h"
#include "settings/DbxException.h"
#include "settings/DbxMappedFile.h"
#include "settings/DbxMessageList.h"
#include "settings/ExternalMailImport.h"
#include "settings/OtherProgramStore.h"
#include "store/FolderListing.h"
#include "store/ListFileLoad.h"
#include "store/ListFilePaths.h"
#include "store/ListFileSave.h"
#include "store/ListIds.h"
#include "store/MailFlagsUpdate.h"
#include "store/RowFiles.h"

namespace settings {

namespace fs = std::filesystem;

namespace {

// The path below the store folder; nothing for a path elsewhere.
std::optional<std::string> RelativeToStore(const std::string& storeFolder, const std::string& folderPath) {
    // The store folder must match the path's start, ignoring case, over its whole length and be
    // followed by '/' and at least one more character. With store "/s", "/s/Inbox/Sub" gives
    // "Inbox/Sub", while "/s", "/s/" and "/sx/a" give nothing.
    if (storeFolder.empty() || common::MatchPrefixNoCase(folderPath, storeFolder) != storeFolder.size() ||
        folderPath.size() <= storeFolder.size() + 1 || folderPath[storeFolder.size()] != '/')
        return std::nullopt;
    return folderPath.substr(storeFolder.size() + 1);
}

// Whole seconds from stat; nothing when stat fails, which is passed on as an unknown time.
std::optional<std::time_t> LastWriteSeconds(const fs::path& file) {
    struct stat facts {};
    if (::stat(file.c_str(), &facts) != 0)
        return std::nullopt;
    return facts.st_mtime;
}

} // namespace

std::optional<std::string> DbxFolderRelativePath(const OutlookExpressFolder& folder) {
    // Anchoring at "/" lets SafeMirrorFolder build the safe path; making it relative again drops
    // the leading "/" and leaves '/' separators, e.g. "Inbox/Sub".
    const fs::path anchor("/");
    const std::optional<fs::path> safe = SafeMirrorFolder(anchor, folder.fullPath);
    if (!safe)
        return std::nullopt;
    return safe->lexically_relative(anchor).generic_string();
}

fs::path DbxFileOfFolder(const std::string& storeFolder, const std::string& folderPath) {
    const std::optional<std::string> relative = RelativeToStore(storeFolder, folderPath);
    if (!relative)
        return {};
    try {
        // The store's folder list is read again on every call; the first folder with a file name
        // whose safe path equals the relative one wins. A DbxException while reading falls through
        // to the empty path.
        for (const OutlookExpressFolder& folder : ReadOutlookExpressFolders(storeFolder))
            if (!folder.dbxFileName.empty() && DbxFolderRelativePath(folder) == relative)
                return fs::path(storeFolder) / folder.dbxFileName;
    } catch (const DbxException&) {
    }
    return {};
}

std::optional<fs::path> OtherProgramMirrorOf(const store::StorePaths& paths, const std::string& folderPath) {
    const std::optional<std::string> relative = RelativeToStore(paths.otherStoreFolder, folderPath);
    // Both a relative path and a mirror root are needed; SafeMirrorFolder then refuses a path that
    // would lead out of the root.
    if (!relative || paths.otherMirrorRoot.empty())
        return std::nullopt;
    return SafeMirrorFolder(paths.otherMirrorRoot, *relative);
}

bool LoadDbxFolderList(const store::ListSet& lists, const common::AccountTable& accounts,
                       store::ListPane& pane, const OtherFolderProgress& progress) {
    pane.rows.Clear();
    const store::StorePaths& paths = lists.paths();
    if (const std::optional<fs::path> mirror = OtherProgramMirrorOf(paths, pane.outsideFolder))
        ClearMirrorFolderFiles(paths.otherMirrorRoot, *mirror);
    // The mirror was cleared above even when no ".dbx" file is found here, so returning false
    // still leaves no old files behind.
    const fs::path dbx = DbxFileOfFolder(paths.otherStoreFolder, pane.outsideFolder);
    if (dbx.empty())
        return false;
    DbxMessageListing listing;
    try {
        const DbxMappedFile file(dbx);
        if (!file.IsOpen())
            return false;
        listing = ReadDbxMessageList(file.Bytes(), progress);
    } catch (const DbxException&) {
        // A store that lies in one record is not trusted in the others: the list stays empty.
        return true;
    }
    // The ".dbx" file's own write time, or nothing when stat fails, is handed over with the rows.
    AddDbxMessageRows(pane, listing, store::MakeMailRowContext(lists, accounts), LastWriteSeconds(dbx));
    return true;
}

bool ReadOtherProgramFolder(const store::ListSet& lists, const common::AccountTable& accounts,
                            store::ListPane& pane, const OtherFolderProgress& progress) {
    // Returns before clearing, so the rows stay as they were when no folder or no store is set.
    if (pane.outsideFolder.empty() || lists.paths().otherStoreFolder.empty())
        return false;
    // Only a ".dbx" store needs the message index; a plain-folder store is listed like any folder
    // of ".eml" files.
    if (!lists.paths().otherStoreIsPlainFolders)
        return LoadDbxFolderList(lists, accounts, pane, progress);
    pane.rows.Clear();
    store::FolderListingOptions options;
    options.row = store::MakeMailRowContext(lists, accounts);
    store::ListFolderMails(pane.outsideFolder, pane, options);
    return true;
}

OtherFolderOpen OpenOtherProgramFolder(store::ListSet& lists, const common::AccountTable& accounts,
                                       const common::SecretBox& box, const std::string& folderPath,
                                       OtherProgramViewState& state, const OtherFolderProgress& progress) {
    store::ListPane& pane = *lists.FindList(store::kOtherProgramsListId);
    // The old folder's list is written only when a folder was shown, it differs from the new one
    // and its rows were loaded, so rows never loaded never overwrite a list file.
    const bool otherFolder = pane.outsideFolder != folderPath;
    if (!pane.outsideFolder.empty() && otherFolder && pane.rows.loaded)
        SaveListFile(lists, store::kOtherProgramsListId, {}, box);
    pane.outsideFolder = folderPath;
    const fs::path listFile = GetListFilePath(lists, store::kOtherProgramsListId);
    std::error_code ec;
    if (!listFile.empty() && fs::is_regular_file(listFile, ec)) {
        // Kept only when the same folder is shown again and its list file is the one loaded last;
        // any other case clears the rows and loads the file again.
        if (listFile == state.lastLoadedListFile && !otherFolder)
            return OtherFolderOpen::kKept;
        pane.rows.Clear();
        LoadListFile(lists, store::kOtherProgramsListId, accounts, box);
        state.lastLoadedListFile = listFile;
        return OtherFolderOpen::kLoaded;
    }
    // Loaded and modified are set even when ReadOtherProgramFolder found nothing, so SaveListFile
    // writes the (possibly empty) rows.
    pane.rows.Clear();
    ReadOtherProgramFolder(lists, accounts, pane, progress);
    pane.rows.loaded = true;
    pane.rows.modified = true;
    // The rows are written into the list file when another folder is shown; it exists from now
    // on, so the store is not read again for this folder.
    if (!listFile.empty()) {
        // The mirror folder may not exist yet; an error here is held in ec and the save is still
        // tried.
        fs::create_directories(listFile.parent_path(), ec);
        SaveListFile(lists, store::kOtherProgramsListId, {}, box);
    }
    // Recorded even when the list file path is empty.
    state.lastLoadedListFile = listFile;
    return OtherFolderOpen::kReadStore;
}

std::optional<DbxTakeOut> PlanDbxTakeOut(const store::ListSet& lists, const std::string& folderPath,
                                         const std::string& offsetText) {
    // The text must be non-empty and all decimal digits, and the list needs a file column: "4096"
    // passes, "-1" or "a.eml" does not.
    if (lists.FindList(store::kOtherProgramsListId)->columns.fileColumn < 0 || offsetText.empty() ||
        offsetText.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return DbxTakeOut{folderPath, offsetText};
}

std::optional<TakenOutMessage> TakeOutDbxMessage(const store::StorePaths& paths, const DbxTakeOut& takeOut) {
    const std::optional<fs::path> mirror = OtherProgramMirrorOf(paths, takeOut.folderPath);
    const fs::path dbx = DbxFileOfFolder(paths.otherStoreFolder, takeOut.folderPath);
    // Both lookups read the store's folder list before the checks. The upper bound keeps the cast
    // to uint32_t from cutting a larger number short.
    const unsigned long offset = std::strtoul(takeOut.offsetText.c_str(), nullptr, 10);
    if (!mirror || dbx.empty() || offset > UINT32_MAX)
        return std::nullopt;
    const std::optional<std::string> path = ExtractDbxMessage(dbx, static_cast<uint32_t>(offset), *mirror);
    if (!path)
        return std::nullopt;
    // What only the whole mail tells, its HTML part and attachments, goes into the copy's name
    // and its row, as for a mail received.
    TakenOutMessage message{*path, 0};
    // When the written file cannot be read back, contentFlags stays 0 and the path is still
    // returned; only the HTML and attachment bits of the parsed flags are kept.
    if (const std::optional<std::string> text = common::ReadWholeFile(*path)) {
        common::CMailHeader header;
        header.filePath = *path;
        parser::ReadReceivedMail(*path, *text, header);
        message.contentFlags = header.flags & (common::kHeaderHasHtml | common::kHeaderHasAttachment);
    }
    return message;
}

std::string RecordTakenOutMessage(store::ListSet& lists, const DbxTakeOut& takeOut,
                                  const TakenOutMessage& message) {
    store::ListPane& pane = *lists.FindList(store::kOtherProgramsListId);
    const int column = pane.columns.fileColumn;
    // The list may show another folder by now, whose rows are other messages.
    if (column < 0 || pane.outsideFolder != takeOut.folderPath)
        return message.path;
    // The first row whose file cell equals the offset text; the loop stops as soon as one is
    // found.
    int row = -1;
    for (int k = 0; k < pane.rows.Count() && row < 0; ++k)
        if (pane.rows.Cell(k, column) == takeOut.offsetText)
            row = k;
    if (row < 0)
        return message.path;
    pane.rows.SetCell(row, column, fs::path(message.path).filename().string());
    std::error_code ec;
    if (const int sizeColumn = pane.columns.ColumnOf(store::received::kSize); sizeColumn >= 0)
        pane.rows.SetCell(row, sizeColumn, std::to_string(fs::file_size(message.path, ec)));
    pane.rows.modified = true;
    // Without content flags or a flag column the file keeps its name and the row keeps its flags.
    if (message.contentFlags == 0 || pane.columns.flagColumn < 0)
        return message.path;
    common::CMailHeader header;
    header.filePath = message.path;
    // The flag cell is parsed as decimal and the content flags are or-ed in. RenameMailFileFlags
    // then renames by the HTML and attachment digits and updates header.filePath; after a failed
    // rename the first path is returned.
    header.flags = static_cast<uint32_t>(std::strtoul(
                       std::string(pane.rows.Cell(row, pane.columns.flagColumn)).c_str(), nullptr, 10)) |
                   message.contentFlags;
    bool failed = false;
    store::RenameMailFileFlags(header, &pane, row, common::kDigitHtml | common::kDigitAttachment, {},
                               &failed);
    return failed ? message.path : header.filePath;
}

std::string ExtractDbxRowMessage(store::ListSet& lists, const std::string& folderPath,
                                 const std::string& offsetText) {
    // Empty when the text names no message or the store cannot be read.
    const std::optional<DbxTakeOut> takeOut = PlanDbxTakeOut(lists, folderPath, offsetText);
    if (!takeOut)
        return {};
    const std::optional<TakenOutMessage> message = TakeOutDbxMessage(lists.paths(), *takeOut);
    return message ? RecordTakenOutMessage(lists, *takeOut, *message) : std::string();
}

} // namespace settings
