/*
 * Finds and rewrites the image references of an HTML body by walking its tags with
 * ForEachImageTag, which skips comments, bogus markup and the content of raw text elements.
 * FindNextImageReference stops at the first non-empty reference. RewriteImageSources copies the
 * page piece by piece between the attribute spans it replaces, keeping `copied` as the end of what
 * is already written.
 */
#include "compose/HtmlImages.h"

#include "common/HtmlEscape.h"
#include "common/PercentEscapes.h"
#include "common/TextUtil.h"
#include "compose/HtmlTags.h"
#include "compose/HtmlText.h"

namespace compose {

namespace {

bool IsSchemeChar(char c, bool first) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return first ? letter : letter || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The scheme of a URL in lower case, or empty; a one-letter scheme is a drive letter, not a scheme.
std::string SchemeOf(std::string_view value) {
    const std::size_t colon = value.find(':');
    if (colon == std::string_view::npos || colon < 2)
        return {};
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) {
        if (!IsSchemeChar(value[i], i == 0))
            return {};
        scheme += common::LowerAsciiChar(value[i]);
    }
    return scheme;
}

// The attribute of an image tag that holds its reference: src of <img>, background of <body>.
const html::Attribute* ImageAttribute(const html::Tag& tag) {
    if (tag.closing)
        return nullptr;
    if (html::NameIs(tag.name, "img"))
        return html::FindAttribute(tag, "src");
    if (html::NameIs(tag.name, "body"))
        return html::FindAttribute(tag, "background");
    return nullptr;
}

// Calls `visit(tag, attribute)` for each image tag from `pos`, in order, until it returns false.
template <typename Visit> void ForEachImageTag(std::string_view page, std::size_t pos, Visit&& visit) {
    for (std::size_t i = page.find('<', pos); i != std::string_view::npos; i = page.find('<', i)) {
        const html::Markup markup = html::MarkupAt(page, i);
        if (markup == html::Markup::Comment) {
            i = html::CommentEnd(page, i);
            continue;
        }
        if (markup == html::Markup::Bogus) {
            i = html::BogusEnd(page, i);
            continue;
        }
        html::Tag tag;
        // Text that is not a readable tag is passed over one character at a time.
        if (markup == html::Markup::Text || !html::ReadTag(page, i, tag)) {
            ++i;
            continue;
        }
        i = tag.end;
        // Raw text elements hold no tags.
        if (!tag.closing && (html::NameIs(tag.name, "script") || html::NameIs(tag.name, "style") ||
                             html::NameIs(tag.name, "textarea") || html::NameIs(tag.name, "title"))) {
            const std::size_t close = html::FindEndTag(page, i, common::LowerCaseDbcs(tag.name));
            // Without an end tag the rest of the page is that element's content, so the walk ends.
            if (close == std::string_view::npos)
                return;
            i = close;
            continue;
        }
        if (const html::Attribute* attribute = ImageAttribute(tag))
            if (!visit(tag, *attribute))
                return;
    }
}

} // namespace

bool IsLocalReference(std::string_view path) {
    if (path.empty())
        return false;
    const std::string scheme = SchemeOf(path);
    return scheme.empty() || scheme == "file";
}

std::string PathOfFileUrl(std::string_view url) {
    if (SchemeOf(url) != "file")
        return std::string(url);
    // SchemeOf has matched "file" before the colon, so the first five characters are "file:".
    std::string_view rest = url.substr(5);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        // "file://host/path": only the local host names this machine.
        const std::size_t slash = rest.find('/');
        rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash);
    }
    return common::DecodePercentEscapes(rest);
}

ImageReference FindNextImageReference(std::string_view page, std::size_t pos) {
    ImageReference found;
    found.next = page.size();
    ForEachImageTag(page, pos, [&](const html::Tag& tag, const html::Attribute& attribute) {
        std::string value = PathOfFileUrl(html::DecodeReferences(attribute.rawValue));
        // An empty reference does not count; the search goes on with the next image tag.
        if (value.empty())
            return true;
        found.path = std::move(value);
        found.next = tag.end;
        return false;
    });
    return found;
}

std::string FindImageContentId(std::string_view path, const ImageList& list) {
    for (const ImageFile& image : list)
        if (image.path == path)
            return image.contentId;
    return {};
}

std::string RewriteImageSources(std::string_view page, const std::filesystem::path& folder, ImageRewrite mode,
                                const ImageList& list) {
    std::string out;
    out.reserve(page.size());
    std::size_t copied = 0;
    ForEachImageTag(page, 0, [&](const html::Tag&, const html::Attribute& attribute) {
        const std::string decoded = html::DecodeReferences(attribute.rawValue);
        if (!IsLocalReference(decoded))
            return true;
        const bool wasUrl = !SchemeOf(decoded).empty();
        const std::string id = FindImageContentId(PathOfFileUrl(decoded), list);
        // In Store mode an unlisted local image is left as written; in Send mode it falls through
        // and its attribute span is dropped.
        if (id.empty() && mode == ImageRewrite::Store)
            return true;
        out.append(page.substr(copied, attribute.begin - copied));
        copied = attribute.end;
        if (id.empty())
            return true; // a local file that is not sent: its reference goes
        std::string value;
        if (mode == ImageRewrite::Send) {
            value = "cid:" + id;
        } else {
            const std::string stored = folder.empty() ? id : (folder / id).generic_string();
            value = wasUrl && !folder.empty() ? FileUrlOfPath(stored) : stored;
        }
        out.append(attribute.name);
        out += "=\"";
        // Inside double quotes only the quote and "&" are markup; the value is a path or a content id.
        for (char c : value)
            if (c == '"' || c == '&')
                out += common::HtmlReference(c);
            else
                out += c;
        out += '"';
        return true;
    });
    // The text after the last rewritten attribute, or the whole page when nothing was rewritten.
    out.append(page.substr(copied));
    return out;
}

} // namespace compose
