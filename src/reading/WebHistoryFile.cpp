/*
 * Reads and writes the history table as text. ParseWebHistory turns the file's bytes into the
 * table: it splits lines and fields, converts each field from Shift-JIS, drops oversized and
 * repeated lines, and stops at the first line without a URL. FormatWebHistory does the reverse for
 * the entries in use. SerializeWebHistory ties both to the data folder's file: it writes again at
 * once after reading an unsealed password, and it refuses to write until a read has set `loaded`.
 * The icon helpers keep icon names inside the icon folder and delete the folder's files that
 * nothing names.
 */
#include "reading/WebHistoryFile.h"

#include <array>
#include <optional>
#include <set>
#include <system_error>

#include "common/AtomicFile.h"
#include "common/DataFolder.h"
#include "platform/Codepage.h"
#include "reading/WebHistoryTable.h"

namespace reading {

using common::CUrlHistoryTable;
using common::kWebSlotCount;

namespace {

// The secret box's sealed password form: anything else in the password field was written
// before passwords were sealed, or by hand.
bool IsSealedPassword(std::string_view field) {
    // The length check makes both markers whole. "#S#E#" starts with "#S#" and ends with "#E#" by
    // sharing a "#", but it is only 5 bytes, so it does not count as sealed.
    return field.size() >= 6 && field.starts_with("#S#") && field.ends_with("#E#");
}

// The leading decimal digits of a field, as the tab flag; 0 when there are none.
int ParseTabFlag(std::string_view field) {
    // Digits stop being read once the value reaches 100000000, so at most nine digits are taken
    // and the int cannot overflow. For example, "12x" gives 12, "-3" gives -3, and "" or "x" gives
    // 0.
    int value = 0;
    std::size_t i = 0;
    const bool negative = !field.empty() && field[0] == '-';
    if (negative)
        i = 1;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9' && value < 100000000; ++i)
        value = value * 10 + (field[i] - '0');
    return negative ? -value : value;
}

// The line's first five TAB-separated fields and the rest as the sixth.
std::array<std::string_view, 6> SplitFields(std::string_view line) {
    // Fields past the end of a short line stay empty. For example, "a\tb" gives a, b and four
    // empty fields. Any TABs after the fifth stay inside the sixth field.
    std::array<std::string_view, 6> fields{};
    for (std::size_t f = 0; f < 5; ++f) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) {
            fields[f] = line;
            return fields;
        }
        fields[f] = line.substr(0, tab);
        line.remove_prefix(tab + 1);
    }
    fields[5] = line;
    return fields;
}

// True when some earlier entry is equal to `entry` by EntriesDiffer. Entry 0 has nothing before
// it, so it always gives false.
bool SameAsKept(const CUrlHistoryTable& table, int entry) {
    for (int k = 0; k < entry; ++k) {
        if (!table.EntriesDiffer(k, entry))
            return true;
    }
    return false;
}

std::filesystem::path HistoryPath(const std::filesystem::path& dataFolder) {
    return dataFolder / kWebHistoryFileName;
}

} // namespace

WebHistoryRead ParseWebHistory(std::string_view bytes, const common::SecretBox& secrets,
                               CUrlHistoryTable& table) {
    // Every slot is emptied first, so no entry from an earlier table survives past the last parsed
    // line.
    WebHistoryRead read;
    for (int i = 0; i < kWebSlotCount; ++i)
        table.ClearEntry(i);
    int kept = 0;
    while (!bytes.empty() && kept < kWebSlotCount) {
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        // A last line without a newline is taken whole, and this empties `bytes`, which ends the
        // loop.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        // Everything from the first CR on is cut. This drops the CR of CR LF, and also any text
        // after a stray CR.
        line = line.substr(0, line.find('\r'));
        // An oversized line is counted and skipped but does not end the table; the next line is
        // still read.
        if (line.size() > kWebHistoryMaxLineBytes) {
            ++read.droppedLines;
            continue;
        }
        const auto fields = SplitFields(line);
        // An entry without a URL ends the table: nothing after it is shown, used or kept.
        if (fields[0].empty())
            break;
        table.urls[kept] = platform::Cp932ToUtf8(fields[0]);
        table.logins[kept] = platform::Cp932ToUtf8(fields[1]);
        // Only a non-empty password outside the sealed form asks for a rewrite; an empty field
        // never does.
        if (!fields[2].empty() && !IsSealedPassword(fields[2]))
            read.needsRewrite = true;
        table.passwords[kept] = secrets.ScramblePassword(platform::Cp932ToUtf8(fields[2]), 0);
        table.tabFlags[kept] = ParseTabFlag(fields[3]);
        table.names[kept] = platform::Cp932ToUtf8(fields[4]);
        const std::string icon = platform::Cp932ToUtf8(fields[5]);
        // The name picks a file to show and, later, to delete: only a plain name in the icon folder.
        table.iconFiles[kept] = IsHistoryIconFileName(icon) ? icon : std::string();
        // A repeated line's slot is cleared and `kept` stays the same, so the next line overwrites
        // that slot.
        if (SameAsKept(table, kept))
            table.ClearEntry(kept);
        else
            ++kept;
    }
    // Tab keys and entryCount are given only after all entries are in place, since both depend on
    // table order.
    AssignWebTabKeys(table);
    return read;
}

