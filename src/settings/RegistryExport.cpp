/*
 * Parses a registry editor export into keys and their values. The bytes are decoded to UTF-8,
 * split into logical lines with continuations joined, and the header is checked. Each key line
 * then selects or creates a Key with its hive dropped, and each value line is parsed by ReadData
 * and stored under its lower-cased name. Keys are found through m_index by lower-cased path, so
 * every lookup ignores letter case.
 */
#include "settings/RegistryExport.h"

#include <algorithm>
#include <unordered_set>

#include "common/AtomicFile.h"
#include "common/TextUtil.h"
#include "platform/Codepage.h"

namespace settings {

namespace {

// After leading blank lines are skipped, the first line, trimmed, must equal one of these or Parse
// gives none.
constexpr std::string_view kHeader4 = "REGEDIT4";
constexpr std::string_view kHeader5 = "Windows Registry Editor Version 5.00";

// The text of an export: UTF-16LE after its byte-order mark, else UTF-8 when it is that, else the
// ANSI code page.
std::string ExportText(std::string_view bytes, bool& unicode) {
    // The flag also tells BytesAsText how the bytes of hex(1), hex(2) and hex(7) values are
    // encoded.
    unicode = bytes.starts_with("\xFF\xFE");
    if (unicode)
        return platform::ToUtf8(bytes.substr(2), "UTF-16LE");
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return std::string(bytes.substr(3));
    bool lossless = false;
    // Bytes that convert losslessly as UTF-8 are taken as UTF-8; anything else is read as CP932.
    std::string utf8 = platform::ToUtf8(bytes, "UTF-8", &lossless);
    return lossless ? utf8 : platform::Cp932ToUtf8(bytes);
}

// The lines of the text with continued lines (ending in "\") joined to the next.
std::vector<std::string> LogicalLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string current;
    bool continued = false;
    size_t pos = 0;
    // The loop ends through the break below. CR, LF and CRLF each end one line, and a trailing
    // line break yields a final empty line, which Parse skips.
    while (pos <= text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (continued) {
            // Continuation lines lose their indent: "hex:01,02,\" followed by "  03" becomes
            // "hex:01,02,03".
            while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
                line.remove_prefix(1);
        }
        current.append(line);
        continued = !current.empty() && current.back() == '\\' && !current.ends_with("\"");
        if (continued) {
            // The trailing backslash is dropped and the next line is appended to this one.
            current.pop_back();
        } else {
            lines.push_back(std::move(current));
            current.clear();
        }
        if (end >= text.size())
            break;
        pos = end + 1;
        if (text[end] == '\r' && pos < text.size() && text[pos] == '\n')
            ++pos;
    }
    // A continuation left open at the end of the text is still kept as a line.
    if (!current.empty())
        lines.push_back(std::move(current));
    return lines;
}

// A quoted text from `pos` (at the opening quote) with "\\" and "\"" unescaped (the editor escapes
// nothing else); `pos` ends after
// the closing quote. False when it does not close.
bool ReadQuoted(std::string_view line, size_t& pos, std::string& out) {
    // For "a\\b\"c"=1 the text is a\b"c and `pos` ends on "="; any other backslash, as in "\n", is
    // kept with the character after it.
    out.clear();
    for (size_t i = pos + 1; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '\\' || line[i + 1] == '"')) {
            out.push_back(line[++i]);
        } else if (line[i] == '"') {
            pos = i + 1;
            return true;
        } else {
            out.push_back(line[i]);
        }
    }
    return false;
}

