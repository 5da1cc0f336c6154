#pragma once
// The rules that make a mail's HTML safe to show: which elements go, which attributes stay, and
// where sources point (parts of the mail as file: URLs, nothing remote).

#include <optional>
#include <string>
#include <string_view>

#include "common/MailRecords.h"
#include "parser/HtmlTokens.h"
#include "parser/PartFiles.h"

namespace parser {

// A transparent 1x1 GIF that stands in for an image the page must not fetch.
inline constexpr std::string_view kInertImageSource =
    "data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7";

enum class ElementRule {
    Keep,
    DropTag,         // the tag goes, its content stays (form, object ...)
    DropWithContent, // the element and everything up to its end tag go (script, style, iframe ...)
};
ElementRule RuleForElement(std::string_view lowerName);

// True for a name made of letters, digits and ":" "_" "." "-" only, which browsers read as
// written; tags and attributes with other names are dropped.
bool IsPlainMarkupName(std::string_view name);

// The start tag written anew with double-quoted values: event handlers, script URLs and the
// attributes that fetch or submit dropped; "src" and "background" pointing at "cid:" parts, and
// "src" at web images that the mail carries as parts, become file: URLs of the saved parts;
// other sources become inert; links keep only web, mail and news addresses, and "file:" links
// point into the attachment folder.
std::string WriteSafeStartTag(const HtmlToken& tag, const PartFiles& files);
// "</name>".
std::string WriteEndTag(const HtmlToken& tag);

// A URL attribute value as the browser reads it: references read, blanks and control characters
// trimmed, tabs and line ends inside removed.
std::string CanonicalUrl(std::string_view rawValue);
// The scheme of a URL in lower case ("http"), empty for a relative one.
std::string UrlScheme(std::string_view url);

// The value of a style attribute with url() references made safe ("cid:" to the part's file,
// "data:image/" kept, others "none"); nothing when the value uses a construct that could load
// or run something and cannot be checked (escapes, expression(), image-set(), @import ...).
std::optional<std::string> SanitizeStyleValue(std::string_view decodedValue, const PartFiles& files);

} // namespace parser
