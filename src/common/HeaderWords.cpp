#include "common/HeaderWords.h"

#include "common/Base64.h"
#include "common/JisConvert.h"
#include "common/QuotedPrintable.h"
#include "common/TextUtil.h"
#include "platform/Codepage.h"

namespace common {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD
constexpr char kEsc = '\x1b';
constexpr size_t kMaxCharsetLength = 64;

enum class WordCharset { Japanese, Utf8, Other };

// One encoded word "=?charset?Q?text?=" found at a position of the text.
struct EncodedWord {
    WordCharset kind = WordCharset::Other;
    std::string charset; // lower case, for iconv (Other only)
    bool base64 = false;
    std::string_view text;
    size_t next = 0; // the position after "?=" and the blanks after it
};

bool IsCharsetChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == ':' || c == '+' || c == '(' || c == ')' || c == '*';
}

WordCharset ClassifyCharset(std::string_view charset) {
    for (std::string_view name : {"iso-2022-jp", "iso-2202-jp", "shift_jis", "x-sjis", "us-ascii"}) {
        if (EqualsNoCase(charset, name))
            return WordCharset::Japanese;
    }
    if (EqualsNoCase(charset, "utf-8") || EqualsNoCase(charset, "utf8"))
        return WordCharset::Utf8;
    return WordCharset::Other;
}

// Reads the encoded word that starts at `pos` (which holds "=?"). False when there is none there:
// no well-formed charset and encoding letter, or a charset that nothing here can convert.
bool ParseEncodedWord(std::string_view s, size_t pos, EncodedWord& word) {
    size_t start = pos + 2;
    size_t end = start;
    while (end < s.size() && end - start <= kMaxCharsetLength && IsCharsetChar(s[end]))
        ++end;
    if (end == start || end + 2 >= s.size() || s[end] != '?' || s[end + 2] != '?')
        return false;
    char letter = s[end + 1];
    if (letter != 'q' && letter != 'Q' && letter != 'b' && letter != 'B')
        return false;
    std::string_view charset = s.substr(start, end - start);
    charset = charset.substr(0, charset.find('*')); // an RFC 2231 language suffix ("*ja")
    if (charset.empty())
        return false;
    word.kind = ClassifyCharset(charset);
    if (word.kind == WordCharset::Other) {
        word.charset.assign(charset);
        LowerAsciiInPlace(word.charset);
        if (!platform::IsKnownCharset(word.charset.c_str()))
            return false;
    }
    word.base64 = letter == 'b' || letter == 'B';
    size_t textStart = end + 3;
    size_t close = s.find("?=", textStart);
    if (close == std::string_view::npos) {
        word.text = s.substr(textStart);
        word.next = s.size();
        return true;
    }
    word.text = s.substr(textStart, close - textStart);
    word.next = close + 2;
    while (word.next < s.size() && IsBlankOrLineEnd(s[word.next]))
        ++word.next;
    return true;
}

// The end of a raw ISO-2022-JP run that starts with an ESC at `pos`: just past the next return to
// ASCII (ESC ( B or ESC ( J), or the end of the text.
size_t JisRunEnd(std::string_view s, size_t pos) {
    for (size_t at = s.find(kEsc, pos + 1); at != std::string_view::npos; at = s.find(kEsc, at + 1)) {
        if (at + 2 < s.size() && s[at + 1] == '(' && (s[at + 2] == 'B' || s[at + 2] == 'J'))
            return at + 3;
    }
    return s.size();
}

