/*
 * Locates the address-book folder under the mail root and loads it, turning vCard files into
 * entries and ".txt" files into group lists. ListAddressBookFiles finds both kinds, leaves out
 * directories and names in the folder's hidden list, and sorts the rest. LoadVCardEntries reports
 * progress, honours cancelling and reports unreadable files through the optional callbacks of its
 * control. LoadAddressBook joins both loads into one book, entries first.
 */
#include "addressbook/AddressBookFolder.h"

#include <algorithm>
#include <system_error>
#include <unordered_set>

#include "common/AtomicFile.h"

#include "addressbook/GroupListFile.h"
#include "addressbook/VCardFile.h"
#include "common/DataFolder.h"
#include "common/TextUtil.h"
#include "platform/FileAttributes.h"

namespace addressbook {

namespace fs = std::filesystem;

namespace {

// The folder's list of hidden names read once: a folder of thousands of entries is not to read
// it per file.
std::unordered_set<std::string> HiddenNames(const fs::path& folder) {
    std::unordered_set<std::string> names;
    const std::optional<std::string> list = common::ReadFileBytes(folder / platform::kHiddenListName);
    if (!list)
        return names;
    // Lines end at "\n" with a trailing "\r" dropped, so CRLF and LF lists read alike. Blank lines
    // are skipped, and a last line without a line end still counts. With no list file, nothing is
    // hidden.
    size_t pos = 0;
    while (pos < list->size()) {
        size_t end = list->find('\n', pos);
        if (end == std::string::npos)
            end = list->size();
        std::string name = list->substr(pos, end - pos);
        if (!name.empty() && name.back() == '\r')
            name.pop_back();
        if (!name.empty())
            names.insert(std::move(name));
        pos = end + 1;
    }
    return names;
}

} // namespace

fs::path AddressBookFolder(const fs::path& dataFolder) {
    return common::MailRoot(dataFolder) / common::kGroupFolder;
}

std::vector<fs::path> ListAddressBookFiles(const fs::path& bookFolder, std::string_view extension) {
    std::vector<fs::path> files;
    const std::unordered_set<std::string> hidden = HiddenNames(bookFolder);
    std::error_code ec;
    for (fs::directory_iterator it(bookFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Both sides are lowercased, so "A.VCF" matches ".vcf". A name no longer than the
        // extension, such as ".vcf" alone, is left out.
        if (name.size() <= extension.size() ||
            common::LowerCaseDbcs(name.substr(name.size() - extension.size())) !=
                common::LowerCaseDbcs(extension))
            continue;
        std::error_code typeError;
        // When the entry's type cannot be read, it counts as not a directory and is kept.
        if (it->is_directory(typeError) || hidden.contains(name))
            continue;
        files.push_back(it->path());
    }
    // Directory order is unspecified, so sorting gives the same name order on every run.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<CAddressEntry> LoadVCardEntries(const fs::path& bookFolder, const AddressEntryDefaults& defaults,
                                            const AddressBookLoadControl& control) {
    const std::vector<fs::path> files = ListAddressBookFiles(bookFolder, ".vcf");
    std::vector<CAddressEntry> entries;
    entries.reserve(files.size());
    // At least 1, so the progress division never divides by zero.
    const int expected = std::max(control.expectedCount, 1);
    int seen = 0;
    for (const fs::path& file : files) {
        // On cancel, the entries read so far are returned and 100 is still reported.
        if (control.isCancelled && control.isCancelled())
            break;
        ++seen;
        // The percentage is computed in 64 bits and capped at 100: with 4 expected and 6 seen, 600
        // / 4 = 150 is reported as 100.
        if (control.onProgress)
            control.onProgress(std::min(100, static_cast<int>(100LL * seen / expected)));
        CAddressEntry entry;
        entry.path = file.string();
        // An unreadable file still counts toward progress but is left out of the entries.
        if (!ReadVCardItem(entry, defaults)) {
            if (control.onUnreadable)
                control.onUnreadable(file);
            continue;
        }
        entry.state = kEntryStateNoSelect;
        entries.push_back(std::move(entry));
    }
    if (control.onProgress)
        control.onProgress(100);
    return entries;
}

std::vector<CAddressEntry> LoadGroupLists(const fs::path& bookFolder, const AddressEntryDefaults& defaults) {
    std::vector<CAddressEntry> groups;
    for (const fs::path& file : ListAddressBookFiles(bookFolder, ".txt")) {
        CAddressEntry group;
        group.path = file.string();
        // A group list that cannot be read is left out without any report.
        if (ReadGroupList(group, defaults))
            groups.push_back(std::move(group));
    }
    return groups;
}

AddressBook LoadAddressBook(const fs::path& bookFolder, const AddressEntryDefaults& defaults) {
    return {LoadVCardEntries(bookFolder, defaults), LoadGroupLists(bookFolder, defaults)};
}

} // namespace addressbook
