/*
 * Splits recipient texts into address and display name, and quotes or unquotes names.
 * SplitAddressPieces cuts a list at "," and ";" outside double quotes. SplitAddressList drops
 * blank pieces and hands each remaining one to SplitNameAndAddress, which chooses name and address
 * by where quotes and angle brackets lie. When neither is present it falls back on the domain
 * check, and it trims and cuts both results through Piece. GetAddressListItem splits the whole
 * list again on every call.
 */
#include "common/AddressSplit.h"

#include "common/AddressCheck.h"
#include "common/HeaderWords.h"
#include "common/ShiftJis.h"
#include "common/TextUtil.h"

namespace common {

namespace {

// A piece holds at most 259 Shift-JIS bytes (a 260-byte buffer with its terminator).
constexpr long kPieceRoom = 260;

// The text strictly between two positions, e.g. Between("a<b>", 1, 3) gives "b". A missing close,
// or one not after open, gives everything after open; a missing open, or one past the end, gives
// empty.
std::string_view Between(std::string_view text, std::size_t open, std::size_t close) {
    if (open == std::string_view::npos || open + 1 > text.size())
        return {};
    if (close == std::string_view::npos || close <= open)
        return text.substr(open + 1);
    return text.substr(open + 1, close - open - 1);
}

std::string Piece(std::string_view text) {
    // Trims, cuts to the room between characters, then trims again so a blank left at the new end
    // by the cut goes too.
    return TrimSpaces(CopyCharsDbcs(TrimSpaces(text), kPieceRoom));
}

// The characters that end the bare-address scan in the fallback of SplitNameAndAddress.
bool IsAddressStop(char c) {
    return c == ' ' || c == '"' || c == ',' || c == '<' || c == '>' || c == '[' || c == ']';
}

// The display name of an address text: the text inside double quotes, else before "<", else all.
std::string DisplayNameOf(std::string_view text) {
    // Decoding comes before the search, so quotes and "<" brought in by encoded words count.
    std::string decoded = DecodeHeaderText(TrimLeadingSpaces(text));
    std::string_view view = decoded;
    std::size_t quote = view.find('"');
    if (quote != std::string_view::npos) {
        std::size_t close = view.find('"', quote + 1);
        // Without a closing quote, Between gives everything after the opening one.
        return std::string(Between(view, quote, close));
    }
    std::size_t angle = view.find('<');
    if (angle != std::string_view::npos)
        return std::string(view.substr(0, angle));
    return decoded;
}

// The text in double quotes, each double quote and backslash in it escaped.
std::string QuotedString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// The quoted pairs of a quoted string's inside undone.
std::string Unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash as the last character has nothing to escape and is kept as it is.
        if (text[i] == '\\' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

} // namespace

bool IsQuotedString(std::string_view text) {
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return false;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == '"')
            return false;
        // A backslash before the closing quote would escape it.
        if (text[i] == '\\' && ++i + 1 == text.size())
            return false;
    }
    return true;
}

std::string QuoteName(std::string_view name, std::string_view specials) {
    // A name already quoted comes back unchanged, so quoting twice adds no second layer.
    if (IsQuotedString(name) || name.find_first_of(specials) == std::string_view::npos)
        return std::string(name);
    return QuotedString(name);
}

std::string UnquoteName(std::string_view name) {
    if (!IsQuotedString(name))
        return std::string(name);
    return Unescape(name.substr(1, name.size() - 2));
}

