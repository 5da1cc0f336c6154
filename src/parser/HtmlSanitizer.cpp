/*
 * Rebuilds the tags of an HTML body for display. RuleForElement decides whether an element goes
 * with its content, loses only its tag, or stays. WriteSafeStartTag rewrites a kept start tag
 * attribute by attribute. It drops event handlers, a fixed list of names and values starting with
 * a script scheme, points "cid:" and matched web images at the mail's files through PartFiles, and
 * keeps links only for listed schemes. Every address is judged through CanonicalUrl and UrlScheme.
 */
#include "parser/HtmlSanitizer.h"

#include <array>

#include "common/HtmlEscape.h"
#include "common/PathUtil.h"
#include "common/PercentEscapes.h"
#include "common/TextUtil.h"
#include "parser/HtmlText.h"
#include "parser/MailPage.h"

namespace parser {

namespace {

// A starts-with test for script schemes on an address already through CanonicalUrl, so "
// java\tscript:" has arrived as "javascript:". The first 16 characters cover the longest prefix,
// the 14 of "data:text/html".
bool IsScriptUrl(std::string_view canonical) {
    std::string lower = common::LowerCaseDbcs(canonical.substr(0, 16));
    return lower.rfind("javascript:", 0) == 0 || lower.rfind("vbscript:", 0) == 0 ||
           lower.rfind("livescript:", 0) == 0 || lower.rfind("mocha:", 0) == 0 ||
           lower.rfind("data:text/html", 0) == 0;
}

// Writes a raw value for double quotes. NUL becomes U+FFFD, and each other character HtmlReference
// has a reference for becomes that reference. The exception is "&", left alone so a reference like
// "&amp;" in the value is not escaped again.
std::string EscapeRawAttributeValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        if (c == '\0')
            out += "\xEF\xBF\xBD"; // as browsers read it
        else if (c != '&' && !common::HtmlReference(c).empty())
            out += common::HtmlReference(c); // the value's references stay as written
        else
            out += c;
    }
    return out;
}

void AppendAttribute(std::string& out, std::string_view name, std::string_view escapedValue) {
    out += ' ';
    out += name;
    out += "=\"";
    out += escapedValue;
    out += '"';
}

// The "file:" link of an HTML body points at the file of that name in the attachment folder.
std::string AttachmentLinkFor(const common::CParsedMail& mail, std::string_view url) {
    // With no folder there is no link, and the caller then writes no href.
    if (mail.attachmentFolder.empty())
        return {};
    size_t cut = url.find_last_of("/\\");
    std::string name =
        common::DecodePercentEscapes(cut == std::string_view::npos ? url.substr(5) : url.substr(cut + 1));
    if (name.empty() || name == "." || name == "..")
        return {};
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return {};
    }
    return MakeFileUrl(mail.attachmentFolder + "/" + name);
}

// The escaped value of "src", or nothing to drop the attribute.
std::optional<std::string> SourceValue(const HtmlAttribute& attribute, const PartFiles& files,
                                       bool matchWebImages) {
    // Three sources are resolved: "cid:" by its decoded content id; http and https only with
    // matchWebImages and a file matching the address; and "data:image/" as it is. Any other
    // scheme, a relative address included, gives nothing.
    std::string url = CanonicalUrl(attribute.value);
    std::string scheme = UrlScheme(url);
    if (scheme == "cid") {
        std::string file = files.ByContentId(common::DecodePercentEscapes(url.substr(4)));
        // An unknown content id stays as it came; nothing resolves it.
        return common::EscapeHtmlText(file.empty() ? url : MakeFileUrl(file));
    }
    if (scheme == "http" || scheme == "https") {
        std::string file = matchWebImages ? files.ByWebImage(url) : std::string();
        if (!file.empty())
            return common::EscapeHtmlText(MakeFileUrl(file));
        return std::nullopt;
    }
    if (common::StartsWithNoCase(url, "data:image/"))
        return common::EscapeHtmlText(url);
    return std::nullopt;
}

} // namespace