std::string FormatWebHistory(const CUrlHistoryTable& table, const common::SecretBox& secrets) {
    std::string text;
    // Only the leading run of entries with a URL is written. A slot after the first empty URL is
    // never saved.
    const int used = CountWebHistoryEntries(table);
    for (int i = 0; i < used; ++i) {
        text += WebUrlField(table.urls[i]);
        text += '\t';
        // IDs holding these characters are refused when set; a stray one still keeps the line whole.
        text += WebNameField(table.logins[i]);
        text += '\t';
        text += secrets.ScramblePassword(table.passwords[i], 1);
        text += '\t';
        text += std::to_string(table.tabFlags[i]);
        text += '\t';
        text += WebNameField(table.names[i]);
        text += '\t';
        // A name that is not plain is written as an empty sixth field, so the line still has all
        // six fields.
        if (IsHistoryIconFileName(table.iconFiles[i]))
            text += table.iconFiles[i];
        text += "\r\n";
    }
    return platform::Utf8ToCp932(text);
}

bool SerializeWebHistory(bool write, const std::filesystem::path& dataFolder,
                         const common::SecretBox& secrets, CUrlHistoryTable& table, bool& loaded) {
    const std::filesystem::path path = HistoryPath(dataFolder);
    std::error_code error;
    // A missing file reads as an empty table and still sets `loaded`, so a later write replaces
    // the file with that empty table.
    if (!write) {
        const std::optional<std::string> bytes = common::ReadFileBytes(path);
        const WebHistoryRead read = ParseWebHistory(bytes ? *bytes : std::string(), secrets, table);
        loaded = true;
        // `loaded` is already true here, so this call does write. The read answers true whatever
        // that write answers.
        if (read.needsRewrite)
            SerializeWebHistory(true, dataFolder, secrets, table, loaded);
        return true;
    }
    // Without this check, writing before any read would replace the file with a table that was
    // never loaded from it.
    if (!loaded)
        return true;
    // The replacing write keeps the old file's mode: make it private first.
    if (std::filesystem::exists(path, error))
        std::filesystem::permissions(
            path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, error);
    return common::WriteFileAtomically(path, FormatWebHistory(table, secrets));
}

bool IsHistoryIconFileName(std::string_view name) {
    // For example, "a.ico" is plain, while "../a.ico", "sub\\a.ico", "." and a name holding a TAB
    // are not.
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f)
            return false;
    }
    return true;
}

std::filesystem::path WebIconPath(const std::filesystem::path& dataFolder, std::string_view name) {
    // Both "None" and a name that is not plain give an empty path, so the caller has nothing to
    // open.
    if (name == kNoWebIconName || !IsHistoryIconFileName(name))
        return {};
    return common::GetIconTempFolder(dataFolder) / std::string(name);
}

int RemoveUnusedWebIcons(const std::filesystem::path& dataFolder, const CUrlHistoryTable& table,
                         std::string_view homeIconName) {
    // The home icon name starts the set, so its file is never deleted even when no entry names it.
    std::set<std::string, std::less<>> named{std::string(homeIconName)};
    const int used = CountWebHistoryEntries(table);
    for (int i = 0; i < used; ++i)
        named.insert(table.iconFiles[i]);
    std::error_code error;
    const std::filesystem::path folder = common::GetIconTempFolder(dataFolder);
    int removed = 0;
    for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = item.path().filename().string();
        // Subfolders are kept. A file that cannot be removed is not counted, and a missing folder
        // deletes nothing.
        if (named.count(name) || item.is_directory(error))
            continue;
        if (std::filesystem::remove(item.path(), error))
            ++removed;
    }
    return removed;
}

} // namespace reading
