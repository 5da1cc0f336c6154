#pragma once
// Builds the outgoing message of one send item: header values encoded, the body prepared and the
// right message class chosen (a plain CMailMessage, a CMIMEMessage with file parts, a
// CMailMessage carrying the kept MIME header lines of HTML mail, or a RedirectMessage). No window is
// involved: the compose window, the sender of held mail, the export of stored items and velm-tool call it.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "common/AppSettings.h"
#include "common/MailRecords.h"
#include "mime/CMailMessage.h"

namespace common {
class SecretBox;
}

namespace compose {

// The send item kind whose body goes without wrapping and without blank-line removal.
inline constexpr int kUnwrappedBodyKind = 13;

// The settings the building follows.
struct OutgoingMailSettings {
    bool autoWrap = false;         // wrap body lines at wrapWidth
    int wrapWidth = 72;            // in Shift-JIS bytes
    bool removeBlankLines = false; // collapse doubled line breaks before wrapping
    // Stored paths ("X:\...") map onto the drive of this folder; sealed redirect copies open with
    // `secrets` (none: a sealed copy cannot be sent).
    std::filesystem::path dataFolder;
    const common::SecretBox* secrets = nullptr;
};

// The settings of a run's AppSettings.
OutgoingMailSettings MakeOutgoingMailSettings(const common::AppSettings& settings,
                                              const std::filesystem::path& dataFolder,
                                              const common::SecretBox* secrets);

// A plain-text body ready for the message.
struct PlainBody {
    std::string text;         // ISO-2022-JP lines, or UTF-8 in base64 lines of 76 characters
    bool utf8 = false;        // ISO-2022-JP could not carry every character
    bool hasNonAscii = false; // the text as written held a non-ASCII character
};

// The body of a plain mail from UTF-8 text. ISO-2022-JP: half-width katakana widened, doubled
// line breaks collapsed when asked, wrapped when asked (kind 13: neither), each line converted.
// When ISO-2022-JP cannot carry every character, or a line would pass the 998 octets a mail line
// may hold, the text goes as UTF-8 instead (collapsed and
// wrapped the same way, half-width katakana kept), base64-encoded, so nothing is lost.
PlainBody EncodePlainBody(std::string_view utf8, int replyKind, const OutgoingMailSettings& settings);

// Wraps UTF-8 text (CR-LF line ends) as the Shift-JIS body is wrapped: tabs expanded, a break
// before a character that would take the line past `width` Shift-JIS bytes, never before a line's
// first character.
std::string WrapUtf8(std::string_view utf8, int width);

// The built message, or why none could be built.
struct OutgoingMail {
    std::unique_ptr<mime::CMailMessage> message; // null on failure
    bool bodyHasNonAscii = false;                // for the text part's content type
    std::string errorText;                       // empty on success
};

// The message of one send item (steps of a send before the SMTP session). The record's export
// path, when set, becomes the message's output file. A record with a redirected copy ("Forward")
// sends that copy unchanged behind a Resent block: Resent-From is the record's `fromHeader` (the
// account's "name <address>") or else its `mailFrom`, the envelope sender is `mailFrom` (required),
// Resent-To and Resent-Cc are the record's To and Cc.
OutgoingMail BuildOutgoingMail(const common::SendItemRecord& record, const OutgoingMailSettings& settings);

} // namespace compose
