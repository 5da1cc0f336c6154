/*
 * Handles the local images of an HTML body stored with a send item. FindImageValues locates each
 * img src and body background value. CollectInlineImages turns the local ones into a deduplicated
 * list whose names are distinct in the item folder. PointImagesAtStoredNames rewrites the body to
 * use those names, and CopyInlineImages copies the files there. Both rewriting steps rescan the
 * body and match references by their text, so they must be given the same HTML and the same list.
 */
#include "store/SendItemInlineImages.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "common/PathUtil.h"
#include "common/PercentEscapes.h"
#include "common/TextUtil.h"

namespace store {
namespace fs = std::filesystem;

namespace {

// Where one image attribute's value lies in the body.
struct ValueSpan {
    // Byte offsets into the body with end exclusive; for quoted values the quotes lie outside the
    // span.
    std::size_t begin = 0;
    std::size_t end = 0;
};

// The value of attribute `name` inside the tag html[begin, end); none: begin == end == npos.
ValueSpan FindAttribute(std::string_view html, std::size_t begin, std::size_t end, std::string_view name) {
    // The scan starts at begin, one past '<', so html[pos - 1] is in range. Requiring whitespace
    // before the name keeps the tag name, or a name such as "data-src", from matching. The loop
    // also needs at least one byte after the name.
    for (std::size_t pos = begin; pos + name.size() < end; ++pos) {
        const unsigned char before = static_cast<unsigned char>(html[pos - 1]);
        if (!std::isspace(before) || !common::StartsWithNoCase(html, pos, name))
            continue;
        std::size_t at = pos + name.size();
        while (at < end && std::isspace(static_cast<unsigned char>(html[at])))
            ++at;
        // A name without '=' is passed over, and the scan goes on inside the tag.
        if (at >= end || html[at] != '=')
            continue;
        ++at;
        while (at < end && std::isspace(static_cast<unsigned char>(html[at])))
            ++at;
        if (at >= end)
            break;
        if (html[at] == '"' || html[at] == '\'') {
            const std::size_t close = html.find(html[at], at + 1);
            // A closing quote missing or past the tag's '>' ends the search in this tag with no
            // value.
            if (close == std::string_view::npos || close > end)
                break;
            return {at + 1, close};
        }
        std::size_t stop = at;
        // An unquoted value ends at whitespace or '>'.
        while (stop < end && !std::isspace(static_cast<unsigned char>(html[stop])) && html[stop] != '>')
            ++stop;
        return {at, stop};
    }
    return {std::string_view::npos, std::string_view::npos};
}

// Every "<img src" and "<body background" value of the body, in order.
std::vector<ValueSpan> FindImageValues(std::string_view html) {
    std::vector<ValueSpan> spans;
    for (std::size_t pos = html.find('<'); pos != std::string_view::npos; pos = html.find('<', pos + 1)) {
        // The tag name must be followed by whitespace, so "<image" or an attribute-less "<img>" is
        // not taken.
        const bool image = common::StartsWithNoCase(html, pos, "<img") && pos + 4 < html.size() &&
                           std::isspace(static_cast<unsigned char>(html[pos + 4]));
        const bool body = common::StartsWithNoCase(html, pos, "<body") && pos + 5 < html.size() &&
                          std::isspace(static_cast<unsigned char>(html[pos + 5]));
        if (!image && !body)
            continue;
        std::size_t end = html.find('>', pos);
        // An unclosed tag runs to the end of the body.
        if (end == std::string_view::npos)
            end = html.size();
        const ValueSpan span = FindAttribute(html, pos + 1, end, image ? "src" : "background");
        // Tags without the attribute and empty values are dropped.
        if (span.begin != std::string_view::npos && span.end > span.begin)
            spans.push_back(span);
    }
    return spans;
}

// The local path of a reference: "file://" removed; nothing for a web or other URL reference.
bool LocalReference(std::string_view value, std::string& path) {
    if (common::MatchPrefixNoCase(value, "file://") == 7) {
        path = std::string(value.substr(7));
        return !path.empty();
    }
    // A scheme of two or more letters (a single letter is a drive).
    std::size_t at = 0;
    while (at < value.size() && std::isalpha(static_cast<unsigned char>(value[at])))
        ++at;
    if (at >= 2 && at < value.size() && value[at] == ':')
        return false;
    path = std::string(value);
    return !path.empty();
}

bool CopyOver(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    // The error_code overload does not throw; any failure answers false.
    return fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec) && !ec;
}

} // namespace

bool HasAuthorMetaTag(std::string_view html) {
    const std::string_view mark = kAuthorMetaLine;
    // Only "</head" is compared without case; the author line must match byte for byte, its CR LF
    // included.
    for (std::size_t pos = 0; pos < html.size(); ++pos) {
        if (common::StartsWithNoCase(html, pos, "</head"))
            return false;
        if (html.substr(pos, mark.size()) == mark)
            return true;
    }
    return false;
}

std::vector<InlineImage> CollectInlineImages(std::string_view html) {
    std::vector<InlineImage> images;
    for (const ValueSpan& span : FindImageValues(html)) {
        std::string path;
        if (!LocalReference(html.substr(span.begin, span.end - span.begin), path))
            continue;
        bool listed = false, nameTaken = false;
        const std::string name = common::GetFileNameOfPath(path);
        for (const InlineImage& image : images) {
            // References are compared as exact strings, and file names are compared against
            // earlier references, not against earlier stored names.
            listed = listed || image.reference == path;
            nameTaken = nameTaken || common::GetFileNameOfPath(image.reference) == name;
        }
        if (listed)
            continue;
        // With "a/x.png" then "b/x.png", the first is stored as "x.png". The second finds the name
        // taken and gets "1x.png", 1 being the count of entries before it.
        std::string stored = nameTaken ? std::to_string(images.size()) + name : name;
        images.push_back({std::move(path), std::move(stored)});
    }
    return images;
}

std::string PointImagesAtStoredNames(std::string_view html, const std::vector<InlineImage>& images) {
    std::string out;
    std::size_t done = 0;
    for (const ValueSpan& span : FindImageValues(html)) {
        std::string path;
        if (!LocalReference(html.substr(span.begin, span.end - span.begin), path))
            continue;
        for (const InlineImage& image : images) {
            // Unlisted references, such as URLs, stay as they are in the output.
            if (image.reference != path)
                continue;
            // Only the value between the quotes is replaced; the text from the end of the previous
            // replacement up to this value is copied unchanged.
            out.append(html.substr(done, span.begin - done));
            out += image.storedName;
            done = span.end;
            break;
        }
    }
    out.append(html.substr(done));
    return out;
}

void CopyInlineImages(const std::vector<InlineImage>& images, const std::string& itemFolder,
                      const std::string& sourceItemFolder) {
    for (const InlineImage& image : images) {
        std::string source = image.reference;
        // A reference that is relative, or absolute but missing, is taken under the source item
        // folder. Lists from CollectInlineImages hold no empty reference, so front() has a byte to
        // read.
        if (source.front() != '/' || !common::FileExists(source))
            source = sourceItemFolder + "/" + source;
        const fs::path target = fs::path(itemFolder) / image.storedName;
        // The retry decodes %XX escapes, so "%20" becomes a space; a second failure is ignored.
        if (!CopyOver(source, target))
            CopyOver(common::DecodePercentEscapes(source), target);
    }
}

} // namespace store
