/*
 * Lists the messages of a ".dbx" message file for a list pane. The header's index gives each
 * message record's offset, and each record marked present becomes a DbxListedMessage with its
 * CP932 texts converted to UTF-8. Each of those is turned into a mail header and added as a row. A
 * DbxException from any one record ends the whole listing.
 */
#include "settings/DbxMessageList.h"

#include "common/MailItem.h"
#include "platform/Codepage.h"
#include "settings/DbxFileHeader.h"
#include "settings/DbxIndexReader.h"
#include "settings/DbxIndexedInfo.h"

namespace settings {

namespace {

// FILETIME steps in a second, and seconds from 1601-01-01 to 1970-01-01.
constexpr uint64_t kFileTimeStepsPerSecond = 10'000'000;
constexpr int64_t kSecondsFrom1601To1970 = 11'644'473'600;

// Values of the priority field taken as high and low; any other value leaves the header's priority
// flags unset.
constexpr uint8_t kHighPriority = 1;
constexpr uint8_t kLowPriority = 5;

// The first byte of an integer field.
uint8_t FirstByte(const DbxIndexedInfo& info, int id) {
    // Only the low byte is kept, whatever the width of the field.
    return static_cast<uint8_t>(info.Integer(id) & 0xFF);
}

std::optional<DbxListedMessage> ReadListedMessage(std::string_view file, uint32_t offset) {
    const DbxMessageInfo info(file, offset);
    DbxListedMessage message;
    message.flags = FirstByte(info, DbxMessageInfo::kFlags);
    // Records without the present flag are skipped before their other fields are read.
    if (!(message.flags & kDbxMessagePresent))
        return std::nullopt;
    message.textOffset = info.Integer(DbxMessageInfo::kTextOffset);
    message.priority = FirstByte(info, DbxMessageInfo::kPriority);
    message.sentTime = info.Time(DbxMessageInfo::kSentTime);
    message.receivedTime = info.Time(DbxMessageInfo::kReceivedTime);
    // The subject comes from the original-subject field, not from the subject field.
    message.subject = platform::Cp932ToUtf8(info.Text(DbxMessageInfo::kOriginalSubject));
    message.receiverName = platform::Cp932ToUtf8(info.Text(DbxMessageInfo::kReceiverName));
    message.senderName = platform::Cp932ToUtf8(info.Text(DbxMessageInfo::kSenderName));
    message.senderAddress = platform::Cp932ToUtf8(info.Text(DbxMessageInfo::kSenderAddress));
    return message;
}

} // namespace

DbxMessageListing ReadDbxMessageList(std::string_view file, const DbxListProgress& progress) {
    DbxMessageListing listing;
    DbxReader reader(file);
    const DbxIndexLocation location = ReadMessageIndexLocation(reader);
    if (!location.Present())
        return listing;
    const DbxIndexReader index(reader, location.root, location.count);
    const std::vector<uint32_t>& offsets = index.Values();
    listing.messages.reserve(offsets.size());
    for (std::size_t k = 0; k < offsets.size(); ++k) {
        // The callback is asked before each record, with its position and the total; false stops
        // at once, keeps the messages read so far and marks the listing stopped.
        if (progress && !progress(k, offsets.size())) {
            listing.stopped = true;
            break;
        }
        if (std::optional<DbxListedMessage> message = ReadListedMessage(file, offsets[k]))
            listing.messages.push_back(std::move(*message));
    }
    return listing;
}

std::time_t FileTimeToUnixTime(uint64_t fileTime) {
    // Whole seconds are taken before the shift: 116444736000000000 steps is 11644473600 seconds,
    // which is Unix time 0; earlier times come out negative.
    return static_cast<std::time_t>(static_cast<int64_t>(fileTime / kFileTimeStepsPerSecond) -
                                    kSecondsFrom1601To1970);
}

std::string FormatDbxTime(uint64_t fileTime) {
    return store::FormatDeletedTime(FileTimeToUnixTime(fileTime));
}

common::CMailHeader MakeDbxMailHeader(const DbxListedMessage& message) {
    common::CMailHeader header;
    if (message.flags & kDbxMessageRead)
        header.flags |= common::kMailFlagRead;
    if (message.priority == kHighPriority)
        header.flags |= common::kHeaderHighPriority;
    else if (message.priority == kLowPriority)
        header.flags |= common::kHeaderLowPriority;
    header.subject = message.subject;
    // The To line carries the "To: " prefix even when no receiver name is recorded.
    header.toLine = "To: " + message.receiverName;
    header.fromName = message.senderName;
    header.fromAddress = message.senderAddress;
    // Only the upper 32 bits of the sent time are tested; past the limit neither date is set, the
    // received date included.
    if ((message.sentTime >> 32) < kDbxLatestTimeHigh) {
        header.date = FormatDbxTime(message.sentTime);
        header.receivedDate = FormatDbxTime(message.receivedTime);
    }
    // The header keeps the text offset, written in decimal, in filePath rather than a path.
    header.filePath = std::to_string(message.textOffset);
    return header;
}

void AddDbxMessageRows(store::ListPane& pane, const DbxMessageListing& listing,
                       const store::MailRowContext& context, std::optional<std::time_t> storeFileTime) {
    for (const DbxListedMessage& message : listing.messages) {
        common::CMailHeader header = MakeDbxMailHeader(message);
        AddMailRow(pane, header, false, context, storeFileTime);
    }
}

} // namespace settings
