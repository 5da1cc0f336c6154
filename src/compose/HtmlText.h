#pragma once
// The conversions between plain text and an HTML mail body, the body tag and the new page of a text
// mail turned into HTML, and the quoted-printable form an HTML part travels in. On UTF-8 text.

#include <cstdint>
#include <string>
#include <string_view>

namespace compose {

// The line every page this program makes carries in its head.
inline constexpr std::string_view kAuthorMetaTag = "<META content=Author name=\"Velmarquist\">\r\n";

// Text to HTML: each line end (CR-LF, or a lone CR or LF) becomes "<br>"; a blank "&nbsp;", a
// double quote "&quot;", "&" "&amp;", "<" "&lt;", ">" "&gt;"; everything else is copied.
std::string TextToHtml(std::string_view text);

// The text a reader sees in an HTML page, with CR-LF line ends: "<br>", "</div>", "</p>", "</tr>"
// and "</li>" end a line; a run of blanks becomes one space between words and none at the start or
// end of a line, a run of line ends alone nothing; character references are decoded ("&nbsp;" a
// space); <pre> and <textarea> keep their blanks and line ends; <style>, <script> and <title> and
// comments give nothing. A result that is only "\r\n" is empty.
std::string HtmlToPlainText(std::string_view html);

enum class LineBreakMode {
    Source, // "<br>" (any case) gets CR-LF after it: HTML shown as source or sent
    Page,   // every CR-LF is dropped: source put back into a page
};
std::string FormatHtmlLineBreaks(std::string_view html, LineBreakMode mode);

// Quoted-printable of the bytes: CR-LF ends an output line; a line that reached 72 characters is
// continued after "=\r\n"; "=", "_", control and 8-bit bytes and a blank before a line end or the
// end are written "=XX". No output line exceeds 76 characters.
std::string EncodeQuotedPrintable(std::string_view bytes);
// The same, appended to `out`.
void AppendQuotedPrintable(std::string& out, std::string_view bytes);
// The same for a text given in pieces: `lineLength` carries the length of the open output line
// from one piece to the next (0 at the start). A piece must not end in a blank that more text follows.
void AppendQuotedPrintable(std::string& out, std::string_view bytes, std::size_t& lineLength);

// True when the head (the text before the first "</head", any case) holds the author mark: a META
// tag whose name is "Velmarquist" and content "Author", however the editor quoted or cased it.
bool HasAuthorMetaTag(std::string_view html);

// The page defaults written into the body tag.
struct BodyStyle {
    int pointSize = 10;
    std::string fontName;           // empty: defaultFontName
    std::string defaultFontName;    // the mail font of the main window
    uint32_t background = 0xFFFFFF; // COLORREF: 0x00BBGGRR
    uint32_t textColor = 0x000000;  // COLORREF
    std::string backgroundImage;    // absolute path; empty: none
    std::string weight;             // "normal", "bold", "bolder", "lighter", "light"; empty: normal
};

// A colour as "rrggbb" (lowercase hex) from a COLORREF.
std::string HtmlColor(uint32_t colorRef);
// The CSS value of a weight text: "light" is 300, other known keywords stay, anything else "normal".
std::string CssFontWeight(std::string_view weight);
// The file URL of a local path ("file:///..."), blanks and URL-special characters escaped.
std::string FileUrlOfPath(std::string_view path);
// "<BODY style=\"font-size: 10pt; font-weight: normal; font-family: 'name';\" bgColor=#ffffff
// text=#000000>" with `background="file:///..."` before ">" when there is an image.
std::string BuildBodyTag(const BodyStyle& style);

// The new page of a text mail turned into HTML: doctype, head with the UTF-8 content type and the
// author mark, the body tag and the text (through TextToHtml) inside one <div>.
std::string BuildNewHtmlPage(std::string_view bodyTag, std::string_view text);

} // namespace compose