// Reads pairs of hex digits, with spaces and commas optional between them: "01,02" and "0102" both
// give two bytes. An empty list gives no bytes and succeeds, while a lone last digit or a non-hex
// character fails.
bool ReadHexBytes(std::string_view list, std::string& bytes) {
    bytes.clear();
    size_t pos = 0;
    while (pos < list.size()) {
        while (pos < list.size() && (list[pos] == ' ' || list[pos] == ','))
            ++pos;
        if (pos >= list.size())
            break;
        if (pos + 1 >= list.size())
            return false;
        const int high = common::HexDigitValue(list[pos]);
        const int low = common::HexDigitValue(list[pos + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes.push_back(static_cast<char>(high * 16 + low));
        pos += 2;
    }
    return true;
}

std::string BytesAsText(std::string_view bytes, bool unicode) {
    // UTF-16 comes in whole units; a stray last byte is no character.
    if (unicode && bytes.size() % 2 != 0)
        bytes.remove_suffix(1);
    std::string text = unicode ? platform::ToUtf8(bytes, "UTF-16LE") : platform::Cp932ToUtf8(bytes);
    // Trailing NULs are removed, so "abc" followed by a terminator gives "abc".
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}

// The data after "=": a string, dword:, hex(n): or hex:. False for what is none of them.
bool ReadData(std::string_view data, bool unicode, RegistryValue& value) {
    size_t pos = 0;
    // Any text after the closing quote is ignored.
    if (data.starts_with('"')) {
        value.type = RegistryValue::Type::String;
        return ReadQuoted(data, pos, value.text);
    }
    if (data.starts_with("dword:")) {
        const std::string_view digits = data.substr(6);
        // At most 8 hex digits fit in 32 bits, so the number cannot overflow: "dword:0000001f"
        // gives 31, while "dword:" gives false.
        if (digits.empty() || digits.size() > 8)
            return false;
        uint32_t number = 0;
        for (char c : digits) {
            const int digit = common::HexDigitValue(c);
            if (digit < 0)
                return false;
            number = number * 16 + static_cast<uint32_t>(digit);
        }
        value.type = RegistryValue::Type::Dword;
        value.number = number;
        return true;
    }
    if (!data.starts_with("hex"))
        return false;
    // The kind is the text before the first colon; "hex:" and any kind not named below, such as
    // "hex(4)", stay Binary. The raw bytes are kept in every case.
    const size_t colon = data.find(':');
    if (colon == std::string_view::npos || !ReadHexBytes(data.substr(colon + 1), value.bytes))
        return false;
    const std::string_view kind = data.substr(0, colon);
    if (kind == "hex(1)") {
        value.type = RegistryValue::Type::String;
        value.text = BytesAsText(value.bytes, unicode);
    } else if (kind == "hex(2)") {
        value.type = RegistryValue::Type::ExpandString;
        value.text = BytesAsText(value.bytes, unicode);
    } else if (kind == "hex(7)") {
        value.type = RegistryValue::Type::MultiString;
        value.text = BytesAsText(value.bytes, unicode);
        // Once the trailing NULs are gone, the NULs between strings become line breaks: "a\0b\0\0"
        // gives "a\nb".
        for (char& c : value.text) {
            if (c == '\0')
                c = '\n';
        }
    } else {
        value.type = RegistryValue::Type::Binary;
    }
    return true;
}

} // namespace

std::optional<RegistryExport> RegistryExport::Load(const std::filesystem::path& file) {
    const std::optional<std::string> bytes = common::ReadFileBytes(file);
    if (!bytes)
        return std::nullopt;
    return Parse(*bytes);
}

std::optional<RegistryExport> RegistryExport::Parse(std::string_view bytes) {
    bool unicode = false;
    const std::vector<std::string> lines = LogicalLines(ExportText(bytes, unicode));
    size_t first = 0;
    while (first < lines.size() && common::TrimSpaces(lines[first]).empty())
        ++first;
    if (first >= lines.size())
        return std::nullopt;
    const std::string header = common::TrimSpaces(lines[first]);
    if (header != kHeader4 && header != kHeader5)
        return std::nullopt;

    RegistryExport out;
    Key* key = nullptr;
    for (size_t i = first + 1; i < lines.size(); ++i) {
        // Lines are trimmed, so indented value lines still start with a quote or "@".
        const std::string line = common::TrimSpaces(lines[i]);
        if (line.empty() || line.starts_with(';'))
            continue;
        if (line.starts_with('[')) {
            // Resetting the key first means values after a malformed or deleted key line are
            // ignored rather than filed under the key before it.
            key = nullptr;
            const size_t close = line.rfind(']');
            // A "[-...]" line is skipped; it does not remove a key read earlier.
            if (close == std::string::npos || line.starts_with("[-"))
                continue;
            const std::string full = line.substr(1, close - 1);
            const size_t hive = full.find('\\');
            // The hive is dropped: "[HKEY_CURRENT_USER\Software\X]" gives "Software\X", and a line
            // naming only the hive maps to the key "". A repeated section is merged into the
            // earlier key.
            key = &out.KeyAt(hive == std::string::npos ? std::string() : full.substr(hive + 1));
            continue;
        }
        if (!key)
            continue;
        std::string name;
        size_t pos = 0;
        // "@" is the key's default value, stored under the empty name.
        if (line.starts_with('@')) {
            pos = 1;
        } else if (!line.starts_with('"') || !ReadQuoted(line, pos, name)) {
            continue;
        }
        if (pos >= line.size() || line[pos] != '=')
            continue;
        const std::string_view data = std::string_view(line).substr(pos + 1);
        // "=-" removes a value set by an earlier line.
        if (data == "-") {
            key->values.erase(common::LowerCaseDbcs(name));
            continue;
        }
        RegistryValue value;
        // A later line for the same name replaces the value; unreadable data leaves any earlier
        // value in place.
        if (ReadData(data, unicode, value))
            key->values[common::LowerCaseDbcs(name)] = std::move(value);
    }
    return out;
}

// The first spelling of a path is kept as Key::path. The returned reference lasts only until a new
// key is added, since push_back may move m_keys; Parse takes a fresh one at each key line.
RegistryExport::Key& RegistryExport::KeyAt(const std::string& path) {
    const std::string lowered = common::LowerCaseDbcs(path);
    auto found = m_index.find(lowered);
    if (found != m_index.end())
        return m_keys[found->second];
    m_index.emplace(lowered, m_keys.size());
    m_keys.push_back({path, {}});
    return m_keys.back();
}

const RegistryExport::Key* RegistryExport::FindKey(std::string_view keyPath) const {
    auto found = m_index.find(common::LowerCaseDbcs(keyPath));
    return found == m_index.end() ? nullptr : &m_keys[found->second];
}

const RegistryValue* RegistryExport::Find(std::string_view keyPath, std::string_view valueName) const {
    const Key* key = FindKey(keyPath);
    if (!key)
        return nullptr;
    auto found = key->values.find(common::LowerCaseDbcs(valueName));
    return found == key->values.end() ? nullptr : &found->second;
}

std::string RegistryExport::Text(std::string_view keyPath, std::string_view valueName) const {
    const RegistryValue* value = Find(keyPath, valueName);
    // Only String, ExpandString and MultiString values give text; a Dword or Binary value reads as
    // empty, just as a missing one does.
    if (!value || value->type == RegistryValue::Type::Dword || value->type == RegistryValue::Type::Binary)
        return {};
    return value->text;
}

std::optional<uint32_t> RegistryExport::Number(std::string_view keyPath, std::string_view valueName) const {
    const RegistryValue* value = Find(keyPath, valueName);
    if (!value || value->type != RegistryValue::Type::Dword)
        return std::nullopt;
    return value->number;
}

std::vector<std::string> RegistryExport::SubKeys(std::string_view keyPath) const {
    // Gives the direct child names below `keyPath`, in order of first appearance with the first
    // spelling kept. A child is listed even when only a deeper key was stored: with only "A\B\C"
    // stored, SubKeys("A") gives "B".
    const std::string prefix = common::LowerCaseDbcs(keyPath) + "\\";
    std::vector<std::string> names;
    std::unordered_set<std::string> seen; // the names taken, in lower case
    for (const Key& key : m_keys) {
        const std::string lowered = common::LowerCaseDbcs(key.path);
        if (!lowered.starts_with(prefix))
            continue;
        const std::size_t end = std::min(key.path.find('\\', prefix.size()), key.path.size());
        std::string child = key.path.substr(prefix.size(), end - prefix.size());
        if (!child.empty() && seen.insert(common::LowerCaseDbcs(child)).second)
            names.push_back(std::move(child));
    }
    return names;
}

bool RegistryExport::HasKey(std::string_view keyPath) const {
    // Only paths that had a section of their own count, so a name SubKeys reports may still give
    // false here.
    return FindKey(keyPath) != nullptr;
}

} // namespace settings
