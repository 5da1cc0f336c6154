#include "compose/HtmlSanitize.h"

#include <array>

#include "common/TextUtil.h"
#include "compose/HtmlTags.h"

namespace compose {

namespace {

// Elements removed with all they hold. The first group holds raw text up to its end tag.
constexpr std::array<std::string_view, 6> kRawRemoved{"script",  "iframe",   "noscript",
                                                      "noembed", "noframes", "xmp"};
constexpr std::array<std::string_view, 2> kNestedRemoved{"object", "applet"};
// Elements that hold text only: kept, with "<" made harmless inside.
constexpr std::array<std::string_view, 3> kTextElements{"style", "title", "textarea"};

template <std::size_t N> bool IsOneOf(std::string_view name, const std::array<std::string_view, N>& names) {
    for (std::string_view candidate : names)
        if (html::NameIs(name, candidate))
            return true;
    return false;
}

// A javascript: or vbscript: URL as the browser reads it: references decoded, blanks and control
// characters anywhere ignored, any case.
bool IsScriptUrl(std::string_view rawValue) {
    std::string compact;
    for (char c : html::DecodeReferences(rawValue)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > 0x20 && byte != 0x7F)
            compact += common::LowerAsciiChar(c);
        if (compact.size() >= 11)
            break;
    }
    return compact.starts_with("javascript:") || compact.starts_with("vbscript:");
}

bool IsUnsafeAttribute(const html::Attribute& attribute) {
    const std::string name = common::LowerCaseDbcs(attribute.name);
    return name.starts_with("on") || (attribute.hasValue && IsScriptUrl(attribute.rawValue));
}

// The position after the end tag of the element `lowerName` whose content starts at `pos`; with
// `nested`, inner elements of the same name are counted. The end of the text when it never ends.
std::size_t ElementEnd(std::string_view page, std::size_t pos, std::string_view lowerName, bool nested) {
    int depth = 1;
    while (pos < page.size()) {
        const std::size_t close = html::FindEndTag(page, pos, lowerName);
        if (close == std::string_view::npos)
            return page.size();
        if (nested) {
            // Count the start tags of the same name before this end tag.
            for (std::size_t open = page.find('<', pos); open < close; open = page.find('<', open + 1)) {
                html::Tag inner;
                if (html::MarkupAt(page, open) == html::Markup::StartTag &&
                    html::ReadTag(page, open, inner) && html::NameIs(inner.name, lowerName))
                    ++depth;
            }
        }
        html::Tag endTag;
        if (!html::ReadTag(page, close, endTag))
            return page.size();
        pos = endTag.end;
        if (--depth == 0)
            return pos;
    }
    return page.size();
}

void AppendTag(std::string& out, std::string_view page, const html::Tag& tag) {
    bool unsafe = false;
    for (const html::Attribute& attribute : tag.attributes)
        unsafe = unsafe || IsUnsafeAttribute(attribute);
    if (!unsafe) {
        out.append(page.substr(tag.begin, tag.end - tag.begin));
        return;
    }
    out += '<';
    out.append(tag.name);
    for (const html::Attribute& attribute : tag.attributes) {
        if (IsUnsafeAttribute(attribute))
            continue;
        out += ' ';
        out.append(page.substr(attribute.begin, attribute.end - attribute.begin));
    }
    if (tag.end >= 2 && page[tag.end - 2] == '/')
        out += " /";
    out += '>';
}

// The text of <style>, <title> or <textarea>: "<" escaped where references count, dropped in CSS.
void AppendElementText(std::string& out, std::string_view text, bool css) {
    for (char c : text) {
        if (c != '<')
            out += c;
        else if (!css)
            out += "&lt;";
    }
}

} // namespace

std::string SanitizeHtmlForEditing(std::string_view page) {
    std::string out;
    out.reserve(page.size());
    std::size_t i = 0;
    while (i < page.size()) {
        const std::size_t open = page.find('<', i);
        if (open == std::string_view::npos) {
            out.append(page.substr(i));
            break;
        }
        out.append(page.substr(i, open - i));
        i = open;
        const html::Markup markup = html::MarkupAt(page, i);
        if (markup == html::Markup::Text) {
            out += '<';
            ++i;
            continue;
        }
        if (markup == html::Markup::Comment) {
            i = html::CommentEnd(page, i);
            continue;
        }
        if (markup == html::Markup::Bogus) {
            const std::size_t end = html::BogusEnd(page, i);
            if (html::NameIs(page.substr(i, 9), "<!doctype"))
                out.append(page.substr(i, end - i));
            i = end;
            continue;
        }
        html::Tag tag;
        if (!html::ReadTag(page, i, tag))
            break; // the browser drops a tag the text ends in
        i = tag.end;
        const std::string name = common::LowerCaseDbcs(tag.name);
        if (IsOneOf(name, kRawRemoved) || IsOneOf(name, kNestedRemoved) || name == "embed" ||
            name == "param") {
            if (!tag.closing && IsOneOf(name, kRawRemoved))
                i = ElementEnd(page, i, name, false);
            else if (!tag.closing && IsOneOf(name, kNestedRemoved))
                i = ElementEnd(page, i, name, true);
            continue;
        }
        if (name == "plaintext")
            break; // everything after it would be text; nothing of it is kept
        if (tag.closing) {
            out += "</";
            out.append(tag.name);
            out += '>';
            continue;
        }
        AppendTag(out, page, tag);
        if (IsOneOf(name, kTextElements)) {
            std::size_t close = html::FindEndTag(page, i, name);
            if (close == std::string_view::npos)
                close = page.size();
            AppendElementText(out, page.substr(i, close - i), name == "style");
            i = close;
        }
    }
    return out;
}

} // namespace compose
