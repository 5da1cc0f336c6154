#pragma once
// The messages of one ".dbx" folder file as the other-program list (42000) shows them: the
// records of its message index that the store marks as present (flag bit 0x01), their texts in
// UTF-8, their dates converted from FILETIME here, and their rows.

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/MailRecords.h"
#include "store/ListPane.h"
#include "store/MailRowBuilder.h"

namespace settings {

// Bits of a message record's first flag byte.
inline constexpr uint8_t kDbxMessagePresent = 0x01; // only such messages are listed
inline constexpr uint8_t kDbxMessageRead = 0x80;
// A FILETIME whose high 32 bits reach this is no date.
inline constexpr uint32_t kDbxLatestTimeHigh = 0x4000000;

struct DbxListedMessage {
    uint32_t textOffset = 0; // where its text begins: the row's file column until it is extracted
    uint8_t flags = 0;       // the first flag byte
    uint8_t priority = 0;    // 1 high, 5 low, else normal
    uint64_t sentTime = 0;   // FILETIME
    uint64_t receivedTime = 0;
    // Texts as UTF-8 (the store keeps them in the system's code page, CP932).
    std::string subject;
    std::string receiverName;
    std::string senderName;
    std::string senderAddress;
};

struct DbxMessageListing {
    std::vector<DbxListedMessage> messages;
    bool stopped = false; // the progress callback stopped the reading
};

// Called with (records done, records in all) while the list is read; answer false to stop.
using DbxListProgress = std::function<bool(std::size_t done, std::size_t total)>;

// The listed messages of a message file's bytes (DbxMappedFile::Bytes) in index order. An empty index gives
// an empty list. Raises DbxException when the header, the index or any record cannot be read: a store that
// lies in one place is not trusted in the others.
DbxMessageListing ReadDbxMessageList(std::string_view file, const DbxListProgress& progress = {});

// Seconds since 1970 of a FILETIME (100 ns steps since 1601, UTC).
std::time_t FileTimeToUnixTime(uint64_t fileTime);

// The list form "%02d:%02d %02d/%02d/%04d" (hour, minute, month, day, year) of a FILETIME in
// local time; empty when it cannot be shown.
std::string FormatDbxTime(uint64_t fileTime);

// The header a listed message gives its row: subject, To ("To: " and the receiver), sender name
// and address, read flag, priority flags, and the sent and received dates unless the sent time
// is out of range; the file column holds the text offset in decimal.
common::CMailHeader MakeDbxMailHeader(const DbxListedMessage& message);

// Adds a row for each listed message to the pane, in the store's order. A message without date
// and sender is dated by `storeFileTime` (the ".dbx" file's own time) when given.
void AddDbxMessageRows(store::ListPane& pane, const DbxMessageListing& listing,
                       const store::MailRowContext& context, std::optional<std::time_t> storeFileTime);

} // namespace settings
