// The check for links whose visible text shows another web host than the one they lead to.

#include "parser/MailPage.h"

#include <algorithm>

#include "common/PercentEscapes.h"
#include "common/TextUtil.h"
#include "parser/HtmlSanitizer.h"
#include "parser/HtmlText.h"
#include "parser/HtmlTokens.h"

namespace parser {

namespace {

// Link texts longer than this are not read further; an address shows near the start.
constexpr size_t kLinkTextLimit = 4096;

// Bytes of an address's authority (user name, host, port); punctuation that ends a sentence
// around an address is not among them.
bool IsHostByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_' || c == ':' || c == '[' || c == ']' || c == '@' || c == '%' || c == '~' ||
           c == '+' || c == '=' || c == '$' || c == '&' || c == '*';
}

// The host of an "http://" or "https://" address at the start of `url`, in lower case, without
// user name, port and trailing dot; empty when the text does not begin with such an address.
std::string WebHostOf(std::string_view url) {
    size_t skip = common::MatchPrefixNoCase(url, "http://");
    if (!skip)
        skip = common::MatchPrefixNoCase(url, "https://");
    if (!skip)
        return {};
    size_t end = skip;
    while (end < url.size() && IsHostByte(url[end]))
        ++end;
    std::string_view authority = url.substr(skip, end - skip);
    size_t at = authority.rfind('@');
    if (at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    std::string host = common::DecodePercentEscapes(authority);
    // The port goes; an IPv6 literal keeps its colons inside the brackets.
    size_t colon = host.rfind(':');
    size_t bracket = host.rfind(']');
    if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket))
        host.erase(colon);
    // Punctuation that ends a sentence is not part of a shown host.
    while (!host.empty() &&
           !((host.back() >= 'a' && host.back() <= 'z') || (host.back() >= 'A' && host.back() <= 'Z') ||
             (host.back() >= '0' && host.back() <= '9') || host.back() == ']'))
        host.pop_back();
    return common::LowerCaseDbcs(host);
}

// The first web address in a text, from its scheme on; empty when none.
std::string_view FirstWebAddress(std::string_view text) {
    std::string lower = common::LowerCaseDbcs(text);
    size_t plain = lower.find("http://");
    size_t secure = lower.find("https://");
    size_t at = std::min(plain, secure);
    return at == std::string::npos ? std::string_view() : text.substr(at);
}

} // namespace

bool HasLinkMismatch(std::string_view page) {
    size_t pos = 0;
    HtmlToken token;
    HtmlToken inner;
    while (ReadHtmlToken(page, pos, token)) {
        if (token.kind != HtmlTokenKind::StartTag || token.lowerName != "a")
            continue;
        const HtmlAttribute* href = token.Find("href");
        if (!href)
            continue;
        std::string targetHost = WebHostOf(CanonicalUrl(href->value));
        if (targetHost.empty())
            continue;
        // The visible text up to the link's end, tags left out.
        std::string text;
        size_t innerPos = pos;
        while (text.size() < kLinkTextLimit && ReadHtmlToken(page, innerPos, inner)) {
            if ((inner.kind == HtmlTokenKind::EndTag || inner.kind == HtmlTokenKind::StartTag) &&
                inner.lowerName == "a")
                break;
            if (inner.kind == HtmlTokenKind::Text)
                text += inner.raw;
        }
        std::string shown = DecodeHtmlEntities(text, false);
        std::string shownHost = WebHostOf(FirstWebAddress(shown));
        if (!shownHost.empty() && shownHost != targetHost)
            return true;
    }
    return false;
}

} // namespace parser
