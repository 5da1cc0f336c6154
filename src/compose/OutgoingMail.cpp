#include "compose/OutgoingMail.h"

#include <optional>
#include <vector>

#include "common/Base64.h"
#include "common/BodyEncoding.h"
#include "common/KanaWidth.h"
#include "common/PathUtil.h"
#include "common/SecretBox.h"
#include "common/ShiftJis.h"
#include "common/StoredPath.h"
#include "common/TextUtil.h"
#include "compose/ComposeWindowRules.h"
#include "compose/HeaderEncoding.h"
#include "compose/RedirectMessage.h"
#include "mime/CMIMEMessage.h"
#include "parser/BodyText.h"
#include "store/MailState.h"

namespace compose {
namespace {

constexpr std::size_t kBase64LineLength = 76;

constexpr std::size_t kMaxOutgoingLineOctets = 998;

// True when a line of the text (CR-LF line ends) is longer than a mail line may be.
bool HasOverlongLine(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end - start > kMaxOutgoingLineOctets)
            return true;
        start = end + 2;
    }
    return false;
}

} // namespace

std::string WrapUtf8(std::string_view utf8, int width) {
    const std::string text = common::ExpandTabs(utf8);
    if (width < 1)
        return text;
    const auto limit = static_cast<std::size_t>(width);
    std::string out;
    out.reserve(text.size() + text.size() / limit * 2);
    std::size_t lineBytes = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\r' || text[i] == '\n') {
            out += text[i++];
            lineBytes = 0;
            continue;
        }
        const std::size_t width = common::SjisWidthOfChar(text, i);
        const std::size_t length = common::Utf8CharLength(text, i);
        if (lineBytes > 0 && lineBytes + width > limit) {
            out += "\r\n";
            lineBytes = 0;
        }
        out.append(text, i, length);
        lineBytes += width;
        i += length;
    }
    return out;
}

namespace {

// The text of a pending-folder copy of a redirected mail, opened first when it was stored sealed;
// nothing when it cannot be read.
std::optional<std::string> ReadRedirectedMail(const std::string& storedPath,
                                              const OutgoingMailSettings& settings) {
    const std::string path = common::MapStoredPath(storedPath, settings.dataFolder);
    std::optional<std::string> text = common::ReadWholeFile(path);
    if (!text)
        return std::nullopt;
    if (store::IsMailFileScrambled(path) && common::SecretBox::IsScrambledText(*text)) {
        if (!settings.secrets)
            return std::nullopt;
        text = settings.secrets->UnscrambleText(*text);
    }
    return text;
}

// The attachment paths of a "|"-separated list, mapped from their stored form; empty fields
// (a trailing "|") name no file.
std::vector<std::string> AttachmentPaths(std::string_view list, const std::filesystem::path& dataFolder) {
    std::vector<std::string> paths;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find('|', start);
        if (end == std::string_view::npos)
            end = list.size();
        const std::string path = common::TrimSpaces(RemoveLineBreaks(list.substr(start, end - start)));
        if (!path.empty())
            paths.push_back(common::MapStoredPath(path, dataFolder));
        start = end + 1;
    }
    return paths;
}

// The header values every kind of message shares.
void FillHeader(mime::CMailMessage& message, const common::SendItemRecord& record) {
    message.m_inReplyTo = RemoveLineBreaks(record.inReplyTo);
    message.m_references = RemoveLineBreaks(record.references);
    message.m_to = EncodeAddressHeader(record.to);
    message.m_cc = EncodeAddressHeader(record.cc);
    message.m_bcc = EncodeAddressHeader(record.bcc);
    message.m_replyTo = EncodeAddressHeader(record.replyTo);
    message.m_secondCc = RemoveLineBreaks(record.pcc);
    const FromHeader from = EncodeFromHeader(record.from);
    message.m_from = from.value;
    // The envelope sender goes into the MAIL FROM command: a line break there would start a
    // command of its own.
    const std::string mailFrom = common::TrimSpaces(RemoveLineBreaks(record.mailFrom));
    message.m_envelopeSender = mailFrom.empty() ? from.address : mailFrom;
    message.m_subject = EncodeHeaderText(record.subject);
    message.m_extraHeaderLine = RemoveLineBreaks(record.priority);
    message.m_outputFile = record.exportPath;
}

// A redirect: the stored copy goes as it was received, its header unchanged behind the Resent
// block. It leaves from the account's address, never from the original sender's.
OutgoingMail BuildRedirect(const common::SendItemRecord& record, const OutgoingMailSettings& settings) {
    OutgoingMail mail;
    std::optional<std::string> text = ReadRedirectedMail(record.forward, settings);
    if (!text) {
        mail.errorText = "回送するメールを読み込めませんでした\n" + record.forward;
        return mail;
    }
    const std::string account = common::TrimSpaces(RemoveLineBreaks(record.mailFrom));
    if (account.empty()) {
        mail.errorText = "回送に使うアカウントのメールアドレスがありません";
        return mail;
    }
    auto message = std::make_unique<RedirectMessage>();
    const SplitMail parts = SplitHeaderAndBody(*text);
    message->m_originalHeader = RedirectedHeaderLines(parts.header);
    message->m_body = parts.body;
    mail.bodyHasNonAscii = common::HasNonAscii(message->m_body);
    FillHeader(*message, record);
    message->m_envelopeSender = account;
    message->m_resentFrom = record.fromHeader.empty() ? account : EncodeFromHeader(record.fromHeader).value;
    mail.message = std::move(message);
    return mail;
}

} // namespace