bool IsCp932Lead(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
bool IsCp932Trail(unsigned char c) {
    return c >= 0x40 && c <= 0xFC && c != 0x7F;
}

class HeaderDecoder {
public:
    explicit HeaderDecoder(size_t sizeHint) { m_out.reserve(sizeHint + sizeHint / 2 + 16); }

    std::string Decode(std::string_view s) {
        size_t pos = 0;
        while (pos < s.size()) {
            char c = s[pos];
            if (c == '=' && pos + 1 < s.size() && s[pos + 1] == '?' && ParseEncodedWord(s, pos, m_word)) {
                AppendWord();
                pos = m_word.next;
                continue;
            }
            FlushUtf8();
            auto byte = static_cast<unsigned char>(c);
            if (byte >= 0x80) {
                pos = AppendRawNonAscii(s, pos);
            } else if (c == kEsc) {
                pos = AppendRawJis(s, pos);
            } else {
                // A run of plain ASCII goes in one append.
                size_t end = pos + 1;
                while (end < s.size() && IsPlainAscii(s[end]))
                    ++end;
                size_t start = m_out.size();
                m_out.append(s.substr(pos, end - pos));
                if (c == '\t')
                    m_out[start] = ' ';
                pos = end;
            }
        }
        FlushUtf8();
        return std::move(m_out);
    }

private:
    // ASCII other than the bytes that start something: "=" (a word), ESC and tab.
    static bool IsPlainAscii(char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte < 0x80 && c != '=' && c != kEsc && c != '\t';
    }

    void AppendWord() {
        const EncodedWord& w = m_word;
        bool fromJis = w.kind == WordCharset::Japanese;
        std::string bytes =
            w.base64 ? Base64DecodeText(w.text, fromJis) : DecodeQuotedPrintableWord(w.text, fromJis);
        if (w.kind == WordCharset::Utf8) {
            m_pendingUtf8 += bytes;
            return;
        }
        FlushUtf8();
        if (w.kind == WordCharset::Japanese)
            AppendCp932(bytes);
        else
            AppendValidUtf8(platform::ToUtf8(bytes, w.charset.c_str()));
    }

    // A run of bytes of 0x80 and above: kept when it is valid UTF-8, else read as CP932 (whose
    // trail bytes may be ASCII). Answers the position after the run.
    size_t AppendRawNonAscii(std::string_view s, size_t pos) {
        size_t end = pos;
        while (end < s.size() && static_cast<unsigned char>(s[end]) >= 0x80) {
            size_t length = Utf8CharLengthAt(s, end);
            if (length == 0)
                break;
            end += length;
        }
        if (end == s.size() || static_cast<unsigned char>(s[end]) < 0x80) {
            m_out.append(s.substr(pos, end - pos));
            return end;
        }
        end = pos;
        while (end < s.size() && static_cast<unsigned char>(s[end]) >= 0x80) {
            bool pair = IsCp932Lead(static_cast<unsigned char>(s[end])) && end + 1 < s.size() &&
                        IsCp932Trail(static_cast<unsigned char>(s[end + 1]));
            end += pair ? 2 : 1;
        }
        AppendCp932(s.substr(pos, end - pos));
        return end;
    }

    // An ESC in plain text: a run of raw ISO-2022-JP up to the return to ASCII. A return to ASCII
    // on its own changes nothing, and the ESC of a sequence that starts no run is dropped.
    size_t AppendRawJis(std::string_view s, size_t pos) {
        std::string_view sequence = s.substr(pos + 1, 2);
        if (sequence == "$B" || sequence == "$@" || sequence == "(I") {
            size_t end = JisRunEnd(s, pos);
            AppendCp932(JisToSjis(s.substr(pos, end - pos)));
            return end;
        }
        if (sequence == "(B" || sequence == "(J")
            return pos + 3;
        return pos + 1;
    }

    void AppendCp932(std::string_view bytes) {
        if (!HasNonAscii(bytes)) {
            m_out.append(bytes);
            return;
        }
        // iconv's CP932 output is valid UTF-8; bytes it cannot read become U+FFFD.
        m_out += platform::Cp932ToUtf8(bytes);
    }

    // Appends UTF-8 bytes with every byte that begins no valid character replaced by U+FFFD.
    void AppendValidUtf8(std::string_view bytes) {
        size_t pos = 0;
        while (pos < bytes.size()) {
            size_t start = pos;
            while (pos < bytes.size()) {
                size_t length =
                    static_cast<unsigned char>(bytes[pos]) < 0x80 ? 1 : Utf8CharLengthAt(bytes, pos);
                if (length == 0)
                    break;
                pos += length;
            }
            m_out.append(bytes.substr(start, pos - start));
            if (pos < bytes.size()) {
                m_out += kReplacement;
                ++pos;
            }
        }
    }

    // The joined bytes of a run of UTF-8 words go out once the run ends.
    void FlushUtf8() {
        if (m_pendingUtf8.empty())
            return;
        AppendValidUtf8(m_pendingUtf8);
        m_pendingUtf8.clear();
    }

    std::string m_out;
    std::string m_pendingUtf8;
    EncodedWord m_word;
};

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The quoted-printable pass over a whole header text: "=" and two hexadecimal digits become the
// byte, "=" before a line end goes with the line end. Stops at an "=" that ends the text (a soft
// line break) and reports it.
std::string UnescapeQuotedPrintable(std::string_view text, bool& softBreakAtEnd) {
    std::string out;
    out.reserve(text.size());
    softBreakAtEnd = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t at = text.find('=', pos);
        if (at == std::string_view::npos) {
            out.append(text.substr(pos));
            break;
        }
        out.append(text.substr(pos, at - pos));
        pos = at;
        if (pos + 1 == text.size()) {
            softBreakAtEnd = true;
            break;
        }
        if (pos + 2 < text.size() && IsHexDigit(text[pos + 1]) && IsHexDigit(text[pos + 2])) {
            out += static_cast<char>(HexPairValue(text, pos + 1));
            pos += 3;
        } else if (text.substr(pos + 1, 2) == "\r\n") {
            pos += 3;
        } else if (text[pos + 1] == '\n') {
            pos += 2;
        } else {
            out += '=';
            ++pos;
        }
    }
    return out;
}

} // namespace

std::string DecodeHeaderText(std::string_view text, bool quotedPrintableFirst, bool* needsNextLine) {
    if (needsNextLine)
        *needsNextLine = false;
    if (!quotedPrintableFirst)
        return HeaderDecoder(text.size()).Decode(text);
    bool softBreak = false;
    std::string unescaped = UnescapeQuotedPrintable(text, softBreak);
    if (softBreak && needsNextLine)
        *needsNextLine = true;
    return HeaderDecoder(unescaped.size()).Decode(unescaped);
}

} // namespace common
