/*
 * Turns the bytes of a text part into the UTF-8 text that is shown. DecodeQuotedPrintable undoes
 * the transfer encoding of a whole body. ConvertToUtf8 picks a route by the lower-cased charset
 * name: the JIS-to-Shift_JIS-to-CP932 chain, UTF-8 validation, or iconv under a mapped name. It
 * falls back to GuessedText when the name is generic or unknown. NormalizeLineEnds and
 * FinishPlainText then shape the lines, and IsNonBlankText tests whether anything but blanks is
 * left.
 */
#include "parser/BodyText.h"

#include <array>

#include "common/JisConvert.h"
#include "common/TextUtil.h"
#include "parser/ByteScan.h"
#include "platform/Codepage.h"

namespace parser {

namespace {

// U+FFFD, the replacement character, as its three UTF-8 bytes.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// True when some ESC is followed by an ISO-2022-JP switch to JIS X 0208 ("$B", "$@") or JIS X 0201
// ("(I", "(J"). An escape back to ASCII alone does not count, and an ESC in the last two bytes
// matches nothing because substr comes back short.
bool HasJisEscape(std::string_view bytes) {
    for (std::size_t pos = bytes.find('\x1b'); pos != std::string_view::npos;
         pos = bytes.find('\x1b', pos + 1)) {
        std::string_view rest = bytes.substr(pos + 1, 2);
        if (rest == "$B" || rest == "$@" || rest == "(I" || rest == "(J")
            return true;
    }
    return false;
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            ++pos;
            continue;
        }
        std::size_t length = common::Utf8CharLengthAt(text, pos);
        if (length == 0)
            return false;
        pos += length;
    }
    return true;
}

// ISO-2022-JP through the JIS arithmetic and CP932; the JIS bytes go before the conversion.
std::string JisText(std::string bytes) {
    std::string sjis = common::JisToSjis(bytes);
    // Swapping with an empty string gives up the JIS buffer itself, which clear() alone may keep,
    // so only the Shift_JIS copy lives through the CP932 conversion.
    std::string().swap(bytes);
    return platform::Cp932ToUtf8(sjis);
}

// Text whose charset is not known for sure: JIS escapes, else UTF-8, else CP932.
std::string GuessedText(std::string bytes) {
    // The escape test comes first because ISO-2022-JP is 7-bit and would also pass as valid UTF-8.
    // Valid UTF-8 goes back unchanged, byte-order mark included.
    if (HasJisEscape(bytes))
        return JisText(std::move(bytes));
    if (IsValidUtf8(bytes))
        return bytes;
    return platform::Cp932ToUtf8(bytes);
}

} // namespace

