#pragma once
// The texts of the item properties sheet, built from a list item without a window: the item's
// fields, its addresses, its header block, its route and its states. The sheet and velm-tool
// show the same pages.

#include <string>
#include <utility>
#include <vector>

#include "common/AccountRecords.h"
#include "common/MailRecords.h"
#include "store/FolderTable.h"

namespace common {
class SecretBox;
}

namespace store {

// One row of the addresses page: address, name and where it stands ("From", "To", "Cc", "Bcc").
struct PropertyAddress {
    std::string address;
    std::string name;
    std::string place;
};

struct ItemPropertyPages {
    std::string title;
    bool receivedMail = false; // the header, route and states pages are a received mail's
    // Label and value, in the order the mail page shows them.
    std::vector<std::pair<std::string, std::string>> fields;
    std::vector<std::string> attachments; // names or paths; the attachment button needs one
    bool receiptRequested = false;        // "開封確認"
    std::vector<PropertyAddress> addresses;
    std::string header;
    std::string route;
    std::string other;
};

// An item of the address list: an entry (one address) or a group list (its members).
struct AddressItemFacts {
    std::string date; // the entry's date, or the group file's time
    std::string sendAccount;
    std::vector<PropertyAddress> addresses;
};

// How far the parse for the sheet reads past the header: far enough that the part headers of
// an ordinary mail name its attachments, without reading a large mail whole.
inline constexpr long long kPropertyHeaderLines = 1000;

// What the sheet is opened on. A received mail comes with its parsed header, a draft, pending or
// sent item with its record, an address-list item with its facts; any other item has none.
struct ItemPropertyInput {
    std::string title;
    std::string filePath;
    int listId = 0;
    const common::CMailHeader* mail = nullptr;
    const common::SendItemRecord* sendItem = nullptr;
    const AddressItemFacts* addressItem = nullptr;
    uint32_t flags = 0; // the received mail's flags word, its file-name digits included
    int replyState = 0;
    int mark = 0;
};

// Where the builder looks things up.
struct PropertyLookups {
    const common::AccountTable& accounts;
    const FolderTable& folders;
    const common::SecretBox& secrets;
};

// "%s から受信しました" with the account the mail file's folder belongs to, or
// "受信サーバーは不明です" when that account has no receive folder.
std::string ReceiveServerText(const std::string& mailPath, const PropertyLookups& lookups);

// Every page of the item. Reads the item's size, and the header block of a received mail.
ItemPropertyPages BuildItemPropertyPages(const ItemPropertyInput& input, const PropertyLookups& lookups);

} // namespace store
