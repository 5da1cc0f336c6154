/*
 * Fills an ItemPropertyPages from an ItemPropertyInput. BuildItemPropertyPages picks one filler by
 * which pointer is set (received mail first, then send item, then address item) and then appends
 * the size, attachment and file fields for every item. A received mail gets its header block read
 * from disk, its route built from its Received lines and its state text; other items get fixed
 * texts on those pages. ReceiveServerText maps the mail file to its account through the folder
 * table.
 */
#include "store/PropertyPages.h"

#include <filesystem>
#include <system_error>

#include "common/AddressSplit.h"
#include "common/NumberFormat.h"
#include "common/PathUtil.h"
#include "common/TextUtil.h"
#include "store/AccountResolve.h"
#include "store/ListIds.h"
#include "store/MailState.h"
#include "store/PropertyHeader.h"
#include "store/PropertyOther.h"
#include "store/PropertyRoute.h"

namespace store {

namespace {

// A file that cannot be measured, or does not exist, reads as 0 bytes.
std::string SizeText(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return std::to_string(error ? 0 : size) + " バイト";
}

// The text after a "To: " or "Cc: " the parser keeps in front of the line.
std::string WithoutPrefix(const std::string& line, std::string_view prefix) {
    // Only a full case-insensitive match strips the prefix and trims the rest: "to: a@b" gives
    // "a@b", while "Tx: a@b" comes back unchanged.
    const size_t length = common::MatchPrefixNoCase(line, prefix);
    return length == prefix.size() ? (common::TrimSpaces(std::string_view(line).substr(length))) : line;
}

void AddAddresses(std::vector<PropertyAddress>& rows, std::string_view list, const char* place) {
    for (const common::AddressListItem& item : common::SplitAddressList(list))
        rows.push_back({item.address, item.name, place});
}

std::vector<std::string> SplitNames(const std::string& joined) {
    std::vector<std::string> names;
    size_t start = 0;
    // Names are separated by '|' and empty pieces are skipped: "a||b|" gives a and b, and an empty
    // string gives no names.
    while (start <= joined.size() && !joined.empty()) {
        const size_t bar = joined.find('|', start);
        std::string name = joined.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (!name.empty())
            names.push_back(std::move(name));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    return names;
}

// Scans every slot of the folder table for an in-use receive folder of the account; without one
// the account is not named as the receiving server.
bool HasReceiveFolder(const FolderTable& folders, int account) {
    for (int i = 0; i < kFolderCount; ++i) {
        const ListPane& entry = folders.Entry(i);
        if (entry.inUse && entry.folderKind == kFolderAccountReceive && entry.accountIndex == account)
            return true;
    }
    return false;
}

void FillReceivedMail(ItemPropertyPages& pages, const ItemPropertyInput& input,
                      const PropertyLookups& lookups) {
    const common::CMailHeader& mail = *input.mail;
    pages.receivedMail = true;
    // The input's flags carry the file-name digits and the parsed header's flags the parser bits;
    // OR-ing them lets either source set the priority, receipt and state bits.
    const uint32_t flags = input.flags | mail.flags;
    const char* importance = "普通";
    // High priority is tested first, so flags with both bits show as high.
    if (flags & common::kHeaderHighPriority)
        importance = "高い";
    else if (flags & common::kHeaderLowPriority)
        importance = "低い";
    pages.attachments = SplitNames(mail.attachmentNames);
    pages.fields = {
        {"Date:", mail.date + " に送信されました"},
        {"ﾒｰﾙｻｰﾊﾞｰ", ReceiveServerText(input.filePath, lookups)},
        {"From:", common::FormatDisplayAddress(mail.fromName, mail.fromAddress)},
        {"To:", WithoutPrefix(mail.toLine, "To: ")},
        {"Cc:", WithoutPrefix(mail.ccLine, "Cc: ")},
        {"Bcc:", "この情報はありません"},
        {"Reply-to:", mail.replyTo},
        {"重要度", importance},
    };
    pages.receiptRequested = (flags & common::kHeaderReceiptRequested) != 0;

    // The From row comes first, then each parsed To address, then each Cc address.
    pages.addresses.push_back({mail.fromAddress, mail.fromName, "From"});
    AddAddresses(pages.addresses, WithoutPrefix(mail.toLine, "To: "), "To");
    AddAddresses(pages.addresses, WithoutPrefix(mail.ccLine, "Cc: "), "Cc");

    // The scrambled state both picks how the header is read and is shown on the states page; a
    // header that cannot be read shows a fixed no-header text.
    const bool scrambled = IsMailFileScrambled(input.filePath);
    pages.header =
        ReadMailHeaderBlock(input.filePath, scrambled, lookups.secrets).value_or("ヘッダー情報はありません");
    pages.route = BuildRouteText(mail.receivedLines);
    MailStateFacts facts;
    facts.flags = flags;
    facts.replyState = input.replyState;
    facts.mark = input.mark;
    facts.scrambled = scrambled;
    facts.inBackupList = input.listId == kBackupListId;
    pages.other = BuildOtherText(facts);
}

void FillSendItem(ItemPropertyPages& pages, const ItemPropertyInput& input) {
    const common::SendItemRecord& record = *input.sendItem;
    std::string server = record.server;
    std::string date = record.date;
    // Only drafts and sent items get wording added to server and date; pending and any other list
    // show the raw values.
    if (input.listId == kDraftsListId) {
        server += " から送信します";
        date += " に保存されました";
    } else if (input.listId == kSentListId) {
        server += " から送信しました";
        date += " に送信しました";
    }
    const char* importance = "普通";
    // Only these exact priority lines count; any other text, an empty one included, shows as
    // normal.
    if (record.priority == "X-Priority: 2")
        importance = "高";
    else if (record.priority == "X-Priority: 4")
        importance = "低";
    pages.attachments = SplitNames(record.attachments);
    pages.fields = {
        {"Date:", date},    {"ﾒｰﾙｻｰﾊﾞｰ", server}, {"From:", record.from},        {"To:", record.to},
        {"Cc:", record.cc}, {"Bcc:", record.bcc}, {"Reply-to:", record.replyTo}, {"重要度", importance},
    };
    AddAddresses(pages.addresses, record.to, "To");
    AddAddresses(pages.addresses, record.cc, "Cc");
    AddAddresses(pages.addresses, record.bcc, "Bcc");
    AddAddresses(pages.addresses, record.from, "From");
}

// An address item keeps its prepared address rows, and its date and send account are its only mail
// fields.
void FillAddressItem(ItemPropertyPages& pages, const AddressItemFacts& item) {
    pages.fields = {{"Date:", item.date}, {"ﾒｰﾙｻｰﾊﾞｰ", item.sendAccount}};
    pages.addresses = item.addresses;
}

} // namespace

std::string ReceiveServerText(const std::string& mailPath, const PropertyLookups& lookups) {
    const int account = ResolveAccountIndex(mailPath, kKeyMailFile, lookups.accounts, lookups.folders);
    // A negative index, one past the account table, or an account without a receive folder gives
    // the unknown-server text.
    if (account < 0 || account >= common::kAccountCount || !HasReceiveFolder(lookups.folders, account))
        return "受信サーバーは不明です";
    return lookups.accounts[static_cast<size_t>(account)].identName + " から受信しました";
}

ItemPropertyPages BuildItemPropertyPages(const ItemPropertyInput& input, const PropertyLookups& lookups) {
    ItemPropertyPages pages;
    pages.title = input.title;
    if (input.mail)
        FillReceivedMail(pages, input, lookups);
    else if (input.sendItem)
        FillSendItem(pages, input);
    else if (input.addressItem)
        FillAddressItem(pages, *input.addressItem);
    std::string attachments;
    // Only the file-name part of each attachment is shown, the names joined with ", ".
    for (const std::string& name : pages.attachments)
        attachments += (attachments.empty() ? "" : ", ") + common::GetFileNameOfPath(name);
    pages.fields.emplace_back("ｻｲｽﾞ", SizeText(input.filePath));
    pages.fields.emplace_back("添付ﾌｧｲﾙ", attachments);
    pages.fields.emplace_back("ﾌｧｲﾙ", input.filePath);
    // Items that are not received mail get fixed texts on the header, route and states pages, and
    // receivedMail stays false.
    if (!input.mail) {
        pages.header = "ヘッダー情報はありません";
        pages.route = "メール経路情報はありません";
        pages.other = kNoOtherInfoText;
    }
    return pages;
}

} // namespace store
