// The property sheets of the window: a list item's (its mail, send item or address-list item)
// and a folder-tree row's, their pages built below the window and shown by the reading side; and
// a list item's attachments dialog, which its sheet opens too.

#include <filesystem>
#include <string>
#include <vector>

#include "addressbook/AddressBookFolder.h"
#include "addressbook/AddressEntry.h"
#include "addressbook/GroupListFile.h"
#include "addressbook/SenderEntry.h"
#include "addressbook/VCardFile.h"
#include "addressbook/widgets/AddressBookPanes.h"
#include "common/PathUtil.h"
#include "common/TextUtil.h"
#include "frame/RunContext.h"
#include "frame/widgets/MainWindowPort.h"
#include "frame/widgets/Services.h"
#include "mainwnd/widgets/WindowCommandsController.h"
#include "reading/AttachmentSaving.h"
#include "reading/ItemProperties.h"
#include "reading/MailParseSetup.h"
#include "store/AccountResolve.h"
#include "store/FolderTreeRows.h"
#include "store/ListColumns.h"
#include "store/ListIds.h"
#include "store/MailRowBuilder.h"
#include "store/MailState.h"
#include "store/PropertyFolderFacts.h"
#include "store/PropertyPages.h"
#include "store/SendItemRecordFile.h"
#include "store/widgets/CTreeListCtrl.h"
#include "store/widgets/SendItemsController.h"

