/*
 * Locates, reads and writes broadcast files. Path helpers root everything in the data folder, and
 * GetSendBoxPath picks a roster's send box. Three loaders turn the address pane, a group list or a
 * mail folder's list into RosterMember rows. Send boxes are read through ParseRosterText by
 * LoadSendBox and written by SaveSendBox in the same address-TAB-name layout. Every writer here
 * goes through WriteFileAtomically. SetFolderMemberSender writes a sender change into the same
 * list columns that LoadFolderRoster reads.
 */
#include "addressbook/BroadcastRosterFiles.h"

#include <unordered_map>

#include "addressbook/AddressListRows.h"
#include "addressbook/GroupListFile.h"
#include "addressbook/VCardFile.h"
#include "common/AtomicFile.h"
#include "platform/Codepage.h"
#include "store/FolderSettings.h"
#include "store/FolderTable.h"
#include "store/ListColumns.h"

namespace fs = std::filesystem;

namespace addressbook {
namespace {

// A combo text names a file of the broadcast folder only when it is a plain name: a group or
// file name holding "/" or ".." must not reach outside the folder.
bool IsPlainFileName(const std::string& name) {
    // Rejects empty names, "." and "..", any "/" and any NUL byte.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// A send-box value without the bytes that would end its field or its line.
std::string BoxValue(const std::string& value) {
    std::string out = value;
    // These bytes are dropped so that one row stays one line and TAB stays the only separator.
    std::erase_if(out, [](char c) { return c == '\t' || c == '\r' || c == '\n'; });
    return out;
}

} // namespace

fs::path BroadcastFolder(const fs::path& dataFolder) {
    return dataFolder / "Doho";
}

fs::path BroadcastBodyFolder(const fs::path& dataFolder) {
    return BroadcastFolder(dataFolder) / "Text";
}

fs::path BroadcastLogFolder(const fs::path& dataFolder) {
    return BroadcastFolder(dataFolder) / "Log";
}

// The tests run in a fixed order. The address list comes first. Then any kind whose name matches a
// regular file in the broadcast folder: "list.csv" gives "list.sdh". A group list otherwise gets
// "<name>.sdh" even when no such file exists. Only a mail folder reaches the list-id lookup.
fs::path GetSendBoxPath(const fs::path& dataFolder, const RosterChoice& roster,
                        const store::FolderTable& folders) {
    const fs::path broadcast = BroadcastFolder(dataFolder);
    if (roster.kind == RosterChoice::Kind::AddressList)
        return broadcast / kAddressListSendBox;
    std::error_code ec;
    // The error_code overload turns a filesystem error into "no file" instead of an exception.
    if (IsPlainFileName(roster.name) && fs::is_regular_file(broadcast / roster.name, ec))
        return broadcast / (fs::path(roster.name).stem().string() + ".sdh");
    if (roster.kind == RosterChoice::Kind::GroupList)
        return IsPlainFileName(roster.name) ? broadcast / (roster.name + ".sdh") : fs::path();
    if (roster.kind != RosterChoice::Kind::MailFolder)
        return {};
    const store::ListPane* folder = folders.FindInUseByListId(roster.listId);
    if (!folder || folder->folderPath.empty())
        return {};
    return fs::path(folder->folderPath) / kFolderSendBox;
}

std::vector<RosterMember> LoadAddressListRoster(const store::ListPane& addressPane,
                                                const fs::path& bookFolder) {
    std::vector<RosterMember> members;
    const int fileColumn = addressPane.columns.fileColumn;
    // A pane without a file column yields no members.
    if (fileColumn < 0)
        return members;
    for (int row = 0; row < addressPane.rows.Count(); ++row) {
        const std::string_view file = addressPane.rows.Cell(row, fileColumn);
        if (file.empty())
            continue;
        CAddressEntry entry;
        entry.path = (bookFolder / file).string();
        // Cell text is a path relative to bookFolder. A row is skipped when FileExistsWithTxtExt
        // holds for it or when its card does not read.
        if (FileExistsWithTxtExt(entry.path) || !ReadVCardItem(entry, AddressEntryDefaults{}))
            continue;
        RosterMember member;
        member.row = {entry.address, entry.recipientName};
        if (addressPane.markColumn >= 0)
            member.mark = addressPane.rows.Cell(row, addressPane.markColumn);
        members.push_back(std::move(member));
    }
    return members;
}

std::vector<RosterMember> LoadGroupRoster(const fs::path& groupFile) {
    CAddressEntry group;
    group.path = groupFile.string();
    std::vector<RosterMember> members;
    if (!ReadGroupList(group, AddressEntryDefaults{}))
        return members;
    for (const GroupMember& member : group.members)
        members.push_back({{member.address, member.recipientName}, {}, member.markSymbol});
    return members;
}

// The address and name come from the list's columns when an address column is shown; otherwise
// senderOf reads them from the mail file. A row with no file cell has an empty mailFile, so
// without an address column it gets no address and is skipped.
std::vector<RosterMember> LoadFolderRoster(const store::ListPane& folder, bool keepDuplicates,
                                           const MailSenderFn& senderOf) {
    std::vector<RosterMember> members;
    std::unordered_map<std::string, std::size_t> byAddress;
    const int addressColumn = store::MailColumnOf(folder.columns, store::MailDatum::kFromAddress);
    const int nameColumn = store::MailColumnOf(folder.columns, store::MailDatum::kFromName);
    const int fileColumn = folder.columns.fileColumn;
    for (int row = 0; row < folder.rows.Count(); ++row) {
        const std::string_view fileText =
            fileColumn >= 0 ? folder.rows.Cell(row, fileColumn) : std::string_view();
        const fs::path mailFile = fileText.empty() ? fs::path() : fs::path(folder.folderPath) / fileText;
        std::string name, address;
        if (addressColumn >= 0) {
            address = folder.rows.Cell(row, addressColumn);
            name = nameColumn >= 0 ? folder.rows.Cell(row, nameColumn) : std::string();
        } else if (senderOf && !mailFile.empty()) {
            senderOf(mailFile, name, address);
        }
        if (address.empty())
            continue;
        if (!keepDuplicates) {
            // try_emplace stores members.size() before the push, which is exactly the index the
            // new member gets. Example: rows ("", A) then ("N", A) give one member for A, named
            // "N". A later name never replaces a non-empty one.
            const auto [found, added] = byAddress.try_emplace(address, members.size());
            if (!added) {
                BroadcastRow& kept = members[found->second].row;
                if (kept.name.empty())
                    kept.name = name;
                continue;
            }
        }
        RosterMember member;
        member.row = {address, name};
        member.mailFile = mailFile;
        if (folder.markColumn >= 0)
            member.mark = folder.rows.Cell(row, folder.markColumn);
        members.push_back(std::move(member));
    }
    return members;
}

bool SetFolderMemberSender(store::ListPane& folder, const fs::path& mailFile, const std::string& name,
                           const std::string& address) {
    const int fileColumn = folder.columns.fileColumn;
    if (fileColumn < 0)
        return false;
    const int addressColumn = store::MailColumnOf(folder.columns, store::MailDatum::kFromAddress);
    const int nameColumn = store::MailColumnOf(folder.columns, store::MailDatum::kFromName);
    for (int row = 0; row < folder.rows.Count(); ++row) {
        const std::string_view fileText = folder.rows.Cell(row, fileColumn);
        // The joined path is compared to mailFile component by component, without resolving it on
        // disk, so only the same spelling matches. Only the first matching row is changed.
        if (fileText.empty() || fs::path(folder.folderPath) / fileText != mailFile)
            continue;
        if (addressColumn >= 0)
            folder.rows.SetCell(row, addressColumn, address);
        if (nameColumn >= 0)
            folder.rows.SetCell(row, nameColumn, name.empty() && addressColumn < 0 ? address : name);
        return true;
    }
    return false;
}

bool RemoveFolderRoster(store::FolderTable& folders, int listId, const common::SecretBox& box) {
    store::ListPane* folder = folders.FindInUseByListId(listId);
    if (!folder)
        return false;
    // The flag is cleared in memory before the save and stays cleared even when the save fails.
    folder->settings.broadcastRoster = false;
    return store::SaveFolderSettings(folder->folderPath, folder->settings, box);
}

std::vector<BroadcastRow> LoadSendBox(const fs::path& path, bool keepDuplicates) {
    return LoadRosterText(path, kSendBoxSeparator, keepDuplicates);
}

bool SaveSendBox(const fs::path& path, const std::vector<BroadcastRow>& rows) {
    // An empty path is what GetSendBoxPath returns for a roster with no send box.
    if (path.empty())
        return false;
    std::string utf8;
    for (const BroadcastRow& row : rows) {
        const std::string address = BoxValue(row.address);
        // The check runs after cleaning, so an address made only of TAB, CR or LF also drops its
        // row.
        if (address.empty())
            continue;
        utf8 += address;
        utf8 += kSendBoxSeparator;
        utf8 += BoxValue(row.name);
        utf8 += "\r\n";
    }
    return common::WriteFileAtomically(path, platform::Utf8ToCp932(utf8));
}

bool ExportRosterCsv(const fs::path& path, const std::vector<BroadcastRow>& rows) {
    return common::WriteFileAtomically(path, FormatRosterCsv(rows));
}

ImportResult ImportBroadcastFile(const fs::path& source, const fs::path& folder, bool replace) {
    ImportResult result;
    result.name = source.filename().string();
    result.target = folder / result.name;
    std::error_code ec;
    // When the comparison fails, for example because the folder does not exist yet, ec is set and
    // false comes back, so the import goes on.
    if (fs::equivalent(source.parent_path(), folder, ec)) {
        result.kind = ImportResult::Kind::AlreadyThere;
        return result;
    }
    // Also with an error_code: an error here counts as "not there".
    if (!replace && fs::exists(result.target, ec)) {
        result.kind = ImportResult::Kind::TargetExists;
        return result;
    }
    const std::optional<std::string> bytes = common::ReadFileBytes(source);
    // The first file imported makes its folder.
    if (bytes)
        fs::create_directories(folder, ec);
    result.kind = bytes && common::WriteFileAtomically(result.target, *bytes) ? ImportResult::Kind::Copied
                                                                              : ImportResult::Kind::Failed;
    return result;
}

} // namespace addressbook
