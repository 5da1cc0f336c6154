/*
 * Splits a mailto link into recipients, cc, subject and body. The scheme is stripped in any case;
 * the part before '?' becomes `to`, and the rest is read as '&'-separated key=value pairs. Header
 * values pass through HeaderValue, which percent-decodes them and drops CR, LF and NUL; the body
 * keeps its line breaks.
 */
#include "compose/MailtoLink.h"

#include "common/PercentEscapes.h"
#include "common/TextUtil.h"

namespace compose {

namespace {

constexpr std::string_view kScheme = "mailto:";

std::string WithoutChars(std::string text, std::string_view drop) {
    std::erase_if(text, [drop](char c) { return drop.find(c) != std::string_view::npos; });
    return text;
}

std::string HeaderValue(std::string_view raw) {
    using namespace std::string_view_literals;
    // The sv literal keeps the NUL as the third character; a plain string literal would end before
    // it.
    return WithoutChars(common::DecodePercentEscapes(raw), "\r\n\0"sv);
}

} // namespace

MailtoFields ParseMailto(std::string_view link) {
    using namespace std::string_view_literals;
    if (IsMailtoLink(link))
        link.remove_prefix(kScheme.size());
    MailtoFields fields;
    const size_t question = link.find('?');
    // With no '?', substr(0, npos) takes the whole remaining link.
    fields.to = HeaderValue(link.substr(0, question));
    if (question == std::string_view::npos)
        return fields;
    std::string_view query = link.substr(question + 1);
    bool haveSubject = false, haveBody = false;
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        // The query is advanced before the pair is examined, so `continue` skips a pair cleanly:
        // "cc=a&&x&subject=s" skips the empty pair and "x".
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        const size_t equals = pair.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = pair.substr(0, equals);
        const std::string_view value = pair.substr(equals + 1);
        // Keys are compared case-insensitively and are not percent-decoded; unknown keys fall
        // through and are ignored.
        if (common::EqualsNoCase(key, "cc")) {
            const std::string cc = HeaderValue(value);
            // Empty cc values add no stray comma: "cc=a&cc=&cc=b" gives "a,b".
            if (!cc.empty())
                fields.cc += (fields.cc.empty() ? "" : ",") + cc;
        } else if (common::EqualsNoCase(key, "subject") && !haveSubject) {
            fields.subject = HeaderValue(value);
            haveSubject = true;
        } else if (common::EqualsNoCase(key, "body") && !haveBody) {
            fields.body = WithoutChars(common::DecodePercentEscapes(value), "\0"sv);
            haveBody = true;
        }
    }
    return fields;
}

bool IsMailtoLink(std::string_view text) {
    return common::StartsWithNoCase(text, kScheme);
}

} // namespace compose
