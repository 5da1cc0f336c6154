/*
 * Locates the data folder and builds the mail store beneath it: fixed folders, per-account folders
 * named from account names, and scratch folders emptied at start-up. Every account folder name
 * passes through AccountFolderName, so clash checks and paths agree. RenameMailFolder moves each
 * in-use account's receive, spam and trash folders from previousName to identName. RenameAccount
 * stores the new name before calling it and relies on it to put the old name back when the receive
 * folder cannot move. CreateMailStoreFolders is the start-up sequence that makes the fixed folders
 * before the account folders are aligned.
 */
#include "common/DataFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "common/PathUtil.h"
#include "common/ShiftJis.h"
#include "common/TextUtil.h"
#include "platform/FileMove.h"
#include "platform/ProgramPath.h"

namespace fs = std::filesystem;

namespace common {
namespace {

// Longest account folder name in bytes; well below the file systems' 255.
constexpr long kMaxFolderNameBytes = 200;

// Creation errors are ignored. The answer is whether a directory stands there afterwards, so an
// existing folder counts as success.
bool ensureFolder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    return fs::is_directory(folder, ec);
}

// Moves a folder to a name that must not exist yet; never replaces anything.
bool moveFolder(const fs::path& from, const fs::path& to) {
    // Any result but kMoved, including a target that already exists, counts as failure.
    return platform::MoveNoReplace(from, to) == platform::MoveResult::kMoved;
}

std::string renameFailureMessage(const fs::path& from, const fs::path& to) {
    return "フォルダの名前変更に失敗しました。\n" + from.string() + "->" + to.string();
}

// Makes the account's folder of one kind exist, moving it from the previous name when there is one.
// False when it could be neither moved nor made.
bool alignAccountFolder(const fs::path& mailRoot, const char* kind, const CMailAccount& account,
                        std::vector<std::string>& messages) {
    // An existing target wins: nothing is moved, even when a folder under the previous name also
    // exists.
    fs::path target = AccountFolderPath(mailRoot, kind, account.identName);
    std::error_code ec;
    if (fs::is_directory(target, ec))
        return true;
    // Only a previousName that differs from identName is moved from. With no such folder, the
    // target is simply created.
    if (!account.previousName.empty() && account.previousName != account.identName) {
        fs::path source = AccountFolderPath(mailRoot, kind, account.previousName);
        if (fs::is_directory(source, ec)) {
            if (moveFolder(source, target))
                return true;
            // A failed move leaves both folders as they were and adds a message. Only for the
            // receive folder does the caller then restore the old name.
            messages.push_back(renameFailureMessage(source, target));
            return false;
        }
    }
    return ensureFolder(target);
}

} // namespace

fs::path ResolveDataFolder() {
    // Order of choice: VELMARQUIST_DATA when set and non-empty, made absolute; else the program
    // folder when writable; else XDG_DATA_HOME/velmarquist; else HOME/.local/share/velmarquist, or
    // under /tmp when HOME is unset.
    if (const char* env = std::getenv("VELMARQUIST_DATA"); env && *env)
        return fs::absolute(env);
    fs::path programFolder = platform::GetProgramFolder();
    if (!programFolder.empty() && ::access(programFolder.c_str(), W_OK) == 0)
        return programFolder;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return fs::path(xdg) / "velmarquist";
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : "/tmp") / ".local/share/velmarquist";
}

fs::path MailRoot(const fs::path& dataFolder) {
    return dataFolder / kMailRootName;
}

fs::path GetHelpFolder(const fs::path& programFolder) {
    return programFolder / "help";
}

std::string AccountFolderName(std::string_view identName) {
    std::string name = CopyCharsDbcs(MakeSafeFileName(identName), kMaxFolderNameBytes + 1);
    // "." and ".." (and any name of dots only) would name the folder itself or its parent.
    if (name.find_first_not_of('.') == std::string::npos) {
        for (char& c : name)
            c = '_';
        if (name.empty())
            name.assign(1, '_');
    }
    return name;
}