ElementRule RuleForElement(std::string_view name) {
    if (common::IsOneOf(name,
                        {"script", "style", "title", "iframe", "noembed", "noframes", "template", "xml"}))
        return ElementRule::DropWithContent;
    if (common::IsOneOf(name, {"meta",    "link",        "base",          "object",           "embed",
                               "applet",  "param",       "frame",         "frameset",         "form",
                               "portal",  "fencedframe", "bgsound",       "keygen",           "isindex",
                               "animate", "set",         "animatemotion", "animatetransform", "animatecolor",
                               "handler", "listener"}))
        return ElementRule::DropTag;
    return ElementRule::Keep;
}

// Only ASCII letters, digits, ":", "_", "." and "-" pass; an attribute whose name holds anything
// else, such as a quote or a slash, is dropped by WriteSafeStartTag.
bool IsPlainMarkupName(std::string_view name) {
    if (name.empty())
        return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' ||
                  c == '_' || c == '.' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

// Entities are decoded, NUL becomes U+FFFD, and tabs and line ends are removed wherever they are.
// Bytes up to 0x20 are then trimmed from both ends, so " java\nscript:x " gives "javascript:x";
// bytes above 0x7F are never trimmed.
std::string CanonicalUrl(std::string_view rawValue) {
    std::string decoded = DecodeHtmlEntities(rawValue, true);
    std::string out;
    out.reserve(decoded.size());
    for (char c : decoded) {
        if (c == '\0')
            out += "\xEF\xBF\xBD"; // as browsers read it
        else if (c != '\t' && c != '\n' && c != '\r')
            out += c;
    }
    auto isTrimmed = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    size_t begin = 0;
    while (begin < out.size() && isTrimmed(out[begin]))
        ++begin;
    size_t end = out.size();
    while (end > begin && isTrimmed(out[end - 1]))
        --end;
    return out.substr(begin, end - begin);
}

std::string UrlScheme(std::string_view url) {
    size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return {};
    char first = url[0];
    if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z')))
        return {};
    for (size_t i = 1; i < colon; ++i) {
        char c = url[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
                  c == '-' || c == '.';
        if (!ok)
            return {};
    }
    return common::LowerCaseDbcs(url.substr(0, colon));
}

std::optional<std::string> SanitizeStyleValue(std::string_view decodedValue, const PartFiles& files) {
    std::string lower = common::LowerCaseDbcs(decodedValue);
    static constexpr std::array<std::string_view, 12> kRefused = {
        "\\",       "expression", "@import", "behavior", "binding",  "javascript",
        "vbscript", "image-set",  "src(",    "image(",   "element(", "cross-fade"};
    // Any listed word in the lower-cased value refuses the whole value, and the caller drops the
    // style attribute. A backslash is refused because a CSS escape could spell the other words in
    // a form this search would miss.
    for (std::string_view refused : kRefused) {
        if (lower.find(refused) != std::string::npos)
            return std::nullopt;
    }
    std::string out;
    size_t pos = 0;
    // Each "url(" up to the next ")" becomes "none" unless it names a found "cid:" file or a
    // "data:image/" address. So "background:url('cid:a')" gives url("...") of the found file, and
    // otherwise "background:none". A missing ")" refuses the whole value.
    for (;;) {
        size_t at = lower.find("url(", pos);
        if (at == std::string::npos) {
            out.append(decodedValue.substr(pos));
            break;
        }
        out.append(decodedValue.substr(pos, at - pos));
        size_t close = lower.find(')', at + 4);
        if (close == std::string::npos)
            return std::nullopt;
        std::string argument = CanonicalUrl(decodedValue.substr(at + 4, close - at - 4));
        // A quoted argument loses one pair of matching quotes and is canonicalised again for
        // blanks inside them; a quote or parenthesis still left refuses the value.
        if (argument.size() >= 2 && (argument.front() == '"' || argument.front() == '\'') &&
            argument.back() == argument.front())
            argument = CanonicalUrl(argument.substr(1, argument.size() - 2));
        if (argument.find_first_of("\"'()") != std::string::npos)
            return std::nullopt;
        std::string replacement = "none";
        if (UrlScheme(argument) == "cid") {
            std::string file = files.ByContentId(common::DecodePercentEscapes(argument.substr(4)));
            if (!file.empty())
                replacement = "url(\"" + MakeFileUrl(file) + "\")";
        } else if (common::StartsWithNoCase(argument, "data:image/")) {
            replacement = "url(\"" + argument + "\")";
        }
        out += replacement;
        pos = close + 1;
    }
    return out;
}

std::string WriteSafeStartTag(const HtmlToken& tag, const PartFiles& files) {
    std::string out = "<";
    out += tag.name;
    const bool isLink = tag.lowerName == "a" || tag.lowerName == "area";
    for (const HtmlAttribute& attribute : tag.attributes) {
        const std::string& name = attribute.lowerName;
        if (!IsPlainMarkupName(attribute.name) || name.rfind("on", 0) == 0)
            continue;
        if (common::IsOneOf(name,
                            {"srcset",     "lowsrc",        "dynsrc",   "poster",     "data", "codebase",
                             "classid",    "archive",       "manifest", "icon",       "ping", "longdesc",
                             "formaction", "action",        "profile",  "srcdoc",     "cite", "datasrc",
                             "http-equiv", "attributename", "xml:base", "imagesrcset"}))
            continue;
        if (!attribute.hasValue) {
            // A bare address attribute says nothing; it goes.
            if (common::IsOneOf(name, {"src", "background", "href", "xlink:href", "usemap"}))
                continue;
            out += ' ';
            out += attribute.name;
            continue;
        }
        if (name == "src") {
            std::optional<std::string> value = SourceValue(attribute, files, true);
            // An image keeps a src in every case: an unresolved source becomes kInertImageSource
            // instead of being removed. A background without a resolved value is dropped.
            AppendAttribute(out, attribute.name, value ? *value : std::string(kInertImageSource));
            continue;
        }
        if (name == "background") {
            if (std::optional<std::string> value = SourceValue(attribute, files, false))
                AppendAttribute(out, attribute.name, *value);
            continue;
        }
        if (name == "href" || name == "xlink:href") {
            std::string url = CanonicalUrl(attribute.value);
            // A fragment reference is kept on any element. Other addresses are kept only on a and
            // area, and there only as an attachment "file:" link or one of the listed schemes.
            if (!url.empty() && url.front() == '#') {
                AppendAttribute(out, attribute.name, common::EscapeHtmlText(url));
                continue;
            }
            if (!isLink)
                continue;
            std::string scheme = UrlScheme(url);
            if (scheme == "file") {
                std::string link = AttachmentLinkFor(files.mail(), url);
                if (!link.empty())
                    AppendAttribute(out, attribute.name, link);
            } else if (common::IsOneOf(scheme, {"http", "https", "ftp", "mailto", "news", "nntp"})) {
                AppendAttribute(out, attribute.name, common::EscapeHtmlText(url));
            }
            continue;
        }
        if (name == "usemap") {
            std::string url = CanonicalUrl(attribute.value);
            if (!url.empty() && url.front() == '#')
                AppendAttribute(out, attribute.name, common::EscapeHtmlText(url));
            continue;
        }
        // Every other attribute, style included, is dropped when its canonical value starts with a
        // script scheme, such as value=" javascript:x".
        if (IsScriptUrl(CanonicalUrl(attribute.value)))
            continue;
        if (name == "style") {
            std::string decoded = DecodeHtmlEntities(attribute.value, true);
            if (std::optional<std::string> style = SanitizeStyleValue(decoded, files))
                AppendAttribute(out, attribute.name, common::EscapeHtmlText(*style));
            continue;
        }
        // Other values keep their character references as written; only what could end the
        // quoted value or look like markup is escaped.
        AppendAttribute(out, attribute.name, EscapeRawAttributeValue(attribute.value));
    }
    if (tag.selfClosing)
        out += " /";
    out += '>';
    return out;
}

// End tags are written with the name alone; nothing else from the token is kept.
std::string WriteEndTag(const HtmlToken& tag) {
    return "</" + tag.name + ">";
}

} // namespace parser
