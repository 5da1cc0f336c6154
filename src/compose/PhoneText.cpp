#include "compose/PhoneText.h"

#include "common/AddressSplit.h"
#include "common/TextUtil.h"
#include "compose/OutgoingMail.h"
#include "parser/BodyText.h"

namespace compose {

std::string MakePhoneText(std::string_view utf8Body, bool autoWrap, int wrapWidth, bool removeBlankLines) {
    std::string text = parser::NormalizeLineEnds(std::string(utf8Body));
    // Collapsed before wrapping, as the mail is sent: collapsing after would join the wrapped lines.
    if (removeBlankLines)
        text = common::RemoveBlankLines(text).text;
    if (autoWrap)
        text = WrapUtf8(text, wrapWidth);
    return text;
}

} // namespace compose

namespace compose {

KeitaiMail MakeKeitaiMail(const std::string& from, const std::string& subject, std::string phoneText) {
    KeitaiMail mail;
    mail.sender = from;
    std::string address;
    common::SplitNameAndAddress(from, address, mail.senderName);
    mail.subject = subject;
    mail.body = std::move(phoneText);
    return mail;
}

} // namespace compose
