#include "addressbook/GroupListFile.h"

#include <cstdio>
#include <vector>

#include "common/AtomicFile.h"
#include "common/ShiftJis.h"
#include "common/TextUtil.h"
#include "platform/Codepage.h"
#include "store/ListFileFormat.h"
#include "store/ListRow.h"
#include "store/Utf8TextsCell.h"

namespace addressbook {

namespace {

// Mark, address and recipient; a name that CP932 lacks rides in one more field after them.
constexpr int kMemberFields = 3;

// The line that starts at `pos`: its text cut at the first CR and at the length limit, and the
// position after its LF.
std::string_view LineAt(std::string_view bytes, size_t pos, size_t& next) {
    size_t end = bytes.find('\n', pos);
    next = end == std::string_view::npos ? bytes.size() : end + 1;
    if (end == std::string_view::npos)
        end = bytes.size();
    std::string_view line = bytes.substr(pos, end - pos);
    if (const size_t cr = line.find('\r'); cr != std::string_view::npos)
        line = line.substr(0, cr);
    return common::CutSjisBytes(line, kGroupListMaxLineBytes);
}

void ParseHeader(std::string_view line, CAddressEntry& entry) {
    const std::string header = platform::Cp932ToUtf8(line);
    int count = 0, counter = 0, mark = 0, reserved = 0;
    char account[520] = "";
    std::sscanf(header.c_str(), "%d %d %d %d %519s", &count, &counter, &mark, &reserved, account);
    entry.useCounter = counter;
    entry.mark = mark;
    // The account word is cut at its buffer's length, perhaps inside a character: only whole
    // characters are kept.
    std::string_view word = account;
    std::size_t whole = 0;
    while (whole < word.size() && common::Utf8CharLengthAt(word, whole) != 0)
        whole += common::Utf8CharLengthAt(word, whole);
    entry.sendAccount = std::string(word.substr(0, whole));
}

} // namespace

std::string GroupListName(const std::filesystem::path& path) {
    return path.stem().string();
}

void ParseGroupList(std::string_view bytes, CAddressEntry& entry, bool withMembers) {
    size_t next = 0;
    ParseHeader(LineAt(bytes, 0, next), entry);
    entry.memberCount = 0;
    entry.members.clear();
    size_t pos = next;
    std::string terminated;
    store::ListRow cells;
    while (pos < bytes.size()) {
        const std::string_view line = LineAt(bytes, pos, next);
        pos = next;
        if (line.empty())
            break;
        ++entry.memberCount;
        if (!withMembers)
            continue;
        // A member line is a list file's line whose last field ends at the line's end, not at a tab.
        terminated.assign(line).push_back('\t');
        cells.ClearCells();
        store::SplitListFileLine(terminated, cells);
        store::RestoreUtf8Texts(cells, 0, kMemberFields - 1);
        GroupMember member;
        member.markSymbol = common::TrimSpaces(cells.Cell(0));
        member.address = cells.Cell(1);
        member.recipientName = cells.Cell(2);
        entry.members.push_back(std::move(member));
    }
    entry.note = platform::Cp932ToUtf8(bytes.substr(pos));
}

namespace {

bool ReadGroupFile(CAddressEntry& entry, const AddressEntryDefaults& defaults, bool withMembers) {
    ResetAddressEntry(entry, defaults);
    const std::optional<std::string> bytes = common::ReadFileBytes(entry.path);
    if (!bytes)
        return false;
    ParseGroupList(*bytes, entry, withMembers);
    return true;
}

} // namespace

bool ReadGroupListHeader(CAddressEntry& entry, const AddressEntryDefaults& defaults) {
    return ReadGroupFile(entry, defaults, false);
}

bool ReadGroupList(CAddressEntry& entry, const AddressEntryDefaults& defaults) {
    return ReadGroupFile(entry, defaults, true);
}

std::string FormatGroupListHeader(const CAddressEntry& entry, int memberCount) {
    return std::to_string(memberCount) + " " + std::to_string(entry.useCounter) + " " +
           std::to_string(entry.mark) + " 0 " + platform::Utf8ToCp932(OneLineValue(entry.sendAccount)) +
           "\r\n";
}

std::string FormatGroupMemberLine(const GroupMember& member) {
    const std::string_view fields[kMemberFields] = {member.markSymbol, member.address, member.recipientName};
    std::string line;
    std::string extra;
    for (int i = 0; i < kMemberFields; ++i) {
        const std::string text = OneLineValue(fields[i]);
        bool lossless = true;
        line += platform::FromUtf8(text, "CP932", &lossless);
        if (i + 1 < kMemberFields)
            line += '\t';
        if (!lossless)
            store::AddUtf8TextEntry(extra, i, text);
    }
    if (!extra.empty())
        line += "\t" + extra;
    return line + "\r\n";
}

namespace {

// Every member line; when CP932 holds all their texts the lines are converted in one go, which
// for thousands of members costs a fraction of converting each field on its own.
std::string FormatGroupMemberLines(const std::vector<GroupMember>& members) {
    std::string utf8;
    for (const GroupMember& member : members) {
        utf8 += OneLineValue(member.markSymbol);
        utf8 += '\t';
        utf8 += OneLineValue(member.address);
        utf8 += '\t';
        utf8 += OneLineValue(member.recipientName);
        utf8 += "\r\n";
    }
    bool lossless = true;
    std::string lines = platform::FromUtf8(utf8, "CP932", &lossless);
    if (lossless)
        return lines;
    lines.clear();
    for (const GroupMember& member : members)
        lines += FormatGroupMemberLine(member);
    return lines;
}

} // namespace

bool WriteGroupList(CAddressEntry& entry) {
    const int count = static_cast<int>(entry.members.size());
    std::string out = FormatGroupListHeader(entry, count);
    out += FormatGroupMemberLines(entry.members);
    if (!entry.note.empty())
        out += "\r\n" + platform::Utf8ToCp932(entry.note);
    if (!common::WriteFileAtomically(entry.path, out))
        return false;
    entry.memberCount = count;
    return true;
}

bool UpdateGroupListHeader(CAddressEntry& entry) {
    if (entry.useCounter < 0)
        entry.useCounter = 0;
    const std::optional<std::string> bytes = common::ReadFileBytes(entry.path);
    if (!bytes)
        return false;
    // The member lines run from after the header to the first empty line, whichever line ends
    // the file uses: the old note after that line is replaced, never copied along.
    size_t next = 0;
    LineAt(*bytes, 0, next);
    const size_t membersBegin = next;
    size_t pos = membersBegin;
    while (pos < bytes->size()) {
        const size_t lineBegin = pos;
        if (LineAt(*bytes, lineBegin, pos).empty()) {
            pos = lineBegin;
            break;
        }
    }
    std::string out = FormatGroupListHeader(entry, entry.memberCount);
    out.append(*bytes, membersBegin, pos - membersBegin);
    if (pos > membersBegin && out.back() != '\n')
        out += "\r\n";
    if (!entry.note.empty())
        out += "\r\n" + platform::Utf8ToCp932(entry.note);
    return common::WriteFileAtomically(entry.path, out);
}

} // namespace addressbook
