#pragma once
// The bits of the mode word that every reader of a stored mail passes to the mail parser.

namespace parser {

// Both bits together append the attachment link list to the text; either alone does nothing.
inline constexpr int LMF_LINKLIST = 0x02 | 0x10;
// The HTML page gets no header table behind its body tag.
inline constexpr int LMF_NOHEADERTABLE = 0x04;
// Text taken out of an HTML part keeps its line breaks as "<br>".
inline constexpr int LMF_HTMLBREAKS = 0x08;
// Text parts are written as plain text instead of HTML preview lines.
inline constexpr int LMF_RAWTEXT = 0x20;
// Only the header record is wanted: nothing is stored or written, the read stops at the body.
inline constexpr int LMF_HEADERONLY = 0x40;
// The HTML parts are written as a complete HTML page.
inline constexpr int LMF_HTMLPAGE = 0x80;
// The header record was filled before; the recognised fields are not stored again.
inline constexpr int LMF_KEEPHEADER = 0x200;
// A parse of the display worker: it may be superseded, and its result goes to the content view.
inline constexpr int LMF_DISPLAY = 0x800;
// Only the first 500 lines are read.
inline constexpr int LMF_FIRSTLINES = 0x2000;
// The header is marked signed (0x1000000) or encrypted (0x100).
inline constexpr int LMF_SIGNED = 0x4000;
inline constexpr int LMF_ENCRYPTED = 0x8000;

// True when every bit of `bits` is set in `mode`.
constexpr bool HasMode(int mode, int bits) {
    return (mode & bits) == bits;
}

} // namespace parser
