#include "addressbook/GroupListMaker.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>
#include <unordered_set>

#include "addressbook/GroupListFile.h"
#include "common/AddressSplit.h"
#include "common/TextUtil.h"
#include "platform/FileMove.h"
#include "store/MailState.h"

namespace addressbook {

namespace fs = std::filesystem;

namespace {

constexpr int kNoGroupMark = -1;

// Appends a member unless it has no address or its address is listed already.
void AddMember(std::vector<GroupMember>& members, std::unordered_set<std::string>& seen, GroupMember member) {
    if (member.address.empty() || !seen.insert(member.address).second)
        return;
    members.push_back(std::move(member));
}

// A recipient's name as the member keeps it: without the quotes or the comment's parentheses
// it came in.
std::string MemberName(std::string_view name) {
    if (name.size() >= 2 && name.front() == '(' && name.back() == ')')
        return common::TrimSpaces(name.substr(1, name.size() - 2));
    return common::UnquoteName(name);
}

// The items of a To or Cc line, its field name skipped.
void AddListMembers(std::vector<GroupMember>& members, std::unordered_set<std::string>& seen,
                    std::string_view line, const char* field) {
    line.remove_prefix(common::MatchPrefixNoCase(line, field));
    for (const common::AddressListItem& item : common::SplitAddressList(line)) {
        // A group's name ("Team: a@x.jp, b@x.jp;", "undisclosed-recipients:;") is no address.
        std::string address = item.address;
        if (const size_t colon = address.rfind(':'); colon != std::string::npos)
            address = common::TrimSpaces(std::string_view(address).substr(colon + 1));
        if (address.find('@') != std::string::npos)
            AddMember(members, seen, {"", std::move(address), MemberName(item.name)});
    }
}

// "<name>.txt" in the folder, when that file lies in the folder itself.
bool GroupListPath(const fs::path& bookFolder, std::string_view name, fs::path& path) {
    if (!IsAcceptableGroupListName(name))
        return false;
    path = bookFolder / (std::string(name) + ".txt");
    return path.lexically_normal().parent_path() == bookFolder.lexically_normal();
}

// Whether the folder holds a file of that name in any letter case (a book carried to a system
// that ignores case must not find two lists of one name), `except` left out.
bool NameTaken(const fs::path& bookFolder, const fs::path& path, const fs::path& except = {}) {
    const std::string wanted = common::LowerCaseDbcs(path.filename().string());
    std::error_code ec;
    for (fs::directory_iterator it(bookFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!except.empty() && name == except.filename().string())
            continue;
        if (common::LowerCaseDbcs(name) == wanted)
            return true;
    }
    return false;
}

GroupListAnswer Stay(std::string_view message) {
    return {GroupListAnswer::kStay, std::string(message), {}};
}

// Rewrites the header with the account and note; false, file unchanged, on failure.
bool SetAccountAndNote(const fs::path& path, const NewGroupList& list, const AddressEntryDefaults& defaults) {
    CAddressEntry group;
    group.path = path.string();
    if (!ReadGroupListHeader(group, defaults))
        return false;
    group.sendAccount = list.sendAccount;
    group.note = list.note;
    return UpdateGroupListHeader(group);
}

} // namespace

bool IsAcceptableGroupListName(std::string_view name) {
    if (name.empty() || name.front() == '.')
        return false;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos)
            return false;
    }
    return true;
}

std::vector<GroupMember> MembersOfMail(const common::CMailHeader& header) {
    std::vector<GroupMember> members;
    std::unordered_set<std::string> seen;
    AddMember(members, seen, {"", header.fromAddress, MemberName(header.fromName)});
    AddListMembers(members, seen, header.toLine, "To:");
    AddListMembers(members, seen, header.ccLine, "Cc:");
    return members;
}

std::vector<GroupMember> MembersOfEntries(const std::vector<CAddressEntry>& entries) {
    std::vector<GroupMember> members;
    std::unordered_set<std::string> seen;
    for (const CAddressEntry& entry : entries)
        AddMember(members, seen, {store::MarkSymbol(entry.mark).symbol, entry.address, entry.recipientName});
    return members;
}

GroupListAnswer CreateGroupList(const fs::path& bookFolder, const NewGroupList& list,
                                const std::vector<GroupMember>& members) {
    if (list.name.empty())
        return Stay(kGroupNameMissingText);
    fs::path path;
    if (!GroupListPath(bookFolder, list.name, path))
        return Stay(kGroupCreateFailedText);
    if (NameTaken(bookFolder, path))
        return Stay(kGroupExistsText);
    // The name is taken with O_EXCL, so a list made meanwhile by another copy is never replaced.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Stay(errno == EEXIST ? kGroupExistsText : kGroupCreateFailedText);
    ::close(fd);
    CAddressEntry group;
    ResetAddressEntry(group, {list.sendAccount, {}});
    group.path = path.string();
    group.mark = kNoGroupMark;
    group.note = list.note;
    group.members = members;
    if (!WriteGroupList(group)) {
        std::error_code ec;
        fs::remove(path, ec);
        return Stay(kGroupCreateFailedText);
    }
    return {GroupListAnswer::kDone, {}, path};
}

GroupListAnswer MakeGroupFromEntries(const fs::path& bookFolder, const NewGroupList& list,
                                     const std::vector<CAddressEntry>& entries) {
    return CreateGroupList(bookFolder, list, MembersOfEntries(entries));
}

GroupListAnswer ChangeGroupList(const fs::path& bookFolder, const fs::path& oldPath, const NewGroupList& list,
                                const AddressEntryDefaults& defaults) {
    if (list.name.empty())
        return Stay(kGroupNameMissingText);
    CAddressEntry old;
    old.path = oldPath.string();
    if (!ReadGroupListHeader(old, defaults))
        return Stay(kGroupRenameFailedText);
    const bool detailsChanged = old.sendAccount != list.sendAccount || old.note != list.note;
    if (list.name == GroupListName(oldPath)) {
        if (!detailsChanged)
            return {GroupListAnswer::kCancelled, {}, oldPath};
        if (!SetAccountAndNote(oldPath, list, defaults))
            return Stay(oldPath.string() + " の書き込みに失敗しました");
        return {GroupListAnswer::kDone, {}, oldPath};
    }
    fs::path path;
    if (!GroupListPath(bookFolder, list.name, path))
        return Stay(kGroupCreateFailedText);
    if (NameTaken(bookFolder, path, oldPath))
        return Stay(kGroupExistsText);
    switch (platform::MoveNoReplace(oldPath, path)) {
    case platform::MoveResult::kMoved:
        break;
    case platform::MoveResult::kTaken:
        return Stay(kGroupExistsText);
    case platform::MoveResult::kFailed:
        return Stay(kGroupRenameFailedText);
    }
    if (detailsChanged && !SetAccountAndNote(path, list, defaults)) {
        // The list goes back to its old name, so nothing of the change is left half done.
        platform::MoveNoReplace(path, oldPath);
        return Stay(path.string() + " の書き込みに失敗しました");
    }
    return {GroupListAnswer::kDone, {}, path};
}

} // namespace addressbook