// One pass copying bytes. "=" CR LF is dropped whole, and "=" before a lone CR or LF drops the "="
// with that one byte, so "=\rX" gives "X".
std::string DecodeQuotedPrintable(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    for (std::size_t pos = 0; pos < in.size(); ++pos) {
        char c = in[pos];
        if (c != '=') {
            out.push_back(c);
            continue;
        }
        if (pos + 2 < in.size() && in[pos + 1] == '\r' && in[pos + 2] == '\n') {
            pos += 2; // soft line break
            continue;
        }
        if (pos + 1 < in.size() && (in[pos + 1] == '\n' || in[pos + 1] == '\r')) {
            pos += 1;
            continue;
        }
        // A bad or cut-short escape keeps its "=", and the loop copies what follows as plain
        // bytes: "=3D" gives "=", "=4" at the end gives "=4", "=G1" gives "=G1".
        int high = pos + 1 < in.size() ? common::HexDigitValue(in[pos + 1]) : -1;
        int low = pos + 2 < in.size() ? common::HexDigitValue(in[pos + 2]) : -1;
        if (high >= 0 && low >= 0) {
            out.push_back(static_cast<char>(high * 16 + low));
            pos += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string ValidateUtf8(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) {
            out.push_back(text[pos++]);
            continue;
        }
        std::size_t length = common::Utf8CharLengthAt(text, pos);
        if (length == 0) {
            out += kReplacement;
            ++pos;
        } else {
            out.append(text.substr(pos, length));
            pos += length;
        }
    }
    return out;
}

std::string ConvertToUtf8(std::string bytes, std::string_view charsetName) {
    std::string name = common::LowerCaseDbcs(charsetName);
    if (name.empty() || name == "us-ascii" || name == "ascii" || name == "unknown-8bit" ||
        name == "x-unknown")
        return GuessedText(std::move(bytes));
    // ISO-2022-JP is 7-bit, so a body with bytes above 0x7F and no JIS escape is guessed instead;
    // a pure ASCII body still goes through JisText.
    if (name.starts_with("iso-2022-jp") || name == "csiso2022jp") {
        // Mislabelled UTF-8 is common enough to be worth the look.
        if (!HasJisEscape(bytes) && common::HasNonAscii(bytes))
            return GuessedText(std::move(bytes));
        return JisText(std::move(bytes));
    }
    // Shift_JIS and its aliases all go to CP932; a body that holds JIS escapes despite the label
    // is read as ISO-2022-JP.
    if (common::IsOneOf(name, {"shift_jis", "shift-jis", "x-sjis", "sjis", "windows-31j", "cp932", "ms932",
                               "x-ms-cp932", "csshiftjis", "ms_kanji"}))
        return HasJisEscape(bytes) ? JisText(std::move(bytes)) : platform::Cp932ToUtf8(bytes);
    if (name == "utf-8" || name == "utf8")
        return IsValidUtf8(bytes) && !bytes.starts_with("\xEF\xBB\xBF") ? std::move(bytes)
                                                                        : ValidateUtf8(bytes);
    // A few labels are handed to iconv as a wider charset (GB18030 for GB2312 and GBK, CP949 for
    // EUC-KR, Windows-1252 for Latin-1); other names pass on lower-cased.
    std::string iconvName = name;
    if (common::IsOneOf(name, {"gb2312", "gbk", "x-gbk", "euc-cn", "cn-gb"}))
        iconvName = "GB18030";
    else if (common::IsOneOf(name, {"ks_c_5601-1987", "euc-kr", "ks_c_5601"}))
        iconvName = "CP949";
    else if (common::IsOneOf(name, {"iso-8859-1", "latin1", "iso_8859-1"}))
        iconvName = "WINDOWS-1252";
    else if (name == "unicode-1-1-utf-7")
        iconvName = "UTF-7";
    else if (name == "iso-8859-8-i")
        iconvName = "ISO-8859-8";
    if (!platform::IsKnownCharset(iconvName.c_str()))
        return GuessedText(std::move(bytes));
    return platform::ToUtf8(bytes, iconvName.c_str());
}

std::string NormalizeLineEnds(std::string text) {
    // Most texts have CR LF throughout already; those are kept as they are.
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    // The first scan only hops over CR LF pairs; reaching the end means nothing needs a change,
    // and the text is returned without a copy.
    const char* at = FindCrOrLf(begin, end);
    while (at != end && at[0] == '\r' && at + 1 != end && at[1] == '\n')
        at = FindCrOrLf(at + 2, end);
    if (at == end)
        return text;
    // The clean start is copied whole, then each run up to the next line end.
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    const char* from = begin;
    while (at != end) {
        out.append(from, at);
        out += "\r\n";
        from = at + 1;
        // A CR followed by LF is one line end, and every other CR or LF is one of its own, so
        // "a\nb\r\rc" becomes "a\r\nb\r\n\r\nc" and "\n\r" gives two.
        if (at[0] == '\r' && from != end && *from == '\n')
            ++from;
        at = FindCrOrLf(from, end);
    }
    out.append(from, end);
    return out;
}

bool IsNonBlankText(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        char c = text[pos];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        if (text.substr(pos, 3) == "\xE3\x80\x80") { // U+3000, the full-width blank
            pos += 2;
            continue;
        }
        return true;
    }
    return false;
}

std::string FinishPlainText(std::string text, bool flowed, bool delSp) {
    // Without flowed text, and with no line that is exactly ".." (first, only, middle or last),
    // nothing changes and the text is returned as it came.
    if (!flowed && !text.starts_with("..\r\n") && text != ".." &&
        text.find("\r\n..\r\n") == std::string::npos && !text.ends_with("\r\n.."))
        return text;
    const std::string_view view = text;
    std::string out;
    out.reserve(view.size());
    std::size_t pos = 0;
    while (pos < view.size()) {
        std::size_t end = view.find("\r\n", pos);
        bool hasEnd = end != std::string_view::npos;
        std::string_view line = view.substr(pos, hasEnd ? end - pos : std::string_view::npos);
        // A text ending in CR LF yields no empty last line: pos reaches the size and the loop
        // stops, the CR LF having been written after the previous line.
        pos = hasEnd ? end + 2 : view.size();
        if (line == "..")
            line = ".";
        // A flowed line ends in a blank and goes on in the next line; the signature separator
        // "-- " is never flowed.
        bool soft = flowed && hasEnd && !line.empty() && line.back() == ' ' && line != "-- ";
        // Only a line with a CR LF after it can be soft. With flowed, "ab \r\ncd" gives "ab cd",
        // and with delSp as well it gives "abcd".
        if (soft && delSp)
            line.remove_suffix(1);
        out.append(line);
        if (hasEnd && !soft)
            out += "\r\n";
    }
    return out;
}

} // namespace parser
