/*
 * Moves the older tab-separated address file into vCard entry files, once. ExistingRows builds the
 * keys of everything already in the book before any line is read. ConvertLegacyMeibo then decodes
 * each CP932 line and splits it with SplitTabs. It skips keys already seen, writes the rest as new
 * entries and adds their keys. It renames the file only when no write failed.
 */
#include "addressbook/AddressBookLegacy.h"

#include <cstdlib>
#include <set>
#include <system_error>
#include <tuple>
#include <vector>

#include "addressbook/AddressBookFolder.h"
#include "addressbook/AddressEntryNames.h"
#include "addressbook/VCardFile.h"
#include "common/AtomicFile.h"
#include "common/PersonName.h"
#include "common/TextUtil.h"
#include "platform/Codepage.h"
#include "store/MailState.h"

namespace addressbook {

namespace fs = std::filesystem;

namespace {

// What the duplicate test compares of an address-list row: mark text, address text, account.
using RowKey = std::tuple<std::string, std::string, std::string>;

// Empty fields are kept, and a line without a tab gives one field. Example: "a\t\tb" gives "a",
// "", "b".
std::vector<std::string> SplitTabs(std::string_view line) {
    std::vector<std::string> fields;
    size_t pos = 0;
    for (;;) {
        const size_t tab = line.find('\t', pos);
        fields.emplace_back(
            line.substr(pos, tab == std::string_view::npos ? std::string_view::npos : tab - pos));
        if (tab == std::string_view::npos)
            return fields;
        pos = tab + 1;
    }
}

std::set<RowKey> ExistingRows(const fs::path& bookFolder, const AddressEntryDefaults& defaults) {
    std::set<RowKey> rows;
    const AddressBook book = LoadAddressBook(bookFolder, defaults);
    for (const CAddressEntry& entry : book.entries)
        rows.emplace(store::MarkSymbol(entry.mark).symbol, common::TrimSpaces(entry.address),
                     common::TrimSpaces(entry.sendAccount));
    // Group marks start at -1, so mark + 1 puts them on the entries' scale. The address text is
    // the member count with the phrase the group's row shows, so only a line carrying that same
    // text matches a group.
    for (const CAddressEntry& group : book.groups)
        rows.emplace(store::MarkSymbol(group.mark + 1).symbol,
                     std::to_string(group.memberCount) + " 件存在します",
                     common::TrimSpaces(group.sendAccount));
    return rows;
}

} // namespace

LegacyMeiboResult ConvertLegacyMeibo(const fs::path& dataFolder, const fs::path& bookFolder,
                                     const AddressEntryDefaults& defaults) {
    LegacyMeiboResult result;
    const fs::path source = dataFolder / kLegacyMeiboName;
    const std::optional<std::string> bytes = common::ReadFileBytes(source);
    if (!bytes)
        return result;
    result.found = true;
    std::set<RowKey> rows = ExistingRows(bookFolder, defaults);
    size_t pos = 0;
    // Each pass takes one line up to '\n'. A last line without one ends at the file's end, and pos
    // then passes the size, which ends the loop.
    while (pos < bytes->size()) {
        size_t end = bytes->find('\n', pos);
        if (end == std::string::npos)
            end = bytes->size();
        const std::string line =
            platform::Cp932ToUtf8(common::CutAtLineEndDbcs(std::string_view(*bytes).substr(pos, end - pos)));
        pos = end + 1;
        // Lines without a tab are neither converted nor counted.
        if (line.find('\t') == std::string::npos)
            continue;
        const std::vector<std::string> fields = SplitTabs(line);
        auto field = [&](size_t n) {
            return n < fields.size() ? common::TrimSpaces(fields[n]) : std::string();
        };
        // The account the entry gets: a line without one would otherwise never match its entry.
        RowKey key{field(0), field(1),
                   fields.size() > 4 ? field(4) : common::TrimSpaces(defaults.sendAccount)};
        if (rows.contains(key)) {
            ++result.skipped;
            continue;
        }
        CAddressEntry entry;
        ResetAddressEntry(entry, defaults);
        entry.mark = store::MarkIndexFromSymbol(field(0));
        const std::string name = field(2);
        // Without a name, the address becomes the display name and is split into family and given
        // parts.
        const std::string fullName = name.empty() ? field(1) : name;
        entry.displayName = fullName;
        const common::PersonName parts = common::SplitPersonName(fullName);
        entry.familyName = common::TrimSpaces(parts.family);
        entry.givenName = common::TrimSpaces(parts.given);
        entry.address = field(1);
        // The recipient name is set whenever a name column exists, even an empty one.
        if (fields.size() > 2)
            entry.recipientName = QuoteDisplayName(name);
        if (fields.size() > 3)
            entry.date = field(3);
        if (fields.size() > 4)
            entry.sendAccount = field(4);
        // atoi gives 0 for a counter that is not a number.
        if (fields.size() > 5)
            entry.useCounter = std::atoi(field(5).c_str());
        entry.state = kEntryStateNew;
        // A failed write leaves its key out of the set, so a later equal line is tried again.
        if (WriteVCardItem(entry, bookFolder) != VCardWriteResult::Written) {
            ++result.failed;
            continue;
        }
        ++result.converted;
        // Added so that a repeat of this line later in the same file is skipped.
        rows.insert(std::move(key));
    }
    // An entry that could not be written keeps the file for the next start.
    if (result.failed > 0)
        return result;
    const fs::path saved = dataFolder / kLegacyMeiboSavedName;
    std::error_code ec;
    // The old saved copy is removed first and its error ignored, so ec afterwards tells only of
    // the rename.
    fs::remove(saved, ec);
    fs::rename(source, saved, ec);
    if (ec)
        result.message = "ファイルの名前変更に失敗しました。\n" + source.string() + "->" + saved.string();
    return result;
}

} // namespace addressbook