void SplitNameAndAddress(std::string_view text, std::string& address, std::string& name) {
    const std::size_t firstQuote = text.find('"');
    const std::size_t lastQuote = text.rfind('"');
    // A "<" inside the quoted name is part of the name: the address opens after the name's
    // closing quote when one opens there, else at the first "<".
    std::size_t firstAngle =
        lastQuote == std::string_view::npos ? std::string_view::npos : text.find('<', lastQuote + 1);
    if (firstAngle == std::string_view::npos)
        firstAngle = text.find('<');
    const std::size_t lastAngle = text.rfind('>');
    const bool hasQuote = firstQuote != std::string_view::npos;
    const bool hasAngle = firstAngle != std::string_view::npos;
    std::string_view rawName, rawAddress;
    if (hasQuote && hasAngle) {
        rawName = Between(text, firstQuote, lastQuote);
        rawAddress = Between(text, firstAngle, lastAngle);
    } else if (hasQuote) {
        rawName = Between(text, firstQuote, lastQuote);
        // With a single quote, Between(text, q, q) gives everything after it as the name and no
        // address.
        rawAddress = lastQuote == firstQuote ? std::string_view() : text.substr(lastQuote + 1);
    } else if (hasAngle) {
        rawAddress = Between(text, firstAngle, lastAngle);
        // A "<" at the very start leaves the name empty rather than an empty substring of zero
        // length.
        if (firstAngle != 0)
            rawName = text.substr(0, firstAngle);
    } else {
        std::string_view rest = text.substr(SkipSpaces(text));
        // The domain check tells where the first character lies that cannot belong to it.
        std::optional<std::size_t> bad = CheckMailAddressDomain(rest);
        // The address runs up to the first bad domain character and the rest becomes the name;
        // with no bad character, all of it is the address.
        if (bad && *bad < rest.size()) {
            rawAddress = rest.substr(0, *bad);
            rawName = rest.substr(*bad);
        } else {
            rawAddress = rest;
        }
    }
    address = Piece(rawAddress);
    // Quoted pairs are undone only for a name taken from double quotes.
    name = Piece(hasQuote ? Unescape(rawName) : std::string(rawName));
    if (name.find_first_of(",;") != std::string::npos)
        name = QuotedString(name);
    // When nothing was found, the leading run of ASCII non-stop characters, at most 259 bytes,
    // becomes the address, and the display name is looked for in what follows.
    if (address.empty() && name.empty()) {
        std::string_view rest = text.substr(SkipSpaces(text));
        std::size_t end = 0;
        while (end < rest.size() && end < kPieceRoom - 1 && static_cast<unsigned char>(rest[end]) < 0x80 &&
               !IsAddressStop(rest[end]))
            ++end;
        address = std::string(rest.substr(0, end));
        name = Piece(DisplayNameOf(rest.substr(end)));
    }
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
}

std::vector<std::string_view> SplitAddressPieces(std::string_view list) {
    std::vector<std::string_view> pieces;
    bool quoted = false;
    std::size_t start = 0;
    // A quote toggles the state, so after an unmatched quote every later separator stays in the
    // last piece.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == '"')
            quoted = !quoted;
        else if (!quoted && (list[i] == ',' || list[i] == ';')) {
            // Each piece keeps its separator, so callers can put it back, e.g. "a, b;c" gives
            // "a,", " b;" and "c"; an empty list gives one empty piece.
            pieces.push_back(list.substr(start, i + 1 - start));
            start = i + 1;
        }
    }
    pieces.push_back(list.substr(start));
    return pieces;
}

std::string_view WithoutSeparator(std::string_view piece) {
    if (!piece.empty() && (piece.back() == ',' || piece.back() == ';'))
        piece.remove_suffix(1);
    return piece;
}

std::vector<AddressListItem> SplitAddressList(std::string_view list) {
    std::vector<AddressListItem> items;
    for (std::string_view piece : SplitAddressPieces(list)) {
        piece = WithoutSeparator(piece);
        // Blank pieces give no item, so indexes count only the items that remain.
        if (piece.find_first_not_of(" \t\r\n") == std::string_view::npos)
            continue;
        AddressListItem item;
        SplitNameAndAddress(piece, item.address, item.name);
        items.push_back(std::move(item));
    }
    return items;
}

bool GetAddressListItem(std::string_view list, std::size_t index, std::string& address, std::string& name) {
    // The list is split anew on each call, so reading every item by index costs one split per
    // item.
    std::vector<AddressListItem> items = SplitAddressList(list);
    if (index >= items.size()) {
        address.clear();
        name.clear();
        return false;
    }
    address = std::move(items[index].address);
    name = std::move(items[index].name);
    return true;
}

} // namespace common
