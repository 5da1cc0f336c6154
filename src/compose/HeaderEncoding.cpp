#include "compose/HeaderEncoding.h"

#include "common/AddressSplit.h"
#include "common/Base64.h"
#include "common/BodyEncoding.h"
#include "common/ShiftJis.h"
#include "common/TextUtil.h"

namespace compose {
namespace {

constexpr std::size_t kPieceSjisBytes = 25;
// RFC 2047 section 2: an encoded word is at most 75 characters long.
constexpr std::size_t kMaxWordLength = 75;
// An encoded word may hold 75 characters (RFC 2047 section 2): "=?UTF-8?B?" and "?=" leave 63,
// so 60 base64 digits of 45 bytes.
constexpr std::size_t kUtf8WordBytes = 45;
// A header line holds at most 998 characters (RFC 5322 section 2.1.1); the longest field name an
// address list or a name goes behind is "Reply-To: ".
constexpr std::size_t kValueLineRoom = 998 - 10;
constexpr std::string_view kFold = "\r\n ";

// True when ISO-2022-JP carries every character of the text.
bool JisCarries(std::string_view utf8) {
    bool lossless = false;
    common::Utf8ToCp932ForJis(utf8, &lossless);
    return lossless;
}

std::string JisWord(std::string_view utf8) {
    return "=?ISO-2022-JP?B?" + common::Base64EncodeJis(utf8) + "?=";
}

std::string Utf8Word(std::string_view utf8) {
    return "=?UTF-8?B?" + common::Base64Encode(utf8) + "?=";
}

// Appends `word` to `out`, folded onto a new line when `out` holds a word already.
void AppendWord(std::string& out, const std::string& word) {
    if (!out.empty())
        out += kFold;
    out += word;
}

// The UTF-8 words of one piece, each of at most kUtf8WordBytes bytes and whole characters.
void AppendUtf8Words(std::string& out, std::string_view piece) {
    std::size_t start = 0;
    while (start < piece.size()) {
        std::size_t end = start;
        while (end < piece.size()) {
            const std::size_t length = common::Utf8CharLength(piece, end);
            if (end > start && end + length - start > kUtf8WordBytes)
                break;
            end += length;
        }
        AppendWord(out, Utf8Word(piece.substr(start, end - start)));
        start = end;
    }
}

// The length of the first line of a folded value.
std::size_t FirstLineLength(std::string_view value) {
    const std::size_t fold = value.find(kFold);
    return fold == std::string_view::npos ? value.size() : fold;
}

} // namespace

std::string RemoveLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != '\r' && c != '\n')
            out += c;
    }
    return out;
}

std::string EncodeHeaderText(std::string_view utf8) {
    const std::string text = RemoveLineBreaks(utf8);
    if (!common::HasNonAscii(text) && text.size() <= kValueLineRoom)
        return text;
    return EncodeHeaderWords(text);
}

std::string EncodeHeaderWords(std::string_view utf8) {
    const std::string text = RemoveLineBreaks(utf8);
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        // A piece takes characters while it holds fewer than 25 Shift-JIS bytes.
        std::size_t end = start;
        std::size_t bytes = 0;
        while (end < text.size() && bytes < kPieceSjisBytes) {
            bytes += common::SjisWidthOfChar(text, end);
            end += common::Utf8CharLength(text, end);
        }
        std::string_view piece = std::string_view(text).substr(start, end - start);
        if (!JisCarries(piece)) {
            AppendUtf8Words(out, piece);
            start = end;
            continue;
        }
        // Widened half-width katakana and the escapes between scripts can take a piece's word
        // past 75 characters: such a piece gives up characters from its end until it fits.
        std::string word = JisWord(piece);
        while (word.size() > kMaxWordLength) {
            std::size_t last = 0;
            for (std::size_t i = 0; i < piece.size(); i += common::Utf8CharLength(piece, i))
                last = i;
            if (last == 0)
                break;
            piece = piece.substr(0, last);
            word = JisWord(piece);
        }
        AppendWord(out, word);
        start += piece.size();
    }
    return out;
}

std::string EncodeDisplayName(std::string_view utf8) {
    // A name the program's own recipient texts carry in double quotes is taken without them.
    const std::string name = common::UnquoteName(RemoveLineBreaks(utf8));
    std::string shown = !common::HasNonAscii(name) ? common::QuoteName(name, common::kHeaderNameSpecials)
                        : JisCarries(name)         ? JisWord(name)
                                                   : Utf8Word(name);
    return shown.size() <= kValueLineRoom ? shown : EncodeHeaderWords(name);
}

namespace {

// "name <address>", or the address alone when there is no name.
std::string NameAndAddress(std::string_view name, const std::string& address) {
    const std::string shown = EncodeDisplayName(name);
    return shown.empty() ? address : shown + " <" + address + ">";
}

} // namespace

std::string EncodeAddressHeader(std::string_view list) {
    std::string out;
    std::size_t lineLength = 0;
    for (const common::AddressListItem& item : common::SplitAddressList(RemoveLineBreaks(list))) {
        if (item.address.empty())
            continue;
        const std::string entry = NameAndAddress(item.name, item.address);
        if (!out.empty()) {
            out += ',';
            ++lineLength;
            if (lineLength + FirstLineLength(entry) > kValueLineRoom) {
                out += kFold;
                lineLength = 1;
            }
        }
        out += entry;
        const std::size_t lastBreak = entry.rfind(kFold);
        lineLength =
            lastBreak == std::string::npos ? lineLength + entry.size() : entry.size() - lastBreak - 2;
    }
    return out;
}

FromHeader EncodeFromHeader(std::string_view from) {
    FromHeader header;
    std::string name;
    common::SplitNameAndAddress(RemoveLineBreaks(from), header.address, name);
    header.value = NameAndAddress(name, header.address);
    return header;
}

} // namespace compose
