/*
 * Checks DecodeAddressHeaderLine on To and Cc lines, then runs the result through
 * SplitAddressList. This proves the recipients stay the same in number and order. A decoded name
 * that holds a comma or semicolon comes back in double quotes, so the splitter cannot cut inside
 * it. A name without one is left bare.
 */
#include "common/AddressHeaderText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/AddressSplit.h"

namespace {

struct Case {
    const char* name;
    std::string line;
    std::string decoded;
    std::vector<std::string> addresses; // what SplitAddressList finds behind the label
};

TEST(DecodeAddressHeaderLine, EachRecipientStaysOneWhateverItsNameDecodesTo) {
    const std::vector<Case> cases = {
        {"a name that decodes to a comma",
         "To: =?UTF-8?B?55Sw5LitLCDlpKrpg44=?= <taro@example.jp>, b@example.jp",
         "To: \"田中, 太郎\" <taro@example.jp>, b@example.jp",
         {"taro@example.jp", "b@example.jp"}},
        {"a semicolon, second of three",
         "Cc: a@example.jp; =?UTF-8?B?VGFuYWthOyBUYXJv?= <t@example.jp>;c@example.jp",
         "Cc: a@example.jp; \"Tanaka; Taro\" <t@example.jp>;c@example.jp",
         {"a@example.jp", "t@example.jp", "c@example.jp"}},
        {"an encoded name without a separator decodes as the whole line",
         "To: =?UTF-8?B?55Sw5Lit?= <t@example.jp>, b@example.jp",
         "To: 田中<t@example.jp>, b@example.jp",
         {"t@example.jp", "b@example.jp"}},
        {"a quoted name keeps its comma",
         "To: \"Tanaka, Taro\" <t@example.jp>",
         "To: \"Tanaka, Taro\" <t@example.jp>",
         {"t@example.jp"}},
        {"no encoded word",
         "To: a@example.jp, b@example.jp",
         "To: a@example.jp, b@example.jp",
         {"a@example.jp", "b@example.jp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string decoded = common::DecodeAddressHeaderLine(c.line);
        EXPECT_EQ(decoded, c.decoded);
        std::vector<std::string> addresses;
        // substr(4) skips the four-byte label "To: " or "Cc: ", so only the address list reaches
        // the splitter.
        for (const common::AddressListItem& item : common::SplitAddressList(decoded.substr(4)))
            addresses.push_back(item.address);
        EXPECT_EQ(addresses, c.addresses);
    }
}

} // namespace
