#include "compose/BroadcastPersonalMail.h"

#include <fstream>

#include "addressbook/BroadcastPersonalText.h"
#include "common/AddressCheck.h"
#include "common/AddressSplit.h"
#include "common/Base64.h"
#include "common/DataFolder.h"
#include "common/HtmlEscape.h"
#include "common/StoredPath.h"
#include "common/TextUtil.h"
#include "compose/HeaderEncoding.h"
#include "compose/MimeBody.h"
#include "store/SendItemRecordFile.h"

namespace fs = std::filesystem;

namespace compose {
namespace {

std::vector<std::string> AttachmentList(std::string_view list) {
    std::vector<std::string> paths;
    for (int n = 0;; ++n) {
        const std::string path = common::GetBarField(list, n);
        if (path.empty())
            return paths;
        paths.push_back(path);
    }
}

bool IsReadable(const std::string& path, const OutgoingMailSettings& settings) {
    const fs::path mapped = common::MapStoredPath(path, settings.dataFolder);
    std::error_code ec;
    return fs::is_regular_file(mapped, ec) && std::ifstream(mapped, std::ios::binary).is_open();
}

// A name the roster reader kept in its CSV quotes ("Yamada, Taro" with the quotes) goes into the
// mail without them.
std::string WithoutCsvQuotes(std::string name) {
    if (name.size() < 2 || name.front() != '"' || name.back() != '"')
        return name;
    name = name.substr(1, name.size() - 2);
    return addressbook::ReplacePlaceholder(name, "\"\"", "\"");
}

// The roster's name as this mail carries it, without the honorific.
std::string PersonalName(const std::string& rosterName) {
    return addressbook::WidenHalfWidthKana(WithoutCsvQuotes(addressbook::CleanRecipientText(rosterName)));
}

std::string WithHonorific(const std::string& name, bool honorific) {
    return honorific ? name + std::string(addressbook::kHonorific) : name;
}

// A subject or plain body with the name in place of "<NAME>": the name carries the honorific,
// unless the text writes it after the placeholder already.
std::string WithTextName(const std::string& text, const std::string& name, bool honorific) {
    return addressbook::ReplacePlaceholderWithHonorific(text, addressbook::kNamePlaceholder, name, honorific);
}

// The longest word a name may make on one header line behind "To: " (RFC 5322 section 2.1.1).
constexpr std::size_t kLongestOneWordName = 998 - 10;

// The To value of the row. An ASCII name holding an angle bracket, a double quote or a backslash
// goes as an encoded word: as a quoted string it would still mislead the splitting of recipient
// lists, which takes the first "<" for the address.
std::string ToHeader(const std::string& name, const std::string& address) {
    if (name.empty())
        return address;
    const bool misleading = !common::HasNonAscii(name) && name.find_first_of("<>\"\\") != std::string::npos;
    std::string shown = EncodeDisplayName(name);
    if (misleading) {
        shown = "=?ISO-2022-JP?B?" + common::Base64Encode(name) + "?=";
        // A name longer than a header line goes as words on folded lines, as every header does.
        if (shown.size() > kLongestOneWordName)
            shown = EncodeHeaderWords(name);
    }
    return shown + " <" + address + ">";
}

// An HTML source with the name, escaped, in place of both placeholders: "&lt;NAME&gt;" as the
// editor writes the typed text, and a raw "<NAME>" typed into the source.
std::string WithHtmlName(const std::string& html, const std::string& name, bool honorific) {
    const std::string escaped = common::EscapeHtmlText(name);
    return addressbook::ReplacePlaceholderWithHonorific(
        addressbook::ReplacePlaceholderWithHonorific(html, addressbook::kHtmlNamePlaceholder, escaped,
                                                     honorific),
        addressbook::kNamePlaceholder, escaped, honorific);
}

// The HTML body with the name put into its source, built into the MIME header lines and body.
// False when an attachment could not be read.
bool BuildHtmlBody(common::SendItemRecord& record, const fs::path& bodyPath, const std::string& name,
                   const BroadcastMailOptions& options) {
    MimeBodyInput input;
    input.html = WithHtmlName(record.body, name, options.honorific);
    input.folder = bodyPath.parent_path() / bodyPath.stem();
    input.attachments = record.attachments;
    input.headerLine1 = record.priority;
    input.seed = options.seed;
    const MimeBodyResult built = BuildMimeBody(input);
    const std::size_t cut = built.text.find("\r\n\r\n");
    record.saveHeader = cut == std::string::npos ? built.text : built.text.substr(0, cut + 2);
    record.mimeBody = cut == std::string::npos ? std::string() : built.text.substr(cut + 4);
    return built.success;
}

} // namespace

std::optional<BroadcastTemplate> LoadBroadcastTemplate(const fs::path& bodyPath, const fs::path& dataFolder) {
    std::error_code ec;
    if (!fs::is_regular_file(bodyPath, ec))
        return std::nullopt;
    BroadcastTemplate body;
    store::SendItemFileEnv env;
    env.mailRoot = common::MailRoot(dataFolder);
    env.dataFolder = dataFolder;
    store::ReadSendItemRecord(bodyPath.string(), body.record, env);
    body.record.recordPath = bodyPath.string();
    body.bodyPath = bodyPath;
    return body;
}

std::vector<std::string> MissingBroadcastAttachments(const BroadcastTemplate& body,
                                                     const OutgoingMailSettings& settings) {
    std::vector<std::string> missing;
    for (const std::string& path : AttachmentList(body.record.attachments))
        if (!IsReadable(path, settings))
            missing.push_back(path);
    return missing;
}

BroadcastMail BuildBroadcastMail(const BroadcastTemplate& body, const addressbook::BroadcastRow& row,
                                 const BroadcastMailOptions& options) {
    BroadcastMail mail;
    mail.address = addressbook::CleanRecipientText(row.address);
    const std::string name = PersonalName(row.name);
    mail.name = WithHonorific(name, options.honorific);
    if (common::CheckMailAddress(mail.address) != common::kAddressGood) {
        mail.errorText = "メールアドレスに誤りがあります: " + mail.address;
        return mail;
    }

    common::SendItemRecord record = body.record;
    // A broadcast mail is a new mail of its own: nothing of a reply or redirect rides along.
    record.forward.clear();
    record.inReplyTo.clear();
    record.references.clear();
    record.exportPath.clear();
    record.pcc.clear();
    record.to = mail.address;
    if (!options.withCopies) {
        record.cc.clear();
        record.bcc.clear();
    }
    if (options.dropMissingAttachments) {
        std::vector<std::string> kept;
        for (const std::string& path : AttachmentList(record.attachments))
            if (IsReadable(path, options.mail))
                kept.push_back(path);
        record.attachments.clear();
        for (const std::string& path : kept)
            record.attachments += (record.attachments.empty() ? "" : "|") + path;
    }
    record.subject = WithTextName(record.subject, name, options.honorific);
    record.saveHeader.clear();
    record.mimeBody.clear();
    if (common::IsHtmlDocument(record.body)) {
        if (!BuildHtmlBody(record, body.bodyPath, name, options)) {
            mail.errorText = "添付ファイルを読み込めませんでした";
            return mail;
        }
    } else {
        record.body = WithTextName(record.body, name, options.honorific);
    }

    OutgoingMail built = BuildOutgoingMail(record, options.mail);
    if (!built.message) {
        mail.errorText = built.errorText;
        return mail;
    }
    built.message->m_to = ToHeader(mail.name, mail.address);
    built.message->m_messageId = options.messageId;
    if (!built.message->FormatMessage()) {
        mail.errorText = built.message->m_errorText;
        return mail;
    }
    mail.envelopeSender = built.message->m_envelopeSender;
    // The recipients as the SMTP session names them in RCPT TO.
    for (const std::string* list : {&built.message->m_cc, &built.message->m_bcc, &built.message->m_to})
        for (common::AddressListItem& item : common::SplitAddressList(*list))
            if (!item.address.empty())
                mail.recipients.push_back(std::move(item.address));
    mail.bytes = built.message->m_header + built.message->m_body;
    mail.message = std::move(built.message);
    return mail;
}

common::SendItemRecord BuildBroadcastPreview(const BroadcastTemplate& body,
                                             const addressbook::BroadcastRow& row, bool honorific,
                                             const OutgoingMailSettings& settings) {
    common::SendItemRecord record = body.record;
    const std::string address = addressbook::CleanRecipientText(row.address);
    const std::string name = PersonalName(row.name);
    record.to = common::FormatDisplayAddress(WithHonorific(name, honorific), address);
    record.subject = WithTextName(record.subject, name, honorific);
    if (common::IsHtmlDocument(record.body)) {
        record.body = WithHtmlName(record.body, name, honorific);
        return record;
    }
    record.body = WithTextName(record.body, name, honorific);
    if (settings.autoWrap)
        record.body = WrapUtf8(record.body, settings.wrapWidth);
    return record;
}

} // namespace compose
