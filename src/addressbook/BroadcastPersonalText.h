#pragma once
// The text work of putting one recipient into a broadcast mail: the name placeholder, the cleaning
// of names and addresses that come from roster files and senders, the widening of half-width
// katakana, HTML escaping, and the Shift-JIS to ISO-2022-JP conversion of an inserted name.

#include <string>
#include <string_view>

namespace addressbook {

// The placeholders a body or subject names the recipient with: as written in text, and as it
// stands in an HTML source (where "<NAME>" is typed as text).
inline constexpr std::string_view kNamePlaceholder = "<NAME>";
inline constexpr std::string_view kHtmlNamePlaceholder = "&lt;NAME&gt;";
// The honorific appended to names when the page's "敬称" is on.
inline constexpr std::string_view kHonorific = "様";

// Every `placeholder` of the text replaced by `name` (exact, case-sensitive; left to right, the
// inserted name is never searched again). A text without placeholder comes back unchanged.
std::string ReplacePlaceholder(std::string_view text, std::string_view placeholder, std::string_view name);

// ReplacePlaceholder with "&lt;NAME&gt;" when `html`, else "<NAME>".
std::string ReplaceNamePlaceholder(std::string_view text, bool html, std::string_view name);

// ReplacePlaceholder for a name that carries the honorific when `honorific` is set: where the text
// writes the honorific itself right after the placeholder (blanks, ideographic spaces or "&nbsp;"
// between them), the name goes in bare, so that the honorific stands there once.
std::string ReplacePlaceholderWithHonorific(std::string_view text, std::string_view placeholder,
                                            std::string_view name, bool honorific);

// A name or address from outside as a mail may carry it: CR, LF and every other control character
// (C0, DEL, C1) removed, blanks at both ends cut. UTF-8.
std::string CleanRecipientText(std::string_view utf8);

// Half-width katakana (U+FF61-U+FF9F) widened to their full-width forms, a voiced or semi-voiced
// mark merged into the kana before it where such a form exists. Other characters unchanged. UTF-8.
std::string WidenHalfWidthKana(std::string_view utf8);

// Shift-JIS (CP932) to ISO-2022-JP for a name put into text that is already ISO-2022-JP: ESC $ B
// before each run of double-byte characters, ESC ( B after it (also at the end of the text);
// single bytes, half-width katakana too, are copied. `mode` 2 also writes each "=" of the result as
// "=3D", for quoted-printable text.
std::string ToJisQuoted(std::string_view cp932, int mode);

} // namespace addressbook
