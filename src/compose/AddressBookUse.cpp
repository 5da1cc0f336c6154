/*
 * Counts one more use of each address-book item that a sent or held mail came from. The record's
 * own list of entry files comes first, else its group list, else its recipients go to a hook. Each
 * file is read, its counter raised and the file written back; a file that cannot be read is
 * skipped. The matching hook fires only when that write succeeded, so the caller's list rows
 * follow the files.
 */
#include "compose/AddressBookUse.h"

#include "addressbook/AddressListRows.h"
#include "addressbook/GroupListFile.h"
#include "addressbook/VCardFile.h"
#include "common/PathUtil.h"
#include "common/TextUtil.h"

namespace compose {
namespace {

// One more use of the file; a file that cannot be read is left alone.
void CountOneUse(const std::string& path, int groupRow, const std::filesystem::path& bookFolder,
                 const addressbook::AddressEntryDefaults& defaults, const AddressBookUseHooks& hooks) {
    addressbook::CAddressEntry entry;
    entry.path = path;
    // A group list is read and its header rewritten; a vCard entry is marked for rewriting and
    // written into the book folder.
    if (addressbook::FileExistsWithTxtExt(path)) {
        if (!addressbook::ReadGroupList(entry, defaults))
            return;
        ++entry.useCounter;
        if (addressbook::UpdateGroupListHeader(entry) && hooks.groupListCounted)
            hooks.groupListCounted(entry, groupRow);
        return;
    }
    if (!addressbook::ReadVCardItem(entry, defaults))
        return;
    ++entry.useCounter;
    entry.state = addressbook::kEntryStateRewrite;
    if (addressbook::WriteVCardItem(entry, bookFolder) == addressbook::VCardWriteResult::Written &&
        hooks.entryCounted)
        hooks.entryCounted(entry);
}

} // namespace

void UpdateAddressBookUse(const common::SendItemRecord& record, int groupRow,
                          const std::filesystem::path& bookFolder,
                          const addressbook::AddressEntryDefaults& defaults,
                          const AddressBookUseHooks& hooks) {
    if (!record.addressBookFiles.empty()) {
        const std::string& list = record.addressBookFiles;
        // Running to start == size lets the last field, after the final "|", be read.
        for (std::size_t start = 0; start <= list.size();) {
            std::size_t end = list.find('|', start);
            if (end == std::string::npos)
                end = list.size();
            const std::string path = common::TrimSpaces(list.substr(start, end - start));
            start = end + 1;
            // Empty, blank and missing paths are skipped. Rows of these files are not known here,
            // so -1 lets the hook find them by file.
            if (!path.empty() && common::FileExists(path))
                CountOneUse(path, -1, bookFolder, defaults, hooks);
        }
        // Once the record lists address-book files, the group list and recipients are not used,
        // even if none of the files exists.
        return;
    }
    if (!record.groupList.empty() && common::FileExists(record.groupList)) {
        CountOneUse(record.groupList, groupRow, bookFolder, defaults, hooks);
        return;
    }
    if (hooks.addRecipients)
        hooks.addRecipients(record);
}

} // namespace compose
