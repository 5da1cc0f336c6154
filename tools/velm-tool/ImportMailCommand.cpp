// velm-tool import-mail: the mails of the other mail program's store (a folder of ".eml" files, one
// mail file, or a ".dbx" folder file) imported into a mail folder, made when it is missing, or into
// the drafts, as the external list's import commands do it with every row selected.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Commands.h"
#include "DataStore.h"
#include "ToolLists.h"
#include "WriteLock.h"
#include "common/DataFolder.h"
#include "common/OptionBits.h"
#include "common/PathUtil.h"
#include "common/TextUtil.h"
#include "settings/DbxException.h"
#include "settings/DbxMappedFile.h"
#include "settings/DbxMessageList.h"
#include "settings/ExternalMailImport.h"
#include "store/ListFileSave.h"
#include "store/ListIds.h"
#include "store/RowFiles.h"
#include "store/SendItemList.h"

namespace tool {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: velm-tool import-mail [--timing] DATA_DIR SOURCE TARGET_FOLDER|--drafts\n";

bool IsDbxFile(const fs::path& path) {
    return common::LowerCaseDbcs(path.extension().string()) == ".dbx";
}

// The mail files of the source: a folder's "*.eml" files (links left out) in name order, or the one
// file.
std::vector<std::string> FolderMails(const fs::path& source) {
    std::error_code ec;
    if (!fs::is_directory(source, ec))
        return {source.string()};
    std::vector<std::string> files;
    for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
        // A link is no mail of the folder: what it leads to is never imported.
        if (!it->is_symlink(ec) && it->is_regular_file(ec) &&
            common::LowerCaseDbcs(it->path().extension().string()) == ".eml")
            files.push_back(it->path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Every listed message of a ".dbx" file taken out into its mirror folder, whose old copies go
// first, as reading the folder from its store does; `skipped` counts the messages whose text the
// store's index does not lead to.
bool DbxMails(DataStore& data, const fs::path& dbx, std::vector<std::string>& files, int& skipped) {
    const fs::path mirrorRoot = common::MailRoot(data.folder) / "Outlook Express";
    const std::optional<fs::path> mirror = settings::SafeMirrorFolder(mirrorRoot, dbx.stem().string());
    if (!mirror)
        return false;
    settings::ClearMirrorFolderFiles(mirrorRoot, *mirror);
    settings::DbxMessageListing listing;
    try {
        const settings::DbxMappedFile file(dbx);
        if (!file.IsOpen())
            return false;
        listing = settings::ReadDbxMessageList(file.Bytes());
    } catch (const settings::DbxException& e) {
        std::fprintf(stderr, "%s: %s\n", dbx.c_str(), e.what());
        return false;
    }
    for (const settings::DbxListedMessage& message : listing.messages) {
        if (std::optional<std::string> copy = settings::ExtractDbxMessage(dbx, message.textOffset, *mirror)) {
            files.push_back(*copy);
        } else {
            std::fprintf(stderr, "cannot take out the message at %u\n", message.textOffset);
            ++skipped;
        }
    }
    return true;
}

int ImportDrafts(DataStore& data, const std::vector<std::string>& files) {
    store::ListSet lists;
    LoadStartLists(data, lists);
    store::ListPane* drafts = lists.FindList(store::kDraftsListId);
    store::SendItemFileEnv env;
    env.mailRoot = common::MailRoot(data.folder);
    env.dataFolder = data.folder;
    // The drafts' rows are read whole first, so the list file written at the end keeps them all.
    if (drafts)
        store::FillSendItemRows(*drafts, env.mailRoot, env);
    int count = 0;
    for (const std::string& file : files) {
        const std::optional<std::string> record =
            settings::ImportMailAsDraft(file, env.mailRoot / common::kYsndFolder, env);
        if (!record) {
            std::fprintf(stderr, "cannot make a draft of %s\n", file.c_str());
            continue;
        }
        std::printf("draft\t%s\n", record->c_str());
        ++count;
        if (drafts) {
            common::SendItemRecord read;
            store::ReadSendItemRecord(*record, read, env);
            store::AddSendItemRow(*drafts, read, true);
        }
    }
    if (drafts && count > 0)
        store::SavePaneListFile(lists, *drafts, {}, data.secrets);
    if (count > 0)
        std::printf("%s\n", settings::ImportedCountText(count).c_str());
    return count == static_cast<int>(files.size()) ? 0 : 1;
}

// Makes the import folder when the folder table has no such folder; false (told) when it cannot.
bool EnsureImportFolder(DataStore& data, const fs::path& folder, const std::string& name) {
    store::ListSet lists;
    LoadStartLists(data, lists);
    std::error_code ec;
    if (lists.folders().FindFolderByPath(folder.string()) && fs::is_directory(folder, ec))
        return true;
    const settings::ImportFolderResult made =
        settings::CreateImportFolder(common::MailRoot(data.folder), name, lists.folders().CountFolders());
    if (made.message.empty())
        return true;
    std::fprintf(stderr, "%s\n", made.message.c_str());
    return false;
}

int ImportIntoFolder(DataStore& data, const std::vector<std::string>& files, const std::string& name,
                     bool timing) {
    // The folder gets the safe name the import folder is made with.
    const fs::path folder = NormalFolderPath(common::MailRoot(data.folder) / common::kRecvFolder /
                                             common::MakeSafeFileName(name));
    if (!EnsureImportFolder(data, folder, name))
        return 1;
    store::ListSet lists;
    LoadStartLists(data, lists);
    store::ListPane* target = lists.folders().FindFolderByPath(folder.string());
    if (!target) {
        std::fprintf(stderr, "no mail folder %s\n", folder.c_str());
        return 1;
    }
    const auto started = std::chrono::steady_clock::now();
    store::MailImportOptions options;
    options.sequence = &data.settings.sequenceNumber;
    if (data.settings.optionsWord & common::kOptionScrambleMailFiles)
        options.sealWith = &data.secrets;
    settings::ExternalImportResult result = settings::ImportExternalMails(files, target->folderPath, options);
    std::string written;
    for (const store::ArrivedMail& mail : result.mails)
        written += "imported\t" + mail.header.filePath + "\n";
    const int count = static_cast<int>(result.mails.size());
    store::AddArrivedRows(*target, result.mails, store::MakeMailRowContext(lists, data.settings.accounts));
    store::SavePaneListFile(lists, *target, {}, data.secrets);
    if (timing)
        std::fprintf(stderr, "import-ms\t%lld\n",
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::steady_clock::now() - started)
                                                .count()));
    std::fputs(written.c_str(), stdout);
    for (const std::string& source : result.alreadyThere) {
        std::string text = settings::AlreadyImportedText(fs::path(source).filename().string());
        std::replace(text.begin(), text.end(), '\n', '\t');
        std::printf("exists\t%s\n", text.c_str());
    }
    for (const std::string& source : result.failed)
        std::fprintf(stderr, "cannot import %s\n", source.c_str());
    if (count > 0)
        std::printf("%s\n", settings::ImportedCountText(count).c_str());
    return result.failed.empty() ? 0 : 1;
}

// "imported TAB path" per copy, "exists TAB name TAB は既に存在します。" per mail an earlier import brought
// in, "draft TAB path" per draft, then the closing count.
int RunImportMail(const Arguments& given) {
    Arguments args = given;
    const bool timing = !args.empty() && args[0] == "--timing";
    if (timing)
        args.erase(args.begin());
    if (args.size() != 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::error_code ec;
    if (!fs::is_directory(args[0], ec)) {
        std::fprintf(stderr, "no data folder %s\n", args[0].c_str());
        return 2;
    }
    const auto writeLock = LockForWriting(NormalFolderPath(args[0]));
    if (!writeLock)
        return 1;
    DataStore data(NormalFolderPath(args[0]));
    const fs::path source = fs::absolute(args[1]);
    std::vector<std::string> files;
    int skipped = 0;
    if (IsDbxFile(source)) {
        if (!DbxMails(data, source, files, skipped)) {
            std::fprintf(stderr, "cannot read %s\n", args[1].c_str());
            return 1;
        }
        // A store that gives nothing imports nothing: no folder is made for it.
        if (files.empty()) {
            if (skipped > 0)
                std::printf("%s\n", settings::SkippedMessagesText(skipped).c_str());
            std::fprintf(stderr, "no message to import in %s\n", args[1].c_str());
            return 1;
        }
    } else {
        files = FolderMails(source);
    }
    const int result =
        args[2] == "--drafts" ? ImportDrafts(data, files) : ImportIntoFolder(data, files, args[2], timing);
    if (skipped > 0)
        std::printf("%s\n", settings::SkippedMessagesText(skipped).c_str());
    // The name counter moved on with the copies' names.
    return data.Save() ? result : 1;
}

const Command kImportMail{
    "import-mail",
    "import-mail [--timing] DATA_DIR SOURCE TARGET_FOLDER|--drafts   import the other "
    "program's mails (a folder of \".eml\" files, a mail file or a \".dbx\" file) into a "
    "folder under \"Recv\" (made when missing) or into the drafts",
    RunImportMail};

} // namespace

} // namespace tool