bool AccountFoldersClash(std::string_view a, std::string_view b) {
    // Compares the final folder names without case, so two names that differ only in case, or that
    // become equal once made safe and cut, clash.
    return LowerCaseDbcs(AccountFolderName(a)) == LowerCaseDbcs(AccountFolderName(b));
}

int FindAccountFolderClash(const AccountTable& accounts, int slot, std::string_view identName) {
    // Skips the slot being edited and unused slots. Answers the first clashing slot, or -1 for
    // none.
    for (int other = 0; other < kAccountCount; ++other) {
        const CMailAccount& account = accounts[static_cast<std::size_t>(other)];
        if (other != slot && account.IsInUse() && AccountFoldersClash(account.identName, identName))
            return other;
    }
    return -1;
}

std::string AccountFolderClashText(std::string_view identName, std::string_view otherName) {
    return "アカウント「" + std::string(identName) + "」とアカウント「" + std::string(otherName) +
           "」は同じフォルダ名「" + AccountFolderName(identName) +
           "」になるため、メールを区別できません。どちらかのアカウント名を変更してください。";
}

fs::path AccountFolderPath(const fs::path& mailRoot, const char* kind, std::string_view identName) {
    return mailRoot / kind / AccountFolderName(identName);
}

std::vector<std::string> RenameMailFolder(const fs::path& mailRoot, AccountTable& accounts) {
    std::vector<std::string> messages;
    fs::path recv = mailRoot / kRecvFolder;
    ensureFolder(recv);
    for (CMailAccount& account : accounts) {
        if (!account.IsInUse())
            continue;
        // On failure the account takes its previous name back, and the loop stops, leaving later
        // accounts unaligned.
        if (!alignAccountFolder(mailRoot, kRecvFolder, account, messages)) {
            account.identName = account.previousName;
            return messages;
        }
        // Spam and trash results are ignored. A failed move there adds a message but does not undo
        // the rename.
        alignAccountFolder(mailRoot, kSpamFolder, account, messages);
        alignAccountFolder(mailRoot, kDustFolder, account, messages);
    }
    // Receive folders once named after a POP3 server get a trash folder of the same name.
    std::error_code ec;
    // With the error code form, an unreadable receive folder yields no entries.
    for (const fs::directory_entry& entry : fs::directory_iterator(recv, ec)) {
        if (!entry.is_directory(ec))
            continue;
        std::string folderName = entry.path().filename().string();
        bool isServerFolder = false;
        for (const CMailAccount& account : accounts) {
            // The search stops at the first account with no POP3 server, so accounts after it are
            // not compared.
            if (account.popServer.empty())
                break;
            if (EqualsNoCase(folderName, MakeSafeFileName(account.popServer))) {
                isServerFolder = true;
                break;
            }
        }
        // A receive subfolder matching no compared server name gets a trash folder of the same
        // name; an existing one is left alone.
        if (!isServerFolder)
            ensureFolder(mailRoot / kDustFolder / folderName);
    }
    return messages;
}

bool RenameAccount(const fs::path& mailRoot, AccountTable& accounts, int slot, const std::string& newName,
                   std::vector<std::string>& messages) {
    // A bad slot, an empty name or an unused slot is refused without touching anything.
    if (slot < 0 || slot >= kAccountCount || newName.empty() || !accounts[slot].IsInUse())
        return false;
    if (const int other = FindAccountFolderClash(accounts, slot, newName); other >= 0) {
        messages.push_back(AccountFolderClashText(newName, accounts[other].identName));
        return false;
    }
    CMailAccount& account = accounts[slot];
    // previousName must hold the old name before RenameMailFolder runs, since it moves from that
    // name and restores it on failure.
    account.previousName = account.identName;
    account.identName = newName;
    for (const std::string& message : RenameMailFolder(mailRoot, accounts))
        messages.push_back(message);
    // True only when the new name survived, that is, when the receive folder did not fail to move.
    return account.identName == newName;
}

