// "mailto:" links as a new mail's fields: the path's addresses, cc, subject and body, decoded;
// nothing else of the link gets in.

#include "compose/MailtoLink.h"

#include <gtest/gtest.h>

using compose::MailtoFields;
using compose::ParseMailto;

// Each row's MailtoFields is brace-initialised as to, cc, subject and body. The rows show the
// following rules. The scheme is optional and matched in any case. Cc values are joined with
// commas, and only the first subject counts. Percent escapes are decoded but '+' stays a plus. CR,
// LF and NUL bytes vanish, and broken escapes stay literal. Bcc, attach and every other key are
// ignored.
TEST(MailtoLinkTest, Fields) {
    struct Row {
        const char* name;
        const char* link;
        MailtoFields fields;
    } rows[] = {
        {"address only", "mailto:a@example.jp", {"a@example.jp", "", "", ""}},
        {"without scheme", "a@example.jp?subject=Hi", {"a@example.jp", "", "Hi", ""}},
        {"scheme in capitals", "MAILTO:a@example.jp", {"a@example.jp", "", "", ""}},
        {"two addresses", "mailto:a@example.jp,b%40example.jp", {"a@example.jp,b@example.jp", "", "", ""}},
        {"keys without case, utf-8",
         "mailto:a@example.jp?SUBJECT=%E4%BB%B6%E5%90%8D&Cc=c@example.jp",
         {"a@example.jp", "c@example.jp", "件名", ""}},
        {"body keeps its line breaks", "mailto:?body=line1%0D%0Aline2", {"", "", "", "line1\r\nline2"}},
        {"plus is no blank", "mailto:a@example.jp?subject=a+b%20c", {"a@example.jp", "", "a+b c", ""}},
        {"cc twice", "mailto:?cc=c@example.jp&cc=d@example.jp", {"", "c@example.jp,d@example.jp", "", ""}},
        {"first subject counts", "mailto:?subject=one&subject=two", {"", "", "one", ""}},
        {"other fields left out",
         "mailto:a@example.jp?bcc=hidden@example.net&attach=/etc/passwd&in-reply-to=%3Cx%3E&X-Y=z",
         {"a@example.jp", "", "", ""}},
        {"header breaks removed",
         "mailto:a@example.jp%0D%0ABcc:%20x@example.net?subject=Hi%0D%0ABcc:%20y@example.net%00",
         {"a@example.jpBcc: x@example.net", "", "HiBcc: y@example.net", ""}},
        {"broken escapes stay", "mailto:?subject=100%&body=%zz%4", {"", "", "100%", "%zz%4"}},
        {"pairs without value", "mailto:a@example.jp?subject&&body=b", {"a@example.jp", "", "", "b"}},
    };
    // The comparison needs an equality operator on MailtoFields, and the row name labels any
    // mismatch.
    for (const Row& row : rows)
        EXPECT_EQ(ParseMailto(row.link), row.fields) << row.name;
}
