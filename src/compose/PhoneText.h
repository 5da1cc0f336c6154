#pragma once
// The body as the phone-screen preview shows it: wrapped as it would be sent (when the window
// wraps), with doubled line breaks collapsed (when the window sends without blank lines), but not
// converted to any mail character set.

#include <string>
#include <string_view>

namespace compose {

std::string MakePhoneText(std::string_view utf8Body, bool autoWrap, int wrapWidth, bool removeBlankLines);

} // namespace compose

namespace compose {

// What the phone-screen preview shows.
struct KeitaiMail {
    std::string sender;     // the whole From field
    std::string senderName; // its display name; may be empty
    std::string subject;
    std::string body; // the phone text
};

// The preview record of a From field, a subject and the phone text.
KeitaiMail MakeKeitaiMail(const std::string& from, const std::string& subject, std::string phoneText);

} // namespace compose
