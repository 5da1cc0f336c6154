/*
 * Checks the image helpers. FindNextImageReference walks a page from an offset and returns each
 * image path together with the offset to resume from. IsLocalReference tells file paths apart from
 * scheme links. RewriteImageSources and FindImageContentId map listed images to content ids for
 * sending, or into a store folder. AllReferences chains the finder calls until the path comes back
 * empty, so each expected list shows which tags, attributes and decodings count as references.
 */
#include <gtest/gtest.h>

#include "compose/HtmlImages.h"

using namespace compose;

namespace {

// Each call resumes at the previous result's next offset, and the first empty path ends the walk.
std::vector<std::string> AllReferences(std::string_view page) {
    std::vector<std::string> found;
    for (ImageReference r = FindNextImageReference(page); !r.path.empty();
         r = FindNextImageReference(page, r.next))
        found.push_back(r.path);
    return found;
}

TEST(FindNextImageReference, ImagesAndBackgroundsInOrder) {
    const std::string page = "<BODY background=file:///home/u/bg.png text=#000000>"
                             "<!-- <img src=\"hidden.png\"> -->"
                             "<p title=\"<img src='no.png'>\">x</p>"
                             "<IMG alt='a > b' SRC=\"file:///home/u/my%20pic.jpg\">"
                             "<img src='rel/a&amp;b.gif'><img src=\"https://example.org/x.png\">"
                             "<script>var s = '<img src=\"js.png\">';</script><img src=\"\"><img>";
    EXPECT_EQ(AllReferences(page), (std::vector<std::string>{"/home/u/bg.png", "/home/u/my pic.jpg",
                                                             "rel/a&b.gif", "https://example.org/x.png"}));
    const ImageReference none = FindNextImageReference("<p>no images</p>");
    EXPECT_TRUE(none.path.empty());
    // With no image the returned offset is the page length: "<p>no images</p>" is 16 characters.
    EXPECT_EQ(none.next, 16u);
}

TEST(IsLocalReference, SchemesAreNotLocal) {
    EXPECT_TRUE(IsLocalReference("a.png"));
    EXPECT_TRUE(IsLocalReference("/abs/a.png"));
    EXPECT_TRUE(IsLocalReference("FILE:///abs/a.png"));
    EXPECT_TRUE(IsLocalReference("C:/x.png"));
    for (const char* remote :
         {"http://h/a.png", "https://h/a.png", "data:image/png;base64,AAAA", "cid:x@y", ""})
        EXPECT_FALSE(IsLocalReference(remote)) << remote;
}

TEST(RewriteImageSources, SendAndStore) {
    const ImageList list{{"/home/u/a.png", "id1@v", "/home/u/a.png"}, {"bg.gif", "id2@v", "/f/bg.gif"}};
    const std::string page =
        "<body bgcolor=#fff background=\"bg.gif\"><img src=\"file:///home/u/a.png\" width=3>"
        "<img src=\"/etc/secret.png\"><img src=\"http://h/x.png\"><img src=\"cid:keep\">";
    // Send turns listed images into cid: links and drops a local src that is not in the list. It
    // leaves http and cid links as they are.
    EXPECT_EQ(RewriteImageSources(page, {}, ImageRewrite::Send, list),
              "<body bgcolor=#fff background=\"cid:id2@v\"><img src=\"cid:id1@v\" width=3>"
              "<img ><img src=\"http://h/x.png\"><img src=\"cid:keep\">");
    EXPECT_EQ(RewriteImageSources(page, "/store/x", ImageRewrite::Store, list),
              "<body bgcolor=#fff background=\"/store/x/id2@v\"><img src=\"file:///store/x/id1@v\" width=3>"
              "<img src=\"/etc/secret.png\"><img src=\"http://h/x.png\"><img src=\"cid:keep\">");
    EXPECT_EQ(FindImageContentId("bg.gif", list), "id2@v");
    // Lookup by path is case-sensitive.
    EXPECT_EQ(FindImageContentId("BG.gif", list), "");
}

} // namespace
