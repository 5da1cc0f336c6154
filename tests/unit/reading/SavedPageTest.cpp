/*
 * Tests EmbedPageImages, which turns the file URLs of pictures under the data folder into base64
 * data URLs. Links, files outside the root, missing files and paths that climb out of the root
 * through .. are left as they are. FileUrl writes each picture's URL, and each row pairs an input
 * page with the page expected back.
 */
#include "reading/SavedPage.h"

#include <gtest/gtest.h>

#include "common/Base64.h"
#include "support/TempDir.h"

using namespace reading;
using testsupport::TempDir;
using testsupport::WriteFile;
namespace fs = std::filesystem;

namespace {

// Only spaces are escaped, as %20. For "a picture.png" to be embedded, the escaped name has to be
// turned back into the file's real path.
std::string FileUrl(const fs::path& path) {
    std::string url = "file://";
    for (char c : path.string())
        url += c == ' ' ? std::string("%20") : std::string(1, c);
    return url;
}

} // namespace

// The pictures of a saved page come from work files that the next display deletes: each one
// below the data folder goes into the page, whatever way the page names it; links, files
// elsewhere and files that are gone stay as they were.
TEST(SavedPageTest, PicturesBelowTheRootAreCarriedInThePage) {
    TempDir dir;
    const fs::path root = dir.path() / "data";
    const fs::path png = root / "Mail/Attf/1/a picture.png";
    const fs::path jpg = root / "Mail/Attf/1/b.jpg";
    const fs::path outside = dir.path() / "elsewhere.png";
    // Each expected data URL is the MIME type for the file's extension plus the Base64 of exactly
    // the bytes written to that file.
    const std::string pngBytes = std::string("\x89PNG\r\n\x1a\n", 8) + "rest";
    WriteFile(png, pngBytes);
    WriteFile(jpg, "\xFF\xD8\xFF\xE0jpeg");
    WriteFile(outside, pngBytes);
    const std::string pngData = "data:image/png;base64," + common::Base64Encode(pngBytes);
    const std::string jpgData = "data:image/jpeg;base64," + common::Base64Encode("\xFF\xD8\xFF\xE0jpeg");

    struct Row {
        const char* name;
        std::string page;
        std::string expected;
    };
    // The rows cover src, an upper-case SRC in single quotes, background, and url() inside a style
    // with &quot; quoting. An href is a link rather than a picture, so it stays.
    const std::vector<Row> rows = {
        {"img src", "<img src=\"" + FileUrl(png) + "\">", "<img src=\"" + pngData + "\">"},
        {"single quotes", "<IMG SRC='" + FileUrl(jpg) + "'>", "<IMG SRC='" + jpgData + "'>"},
        {"background", "<td background=\"" + FileUrl(jpg) + "\">", "<td background=\"" + jpgData + "\">"},
        {"style url", "<p style=\"background:url(&quot;" + FileUrl(png) + "&quot;)\">",
         "<p style=\"background:url(&quot;" + pngData + "&quot;)\">"},
        {"link stays", "<a href=\"" + FileUrl(png) + "\">x</a>", "<a href=\"" + FileUrl(png) + "\">x</a>"},
        {"outside the root", "<img src=\"" + FileUrl(outside) + "\">",
         "<img src=\"" + FileUrl(outside) + "\">"},
        {"gone", "<img src=\"" + FileUrl(root / "Mail/Attf/1/gone.png") + "\">",
         "<img src=\"" + FileUrl(root / "Mail/Attf/1/gone.png") + "\">"},
        {"climbing out", "<img src=\"" + FileUrl(root / "Mail/../../elsewhere.png") + "\">",
         "<img src=\"" + FileUrl(root / "Mail/../../elsewhere.png") + "\">"},
        {"text", "a file: word", "a file: word"},
    };
    // "climbing out" starts with the root path but resolves outside it through "../..", so its URL
    // is left unchanged.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(reading::EmbedPageImages(row.page, root), row.expected);
    }
}