namespace mainwnd {

namespace {

namespace fs = std::filesystem;

// True for the drafts, sent and pending lists, whose rows are send-item record files rather than
// mail files.
bool IsSendItemListId(int listId) {
    return listId == store::kDraftsListId || listId == store::kSentListId || listId == store::kPendingListId;
}

// A trash row of a deleted draft, sent or pending item: its file is a record file.
bool IsDeletedSendItem(int listId, uint32_t flags) {
    // Both tests are needed: a trash row without any of the three flags is not a record file, so
    // callers send it down their mail or plain branches instead.
    return listId == store::kTrashListId &&
           (flags & (store::kFlagDraftItem | store::kFlagSentItem | store::kFlagPendingItem)) != 0;
}

// An address-list entry (a vCard) or a group list, as its properties show it.
store::AddressItemFacts ReadAddressItem(const std::string& path, const frame::RunContext& run) {
    store::AddressItemFacts item;
    addressbook::CAddressEntry entry;
    entry.path = path;
    // The extension keeps its dot, so the test below takes only a four-character extension matched
    // as ".vcf" without regard to case; anything else is read as a group list.
    const std::string extension = fs::path(path).extension().string();
    if (common::MatchPrefixNoCase(extension, ".vcf") == 4 && extension.size() == 4) {
        addressbook::ReadVCardItem(entry, addressbook::AddressDefaults(run));
        item.date = entry.date;
        // A vCard gives exactly one address row, always in the "To" role.
        item.addresses.push_back({entry.address, entry.recipientName, "To"});
    } else {
        addressbook::ReadGroupList(entry, addressbook::AddressDefaults(run));
        // A group list's date is the file's own time, not a value read from its content.
        item.date = store::FormatFileTime(path);
        for (const addressbook::GroupMember& member : entry.members)
            item.addresses.push_back({member.address, member.recipientName, "To"});
    }
    // Both readers fill the same entry, so the send account is taken from it whichever branch ran.
    item.sendAccount = entry.sendAccount;
    return item;
}

// A new address-list entry for each chosen address, sent from `account`; no question is asked,
// so the same address chosen twice gives two entries. Answers how many were written.
int WriteAddressEntries(const std::vector<store::PropertyAddress>& rows, const std::string& account,
                        const frame::RunContext& run) {
    int written = 0;
    for (const store::PropertyAddress& row : rows) {
        // A row with no address is skipped and not counted, so the answer can be smaller than
        // rows.size().
        if (row.address.empty())
            continue;
        const addressbook::NewAddressEntry fields =
            addressbook::BuildSenderEntry(row.name, row.address, account);
        addressbook::CAddressEntry entry;
        // The entry is reset to the address-book defaults first, so any field not set below keeps
        // its default value instead of a leftover one.
        addressbook::ResetAddressEntry(entry, addressbook::AddressDefaults(run));
        entry.state = addressbook::kEntryStateNew;
        entry.address = fields.address;
        entry.recipientName = fields.recipientName;
        entry.displayName = fields.displayName;
        entry.familyName = fields.familyName;
        entry.givenName = fields.givenName;
        entry.sendAccount = fields.sendAccount;
        // Only a Written result counts; any other result is passed over and the loop goes on with
        // the next row.
        if (addressbook::WriteVCardItem(entry, addressbook::AddressBookPath(run)) ==
            addressbook::VCardWriteResult::Written)
            ++written;
    }
    return written;
}

} // namespace

// Opens the property sheet of the first selected row of `listId`. It picks how to read the item
// from the list and the row's flags, gathers its detail lines and pages, and hands them to the
// reading services. It returns without showing anything when nothing is selected or the row's file
// is missing.
void WindowCommandsController::ShowItemProperties(int listId) {
    const std::vector<int> rows = m_window.SelectedRows(listId);
    if (rows.empty())
        return;
    const int row = rows.front();
    reading::ItemProperties properties;
    properties.listId = listId;
    properties.filePath = m_window.GetRowFilePath(listId, row);
    if (properties.filePath.empty() || !common::FileExists(properties.filePath))
        return;
    // Rows of non-mail lists get flags 0, so IsDeletedSendItem below is false for them.
    const uint32_t flags = store::IsMailListId(listId) ? m_window.GetRowFlags(listId, row) : 0;
    properties.kindText =
        reading::ItemKindText(listId, flags, common::GetFileNameOfPath(properties.filePath));
    const int64_t size = static_cast<int64_t>(common::GetFileSizeOf(properties.filePath));
    store::ItemPropertyInput input;
    input.title = properties.kindText;
    input.filePath = properties.filePath;
    input.listId = listId;
    common::SendItemRecord record;
    common::CMailHeader header;
    store::AddressItemFacts addressItem;
    // By default the account is found from the mail file's path; the send-item branch switches
    // this to the record's server, looked up by account name.
    std::string accountKey = properties.filePath; // the account the chosen addresses are sent from
    int accountKind = store::kKeyMailFile;
    if (IsSendItemListId(listId) || IsDeletedSendItem(listId, flags)) {
        store::ReadSendItemRecord(properties.filePath, record, m_sendItems.SendItemEnv());
        properties.details = reading::SendItemDetails(record, size);
        input.sendItem = &record;
        accountKey = record.server;
        accountKind = store::kKeyAccountName;
    } else if (store::IsReceivedMailListId(listId) &&
               (listId != store::kTrashListId || store::HasNoMoveFlags(flags))) {
        header = reading::ParseMailForProperties(
            properties.filePath, {m_run.lists.folders(), m_run.settings.optionsWord, &m_run.secrets});
        const store::ListPane* pane = m_window.FindList(listId);
        // The reply state and mark come from the symbols shown in the row's list cells, not from
        // the mail file.
        const std::string& replyCell =
            std::string(pane->rows.Cell(row, store::MailColumnOf(pane->columns, store::MailDatum::kReply)));
        const std::string& markCell =
            std::string(pane->rows.Cell(row, store::MailColumnOf(pane->columns, store::MailDatum::kMark)));
        input.replyState = store::ReplyStateFromSymbol(replyCell);
        input.mark = store::MarkIndexFromSymbol(markCell);
        input.flags = flags;
        input.mail = &header;
        properties.details = reading::MailDetails(header, input.replyState, input.mark, size);
    } else if (listId == store::kAddressListId) {
        // An address-list item shows only its size here; its addresses reach the pages through
        // input.addressItem.
        properties.details = {{"サイズ", reading::ByteCountText(size)}};
        input.addressItem = &addressItem;
        // Filling addressItem after its address is stored is fine, since the pages are built from
        // it only further down.
        addressItem = ReadAddressItem(properties.filePath, m_run);
    } else {
        properties.details = {{"サイズ", reading::ByteCountText(size)}};
    }
    const store::PropertyLookups lookups{m_run.settings.accounts, m_run.lists.folders(), m_run.secrets};
    properties.pages = store::BuildItemPropertyPages(input, lookups);
    properties.dataFolder = m_run.dataFolder;
    properties.secrets = &m_run.secrets;
    properties.prompts = m_run.prompts;
    // Only mail and send items get the add-to-address-list action; address-list and other items
    // get none.
    if (input.mail || input.sendItem) {
        properties.addToAddressList = [this, accountKey,
                                       accountKind](const std::vector<store::PropertyAddress>& rows) {
            // The account is resolved each time the user adds addresses, from the captured key and
            // kind, not when the sheet opens.
            const int slot = store::ResolveAccountIndex(accountKey, accountKind, m_run.settings.accounts,
                                                        m_run.lists.folders());
            return WriteAddressEntries(rows, m_run.settings.accounts[static_cast<size_t>(slot)].identName,
                                       m_run);
        };
    }
    // header and record stay empty unless their branch ran, so this is true only for mail with
    // attachment names or a send item with attachments.
    if (!header.attachmentNames.empty() || !record.attachments.empty())
        properties.showAttachments = [this, listId] { ShowSaveAttachments(listId); };
    // Without reading services nothing is shown and the gathered properties are dropped.
    if (frame::ReadingServices* reading = m_window.services().reading)
        reading->ShowItemProperties(m_window, properties);
}

// Opens the property sheet of the selected folder-tree row. It does nothing when there is no tree
// or no selected row.
void WindowCommandsController::ShowFolderProperties() {
    store::CTreeListCtrl* tree = m_window.folderTree();
    const int row = tree ? tree->SelectedRow() : -1;
    if (row < 0)
        return;
    const store::TreeItemStore& items = tree->tree();
    store::FolderTreeRowRef ref;
    ref.itemId = store::TreeRowId(items, row);
    ref.name = items.GetRowText(row, store::kTreeColumnName);
    ref.extra = items.GetRowText(row, store::kTreeColumnExtra);
    if (ref.itemId == store::kTreeWebMailId)
        ref.webNodeKind = items.GetRowLevel(row) > 1 ? 2 : 1;
    store::FolderRowFacts facts = store::GatherFolderRowFacts(ref, m_run.lists, m_run.settings);
    frame::ReadingServices* readingServices = m_window.services().reading;
    // A web tab's entry is fetched only for row numbers from 1 up, and only when reading services
    // exist.
    if (ref.itemId == store::kTreeWebTabId && facts.rowNumber >= 1 && readingServices)
        facts.webEntry = readingServices->WebTabEntry(facts.rowNumber);
    reading::ItemProperties properties;
    properties.folderMode = true;
    // In folder mode the list id carries the tree item id instead of a list id.
    properties.listId = ref.itemId;
    properties.folderText =
        store::BuildFolderText(facts, store::LookAtLocation(store::DescribeFolderRow(facts).location));
    properties.prompts = m_run.prompts;
    if (readingServices)
        readingServices->ShowItemProperties(m_window, properties);
}

// Opens the attachments dialog for the first selected row of `listId`. Send items list their
// attached files; received mail passes its path so the dialog can take the parts out of it; items
// of any other list get no dialog.
void WindowCommandsController::ShowSaveAttachments(int listId) {
    const std::vector<int> rows = m_window.SelectedRows(listId);
    if (rows.empty())
        return;
    reading::SaveAttachmentsRequest request;
    const std::string path = m_window.GetRowFilePath(listId, rows.front());
    if (path.empty() || !common::FileExists(path))
        return;
    const uint32_t flags = store::IsMailListId(listId) ? m_window.GetRowFlags(listId, rows.front()) : 0;
    if (IsSendItemListId(listId) || IsDeletedSendItem(listId, flags)) {
        // A send item's attachments are the user's own files: listed where they are.
        common::SendItemRecord record;
        store::ReadSendItemRecord(path, record, m_sendItems.SendItemEnv());
        request.files = reading::AttachmentFilesOf(record.attachments);
    } else if (store::IsReceivedMailListId(listId)) {
        request.mailPath = path;
        // The work folder is the folder holding the temporary text file under the data folder.
        request.workFolder = parser::GetTempTextPath(m_run.dataFolder).parent_path();
        request.folders = &m_run.lists.folders();
        request.optionsWord = m_run.settings.optionsWord;
        request.secrets = &m_run.secrets;
    } else {
        return;
    }
    // These fields are set for both kinds of item.
    request.bookFolder = addressbook::AddressBookFolder(m_run.dataFolder);
    request.sendAccount = addressbook::AddressDefaults(m_run).sendAccount;
    request.prompts = m_run.prompts;
    if (frame::ReadingServices* reading = m_window.services().reading)
        reading->ShowSaveAttachments(m_window, request);
}

// The save-attachments command for the current list. It goes on only when exactly one row is
// selected and that item has attachments.
void WindowCommandsController::OnSaveAttachments() {
    const int listId = m_window.GetCurrentListId();
    const bool received = store::IsReceivedMailListId(listId);
    if (!received && !IsSendItemListId(listId))
        return;
    const std::vector<int> rows = m_window.SelectedRows(listId);
    if (rows.size() != 1)
        return;
    if (received) {
        // Received mail is judged by the row's attachment flag alone, without reading the file.
        if ((m_window.GetRowFlags(listId, rows.front()) & common::kHeaderHasAttachment) == 0)
            return;
    } else {
        common::SendItemRecord record;
        // A send item's record is read here, so that an item with no attachment files opens no
        // dialog.
        store::ReadSendItemRecord(m_window.GetRowFilePath(listId, rows.front()), record,
                                  m_sendItems.SendItemEnv());
        if (reading::AttachmentFilesOf(record.attachments).empty())
            return;
    }
    // ShowSaveAttachments checks again that the row's file exists before showing the dialog.
    ShowSaveAttachments(listId);
}

} // namespace mainwnd