OutgoingMailSettings MakeOutgoingMailSettings(const common::AppSettings& settings,
                                              const std::filesystem::path& dataFolder,
                                              const common::SecretBox* secrets) {
    OutgoingMailSettings out;
    out.autoWrap = (settings.optionsWord & common::kOptionAutoWrap) != 0;
    out.wrapWidth = ShownWrapWidth(settings.wrapColumn);
    out.removeBlankLines = (settings.optionsWord & common::kOptionRemoveBlankLines) != 0;
    out.dataFolder = dataFolder;
    out.secrets = secrets;
    return out;
}

PlainBody EncodePlainBody(std::string_view utf8, int replyKind, const OutgoingMailSettings& settings) {
    PlainBody body;
    body.hasNonAscii = common::HasNonAscii(utf8);
    const bool unwrapped = replyKind == kUnwrappedBodyKind;
    const bool removeBlankLines = !unwrapped && settings.removeBlankLines;
    const bool wrap = !unwrapped && settings.autoWrap;
    // CR-LF throughout: the form mail text travels in, and the one the blank-line removal looks for.
    std::string text = parser::NormalizeLineEnds(std::string(utf8));
    bool lossless = true;
    std::string cp932 = common::Utf8ToCp932ForJis(text, &lossless);
    if (lossless) {
        cp932 = common::HalfWidthKanaToFullWidth(cp932);
        if (removeBlankLines)
            cp932 = common::RemoveBlankLines(cp932).text;
        body.text = common::EncodeBodyToJis(cp932, wrap, settings.wrapWidth, true);
        // A 7bit line may not pass 998 octets; such a body goes in base64 instead.
        if (!HasOverlongLine(body.text))
            return body;
        body.text.clear();
    }
    if (removeBlankLines)
        text = common::RemoveBlankLines(text).text;
    if (wrap)
        text = WrapUtf8(text, settings.wrapWidth);
    body.utf8 = true;
    body.text.clear();
    common::AppendBase64Lines(body.text, text, kBase64LineLength);
    return body;
}

OutgoingMail BuildOutgoingMail(const common::SendItemRecord& record, const OutgoingMailSettings& settings) {
    OutgoingMail mail;
    mail.bodyHasNonAscii = common::HasNonAscii(record.body);
    const bool redirect = !record.forward.empty();
    const bool html = !redirect && !record.mimeBody.empty();
    const std::vector<std::string> attachments =
        redirect ? std::vector<std::string>() : AttachmentPaths(record.attachments, settings.dataFolder);

    if (redirect)
        return BuildRedirect(record, settings);

    if (html) {
        // The body and its MIME header lines were made before: they go as they are.
        auto message = std::make_unique<mime::CMailMessage>();
        message->m_body = record.mimeBody;
        mail.bodyHasNonAscii = common::HasNonAscii(message->m_body);
        message->m_mimeLines = true;
        message->m_customMimeHeader = true;
        FillHeader(*message, record);
        // The kept MIME lines end the header, so the reply references go before them.
        std::string references;
        if (!message->m_inReplyTo.empty())
            references += "In-Reply-To: " + message->m_inReplyTo + "\r\n";
        if (!message->m_references.empty())
            references += "References: " + message->m_references + "\r\n";
        message->m_inReplyTo.clear();
        message->m_references.clear();
        message->m_customMimeHeaderText = references + record.saveHeader;
        mail.message = std::move(message);
        return mail;
    }

    PlainBody body = EncodePlainBody(record.body, record.replyKind, settings);
    if (attachments.empty()) {
        auto message = std::make_unique<mime::CMailMessage>();
        message->m_mimeLines = true;
        message->m_bodyCharset = body.utf8 ? "UTF-8" : "ISO-2022-JP";
        message->m_body = std::move(body.text);
        FillHeader(*message, record);
        mail.message = std::move(message);
        return mail;
    }

    auto message = std::make_unique<mime::CMIMEMessage>();
    message->m_bodyCharset = body.utf8 ? "UTF-8" : "ISO-2022-JP";
    message->m_textHasNonAscii = mail.bodyHasNonAscii;
    message->m_body = std::move(body.text);
    // A file that cannot be read now makes FormatMessage fail, so the mail never leaves without it.
    for (const std::string& path : attachments)
        message->AddMIMEPart(path, mime::kFilePart, "", 4, 1);
    FillHeader(*message, record);
    mail.message = std::move(message);
    return mail;
}

} // namespace compose
