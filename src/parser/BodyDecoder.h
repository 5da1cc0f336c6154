#pragma once
// Decoding a part's body line by line as the lines come: a base64 or quoted-printable part is
// never held encoded and decoded at once, and each byte is read once.

#include <cstdint>
#include <string>
#include <string_view>

namespace parser {

// Base64 read as common::Base64DecodeText reads a whole text: groups of four digits, blanks, tabs
// and line ends skipped; a character outside the alphabet ("=" included) ends the bytes of its
// group, and the next group starts fresh; a group cut short by the end counts its missing digits
// as bad. A group may run across the pieces handed to Add.
class Base64Stream {
public:
    void Add(std::string_view text, std::string& out);
    // The bytes of a group the end cut short.
    void Finish(std::string& out);

private:
    uint8_t m_digits[4] = {};
    int m_count = 0;
};

// One line of a quoted-printable body (without its line end) decoded onto `out`, followed by CR LF
// unless it ends in "=" (a soft line break): "=" and two hexadecimal digits (either case) become
// one byte, any other "=" is copied. Line by line this is DecodeQuotedPrintable of the body with
// CR LF behind each line.
void AppendQuotedPrintableLine(std::string_view line, std::string& out);

// The transfer decoding of one body, fed line by line.
class BodyDecoder {
public:
    // True for the encodings decoded here (base64 and quoted-printable); other bodies are kept as
    // they come.
    static bool Decodes(int transferEncoding);

    // A new body in `transferEncoding` (a SubHeader::kEncoding... value).
    void Begin(int transferEncoding);
    // One line of the body, without its line end; its decoded bytes go onto `out`.
    void AddLine(std::string_view line, std::string& out);
    // The end of the body.
    void Finish(std::string& out);
    // The first bytes of the body as written (a base64 body's lines joined without line ends, a
    // quoted-printable body's with CR LF), at most kRawStartBytes.
    std::string_view rawStart() const { return m_rawStart; }

    static constexpr std::size_t kRawStartBytes = 64;

private:
    int m_encoding = 0;
    Base64Stream m_base64;
    std::string m_rawStart;
};

} // namespace parser
