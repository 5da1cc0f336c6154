// Addresses from outside: no crash, a code of 0-7, and a bad-domain position only for code 5,
// pointing at a byte after the "@" that no domain may hold there.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "common/AddressCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view address(reinterpret_cast<const char*>(data), size);
    int code = common::CheckMailAddress(address);
    std::optional<std::size_t> position = common::CheckMailAddressDomain(address);
    if (code < 0 || code > 7 || position.has_value() != (code == common::kAddressBadDomainChar))
        std::abort();
    if (position) {
        if (*position == 0 || *position >= size)
            std::abort();
        char c = address[*position];
        bool domainChar = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '.';
        bool firstOfDomain = address[*position - 1] == '@';
        if (domainChar && !(firstOfDomain && (c == '-' || c == '.')))
            std::abort();
    }
    return 0;
}
