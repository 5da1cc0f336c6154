#include "compose/MailtoLink.h"

#include <strings.h>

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
    return WithoutChars(PercentDecode(raw), "\r\n\0"sv);
}

bool KeyIs(std::string_view key, const char* name) {
    const std::string_view wanted(name);
    return key.size() == wanted.size() && strncasecmp(key.data(), name, wanted.size()) == 0;
}

} // namespace

std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = common::HexDigitValue(text[i + 1]);
            const int low = common::HexDigitValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

MailtoFields ParseMailto(std::string_view link) {
    using namespace std::string_view_literals;
    if (link.size() >= kScheme.size() && strncasecmp(link.data(), kScheme.data(), kScheme.size()) == 0)
        link.remove_prefix(kScheme.size());
    MailtoFields fields;
    const size_t question = link.find('?');
    fields.to = HeaderValue(link.substr(0, question));
    if (question == std::string_view::npos)
        return fields;
    std::string_view query = link.substr(question + 1);
    bool haveSubject = false, haveBody = false;
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        const size_t equals = pair.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = pair.substr(0, equals);
        const std::string_view value = pair.substr(equals + 1);
        if (KeyIs(key, "cc")) {
            const std::string cc = HeaderValue(value);
            if (!cc.empty())
                fields.cc += (fields.cc.empty() ? "" : ",") + cc;
        } else if (KeyIs(key, "subject") && !haveSubject) {
            fields.subject = HeaderValue(value);
            haveSubject = true;
        } else if (KeyIs(key, "body") && !haveBody) {
            fields.body = WithoutChars(PercentDecode(value), "\0"sv);
            haveBody = true;
        }
    }
    return fields;
}

} // namespace compose