std::vector<std::string> CreateMailStoreFolders(const fs::path& dataFolder, const fs::path& backupRoot,
                                                AccountTable& accounts) {
    fs::path mailRoot = MailRoot(dataFolder);
    ensureFolder(mailRoot);
    std::error_code ec;
    fs::path work = dataFolder / "Temp";
    // In the work folder only .eml files are removed (mode 4).
    if (fs::is_directory(work, ec))
        ClearFolderFiles(4, work);
    else
        ensureFolder(work);
    fs::path attachments = mailRoot / kAttfFolder;
    // In the attachments folder every file is removed (mode 2).
    if (fs::is_directory(attachments, ec))
        ClearFolderFiles(2, attachments);
    else
        ensureFolder(attachments);
    // The fixed folders come before RenameMailFolder, which works inside the receive, spam and
    // trash folders.
    for (const char* name : {kDustFolder, kResvFolder, kSendFolder, kYsndFolder, kRecvFolder, kSpamFolder})
        ensureFolder(mailRoot / name);
    std::vector<std::string> messages = RenameMailFolder(mailRoot, accounts);
    if (!backupRoot.empty())
        ensureFolder(backupRoot);
    ensureFolder(mailRoot / kGroupFolder);
    // Mode 3 joins kAttfFolder to mailRoot, so this clears the same attachments folder again after
    // the accounts are aligned.
    ClearFolderFiles(3, kAttfFolder, mailRoot);
    // Each parse keeps its attachments in a folder of its own ("p-" and a unique suffix).
    for (const fs::directory_entry& entry : fs::directory_iterator(attachments, ec)) {
        // rfind with position 0 is a starts-with test for "p-".
        if (entry.is_directory(ec) && entry.path().filename().string().rfind("p-", 0) == 0)
            fs::remove_all(entry.path(), ec);
    }
    return messages;
}

void ClearFolderFiles(int mode, const fs::path& folder, const fs::path& mailRoot) {
    // Only mode 3 joins the folder to mailRoot. Mode 4 removes only .eml files; every other mode
    // removes each regular file or link.
    fs::path target = mode == 3 ? mailRoot / folder : folder;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(target, ec)) {
        if (!entry.is_regular_file(ec) && !entry.is_symlink(ec))
            continue;
        if (mode == 4 && !EqualsNoCase(entry.path().extension().string(), ".eml"))
            continue;
        // A file that will not go gets owner write permission added and one more try; any
        // remaining error is ignored.
        if (!fs::remove(entry.path(), ec)) {
            fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ec);
            fs::remove(entry.path(), ec);
        }
    }
}

fs::path GetWorkTempFolder(const fs::path& dataFolder) {
    if (dataFolder.empty()) {
        std::error_code ec;
        fs::path temp = fs::temp_directory_path(ec);
        // When the system temp directory cannot be found, /tmp is used.
        return ec ? fs::path("/tmp") : temp;
    }
    return dataFolder / "Temp";
}

fs::path GetWorkTempPath(const fs::path& dataFolder, std::string_view name) {
    return GetWorkTempFolder(dataFolder) / name;
}

fs::path GetSystemTempPath(std::string_view name) {
    // An empty data folder selects the system temp directory.
    return GetWorkTempFolder({}) / name;
}

fs::path GetDragDropTempFolder(const fs::path& dataFolder) {
    fs::path folder = dataFolder / "Temp" / "DD";
    // Made on every call; a failure to create it is not reported.
    ensureFolder(folder);
    return folder;
}

fs::path GetIconTempFolder(const fs::path& dataFolder) {
    fs::path folder = dataFolder / "Temp" / "ICON";
    ensureFolder(folder);
    return folder;
}

bool HasSubfolders(const fs::path& folder) {
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        if (entry.is_directory(ec))
            return true;
    }
    return false;
}

fs::path GetCopyListPath(const fs::path& dataFolder, int which) {
    // Any nonzero `which` names copyf.txt; 0 names copyt.txt.
    return dataFolder / (which != 0 ? "copyf.txt" : "copyt.txt");
}

bool HasPendingCopyList(const fs::path& dataFolder) {
    std::error_code ec;
    for (int which : {0, 1}) {
        fs::path list = GetCopyListPath(dataFolder, which);
        // A list file that exists but is empty counts as nothing pending.
        if (fs::is_regular_file(list, ec) && fs::file_size(list, ec) > 0)
            return true;
    }
    return false;
}

} // namespace common
