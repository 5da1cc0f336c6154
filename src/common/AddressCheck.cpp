#include "common/AddressCheck.h"

#include <cstring>

#include "common/ShiftJis.h"

namespace common {

namespace {

constexpr std::size_t kMaxAddressBytes = 256;
constexpr std::size_t kMaxLocalPartBytes = 64;

struct AddressResult {
    int code = kAddressGood;
    std::optional<std::size_t> badDomainPos;
};

bool IsAlnum(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// atext of RFC 5322.
bool IsAtext(char c) {
    return IsAlnum(c) || (c != '\0' && std::strchr("!#$%&'*+-/=?^_`{|}~", c) != nullptr);
}

// What a quoted string holds without a backslash before it: atext, the dot and the specials.
bool IsQuotedText(char c) {
    return IsAtext(c) || (c != '\0' && std::strchr(".()<>[]:;@,", c) != nullptr);
}

bool IsDomainChar(char c) {
    return IsAlnum(c) || c == '-' || c == '.';
}

// Position of the first "@" outside quoted strings. A quoted string ends at the next double quote
// that no backslash escapes; a doubled backslash is a backslash and escapes nothing, the same
// reading as the local-part check below.
std::size_t FindUnquotedAt(std::string_view address) {
    bool quoted = false;
    bool escaped = false;
    for (std::size_t i = 0; i < address.size(); ++i) {
        char c = address[i];
        if (quoted) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '@') {
            return i;
        }
    }
    return std::string_view::npos;
}

// dot-atom or quoted strings joined by dots; no byte of 0x80 or above (a double-byte character).
bool IsGoodLocalPart(std::string_view local) {
    if (local.front() == '.' || local.back() == '.')
        return false;
    bool quoted = false;
    bool escaped = false;
    char previous = '\0';
    for (char c : local) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
        if (quoted) {
            if (escaped) {
                // quoted-pair: a blank, a double quote or a backslash may follow the backslash.
                if (c != ' ' && c != '"' && c != '\\' && !IsQuotedText(c))
                    return false;
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                quoted = false;
            } else if (!IsQuotedText(c)) {
                return false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == '.') {
            if (previous == '.')
                return false;
        } else if (!IsAtext(c)) {
            return false;
        }
        previous = c;
    }
    return !quoted;
}

// "[" four runs of digits joined by single dots "]"; the numbers are not range-tested.
bool IsGoodAddressLiteral(std::string_view domain) {
    if (domain.size() < 3 || domain.front() != '[' || domain.back() != ']')
        return false;
    std::string_view inner = domain.substr(1, domain.size() - 2);
    int dots = 0;
    bool digitsSinceDot = false;
    for (char c : inner) {
        if (c == '.') {
            if (!digitsSinceDot)
                return false;
            ++dots;
            digitsSinceDot = false;
        } else if (IsDigit(c)) {
            digitsSinceDot = true;
        } else {
            return false;
        }
    }
    return dots == 3 && digitsSinceDot;
}

AddressResult CheckAddress(std::string_view address) {
    AddressResult result;
    if (SjisByteCount(address) > kMaxAddressBytes) {
        result.code = kAddressTooLong;
        return result;
    }
    std::size_t at = FindUnquotedAt(address);
    if (at == std::string_view::npos || at == 0) {
        result.code = kAddressNoAt;
        return result;
    }
    std::string_view local = address.substr(0, at);
    std::string_view domain = address.substr(at + 1);
    if (SjisByteCount(local) > kMaxLocalPartBytes)
        result.code = kAddressLocalTooLong;
    else if (domain.empty())
        result.code = kAddressNoDomain;
    else if (!IsGoodLocalPart(local))
        result.code = kAddressBadLocalPart;
    else if (domain.front() == '[' || domain.back() == ']') {
        if (!IsGoodAddressLiteral(domain))
            result.code = kAddressBadLiteral;
    } else {
        for (std::size_t i = 0; i < domain.size(); ++i) {
            bool bad = !IsDomainChar(domain[i]) || (i == 0 && (domain[i] == '-' || domain[i] == '.'));
            if (bad) {
                result.code = kAddressBadDomainChar;
                result.badDomainPos = at + 1 + i;
                break;
            }
        }
    }
    return result;
}

} // namespace

int CheckMailAddress(std::string_view address) {
    return CheckAddress(address).code;
}

std::optional<std::size_t> CheckMailAddressDomain(std::string_view address) {
    return CheckAddress(address).badDomainPos;
}

} // namespace common
