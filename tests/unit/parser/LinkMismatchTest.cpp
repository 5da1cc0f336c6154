// Links whose visible text shows another web host than their target.

#include <gtest/gtest.h>

#include "parser/MailPage.h"

namespace {

// The shown host is read only from text that is itself an address. Host letters are compared
// without case, port, path and query are ignored, and a name before '@' in the target is not taken
// as its host. The shown text is gathered across inner tags with references decoded. A mailto
// target is not compared, one mismatching link among several is enough, and an unclosed link or an
// empty page gives false.
TEST(HasLinkMismatch, ComparesTheShownHostWithTheTargetHost) {
    struct Case {
        const char* name;
        const char* page;
        bool mismatch;
    } cases[] = {
        {"other host", "<A href=\"http://evil.example/login\">http://bank.example/login</A>", true},
        {"same host, other path", "<a href=\"http://bank.example/a\">http://bank.example/b/c</a>", false},
        {"text without an address", "<a href=\"http://evil.example/\">click here</a>", false},
        {"host followed by words", "<a href=\"http://bank.example\">http://bank.example now</a>", false},
        {"host followed by Japanese", "<a href=\"http://bank.example/\">http://bank.example。ここ</a>",
         false},
        {"host case", "<a href=\"http://Bank.Example/\">http://bank.example/</a>", false},
        {"port and query", "<a href=\"http://bank.example:8080?x=1\">http://bank.example/</a>", false},
        {"user name hides the host", "<a href=\"http://bank.example@evil.example/\">http://bank.example/</a>",
         true},
        {"https target", "<a href=\"https://evil.example/\">https://bank.example/</a>", true},
        {"https text on http link", "<a href=\"http://evil.example/\">https://bank.example/</a>", true},
        {"href not first", "<a class=x target=_blank href='http://evil.example/'>http://bank.example/</a>",
         true},
        {"text inside tags", "<a href=\"http://evil.example/\"><b>http://</b><i>bank.example</i></a>", true},
        {"text written with references", "<a href=\"http://evil.example/\">&#104;ttp://bank&#46;example</a>",
         true},
        {"mail link", "<a href=\"mailto:a@bank.example\">http://bank.example/</a>", false},
        {"later link mismatches",
         "<a href=\"http://a.example/\">http://a.example/</a> <a "
         "href=\"http://b.example/\">http://c.example/</a>",
         true},
        {"link without end", "<a href=\"http://a.example/\">text <p>more http://a.example/x", false},
        {"empty", "", false},
    };
    // Each case's name is printed in its failure message.
    for (const Case& c : cases)
        EXPECT_EQ(parser::HasLinkMismatch(c.page), c.mismatch) << c.name;
}

TEST(HasLinkMismatch, FixedInformationText) {
    // The fixed message text is compared byte for byte, so any change to kLinkMismatchInfo fails
    // here.
    EXPECT_EQ(parser::kLinkMismatchInfo, "URLのリンク不一致が発見されました");
}

} // namespace
