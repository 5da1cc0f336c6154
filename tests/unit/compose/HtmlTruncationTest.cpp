// Every prefix of a page full of edge forms goes through each scanner: a read past the end shows
// under the sanitizers, and each scanner stops.

#include <gtest/gtest.h>

#include "compose/HtmlImages.h"
#include "compose/HtmlSanitize.h"
#include "compose/HtmlText.h"

using namespace compose;

// Each scanner sees every prefix of one page. Its results are discarded, because only stopping and
// staying inside the prefix are checked.
TEST(HtmlScanners, EveryPrefixOfAnAwkwardPage) {
    const std::string page =
        "<!DOCTYPE html><html><head><META content=Author name=\"Velmarquist\">\r\n<meta charset=utf-8>"
        "<title>t&amp;</title><style>a<b</style></head><body background=file:///x%20y.png onload=x()>"
        "<!-- c --!><!---><!--><?pi?></ ><p title='a>b' x = \"q\">日本&#x3042;&#12354;&#xZZ;&nbsp&</p>"
        "<pre>\r\n a\r\n</pre><textarea>\r\n<b></textarea><img src=\"cid:x\"><img/src=y.png/>"
        "<img src = 'file://localhost/z%2'><script>1<2</script><object><object></object></object>"
        "<noscript><p></noscript><a href=\"&#106;avascript:x\">l</a>a=b_c \r\n";
    // The entry's path "y.png/" matches the unquoted src of <img/src=y.png/>, trailing slash
    // included. This gives both rewrite modes a listed image to act on.
    const ImageList list{{"y.png/", "id@v", "y.png"}};
    // Length runs from zero to the full size, so both the empty view and the whole page are
    // scanned.
    for (std::size_t length = 0; length <= page.size(); ++length) {
        const std::string_view prefix(page.data(), length);
        HtmlToPlainText(prefix);
        SanitizeHtmlForEditing(prefix);
        HasAuthorMetaTag(prefix);
        FormatHtmlLineBreaks(prefix, LineBreakMode::Source);
        FormatHtmlLineBreaks(prefix, LineBreakMode::Page);
        EncodeQuotedPrintable(prefix);
        RewriteImageSources(prefix, "/f", ImageRewrite::Store, list);
        RewriteImageSources(prefix, {}, ImageRewrite::Send, list);
        int references = 0;
        for (ImageReference r = FindNextImageReference(prefix); !r.path.empty();
             r = FindNextImageReference(prefix, r.next)) {
            // A next offset beyond the prefix would mean reading past its end. Capping the count
            // below ten makes a finder that fails to advance stop the test.
            ASSERT_LE(r.next, length);
            ASSERT_LT(++references, 10);
        }
    }
}
