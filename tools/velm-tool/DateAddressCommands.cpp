// velm-tool parse-date and check-address: a Date header value in the list form, and the syntax
// check of an e-mail address.

#include <cstdio>
#include <optional>
#include <string>

#include "Commands.h"
#include "common/AddressCheck.h"
#include "common/MailDate.h"

namespace tool {

namespace {

// Standard input without the line end that echo or a here-string adds.
std::string ReadInputLine() {
    std::string text = ReadStandardInput();
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    return text;
}

int RunParseDate(const Arguments& args) {
    if (!args.empty()) {
        std::fprintf(stderr, "usage: velm-tool parse-date < VALUE\n");
        return 2;
    }
    std::string listDate = common::ParseMailDate(ReadInputLine());
    std::printf("%s\n", listDate.c_str());
    return 0;
}

int RunCheckAddress(const Arguments& args) {
    if (!args.empty()) {
        std::fprintf(stderr, "usage: velm-tool check-address < ADDRESS\n");
        return 2;
    }
    std::string address = ReadInputLine();
    int code = common::CheckMailAddress(address);
    std::optional<std::size_t> position = common::CheckMailAddressDomain(address);
    if (position)
        std::printf("%d %zu\n", code, *position);
    else
        std::printf("%d\n", code);
    return code == common::kAddressGood ? 0 : 1;
}

const Command kParseDate{"parse-date",
                         "parse-date < VALUE              a Date header value in the list form (Japan time)",
                         RunParseDate};
const Command kCheckAddress{
    "check-address", "check-address < ADDRESS         address check code 0-7 (and bad domain position)",
    RunCheckAddress};

} // namespace
} // namespace tool
