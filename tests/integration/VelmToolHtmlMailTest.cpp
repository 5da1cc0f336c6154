// velm-tool html-mail and html-to-text, their output read back by python's email package and by
// reformime.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "integration/VelmToolRun.h"
#include "support/TempDir.h"

namespace {

using testsupport::TempDir;
using testsupport::WriteFile;

std::string ReadText(const std::filesystem::path& path) {
    // Binary mode keeps CR bytes, so the CRLF endings the reader script writes can be compared
    // exactly.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What python's email package and reformime make of one html-mail run.
struct ReadBack {
    testsupport::ProcessRun run;
    // The MIME structure as the reader prints it, for example
    // "multipart/alternative(text/plain,text/html)".
    std::string tree;
    // The content IDs of the image parts, split from the comma-separated "ids" line.
    std::vector<std::string> ids;
    std::string pythonParts; // "part type charset encoding" lines
    // Every content-type reformime reports, multipart containers included, in the order it lists
    // them.
    std::vector<std::string> reformimeTypes;
    // text, html and quopri are files the reader script writes into the test directory, and mail
    // is the tool's raw output. The directory is reused, so a run overwrites the previous run's
    // files.
    std::string text, html, quopri, mail;
};

// The options get "html-mail" in front and the page path last. The reader script is found in the
// integration directory next to the fixtures directory. Its output lines are sorted by prefix: a
// "defects" line must say 0, and every other line goes into pythonParts.
ReadBack MakeAndRead(const TempDir& dir, const std::string& page, std::vector<std::string> options) {
    WriteFile(dir / "page.htm", page);
    options.insert(options.begin(), "html-mail");
    options.push_back((dir / "page.htm").string());
    ReadBack back;
    back.run = testsupport::RunVelmTool(options);
    back.mail = back.run.out;
    WriteFile(dir / "out.eml", back.mail);
    const testsupport::ProcessRun python = testsupport::RunProcess(
        {"/usr/bin/python3",
         (std::filesystem::path(VELM_FIXTURES).parent_path() / "integration/read_html_mail.py").string(),
         (dir / "out.eml").string(), dir.path().string()});
    EXPECT_EQ(python.exitCode, 0) << python.err;
    std::istringstream lines(python.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("tree "))
            back.tree = line.substr(5);
        else if (line.starts_with("ids ")) {
            std::istringstream ids(line.substr(4));
            for (std::string id; std::getline(ids, id, ',');)
                back.ids.push_back(id);
        } else if (line.starts_with("defects "))
            EXPECT_EQ(line, "defects 0");
        else
            back.pythonParts += line + "\n";
    }
    const testsupport::ProcessRun reformime =
        testsupport::RunProcess({"/usr/bin/reformime", "-i"}, {.input = back.mail});
    EXPECT_EQ(reformime.exitCode, 0) << reformime.err;
    std::istringstream info(reformime.out);
    for (std::string line; std::getline(info, line);)
        if (line.starts_with("content-type: "))
            back.reformimeTypes.push_back(line.substr(14));
    back.text = ReadText(dir / "text.txt");
    back.html = ReadText(dir / "html.htm");
    back.quopri = ReadText(dir / "quopri.htm");
    return back;
}

// Captures everything after "cid:" up to the next double quote, so only quoted references count.
// Duplicates are kept: a page that names one image twice gives two entries.
std::vector<std::string> Cids(const std::string& html) {
    std::vector<std::string> found;
    const std::regex re("cid:([^\"]+)");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), re); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1]);
    return found;
}

const std::string kPage =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
    "</head>\r\n<body background=\"img/bg.gif\"><p>日本語の本文 \"引用\" &amp; more</p>\r\n"
    "<img src=\"img/a.png\"><img src=\"file://IMGDIR/a.png\"><img src=\"http://example.org/r.png\">"
    "</body></html>";

TEST(VelmToolHtmlMail, FourKindsReadBackAlike) {
    TempDir dir;
    WriteFile(dir / "img/a.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(3000, '\x01'));
    WriteFile(dir / "img/bg.gif", "GIF89a background");
    const std::string withImages = std::regex_replace(kPage, std::regex("IMGDIR"), (dir / "img").string());
    const std::string noImages = "<p>日本語の本文 <b>だけ</b></p>";
    const std::string alternative = "multipart/alternative(text/plain,text/html)";
    struct Row {
        std::string page, kind, tree;
    } rows[] = {
        // The image found last comes first, as the parts are listed.
        {noImages, "0", alternative},
        {noImages, "1", "multipart/mixed(" + alternative + ",text/plain)"},
        {withImages, "2", "multipart/related(" + alternative + ",image/png,image/gif)"},
        {withImages, "3",
         "multipart/mixed(multipart/related(" + alternative + ",image/png,image/gif),text/plain)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("kind " + row.kind);
        const ReadBack back = MakeAndRead(dir, row.page, {"--kind", row.kind});
        EXPECT_EQ(back.run.exitCode, 0) << back.run.err;
        EXPECT_EQ(back.tree, row.tree);
        // reformime sees the same parts in the same order.
        std::string types;
        for (const std::string& type : back.reformimeTypes)
            types += type + ",";
        // Brackets become commas and runs of commas shrink to one. So
        // "multipart/mixed(multipart/alternative(text/plain,text/html),text/plain)" becomes
        // "multipart/mixed,multipart/alternative,text/plain,text/html,text/plain,", the form the
        // reformime list takes with its trailing comma.
        std::string flat = std::regex_replace(row.tree, std::regex("[()]"), ",");
        flat = std::regex_replace(flat, std::regex(",+"), ",");
        EXPECT_EQ(types, flat.ends_with(",") ? flat : flat + ",");
        EXPECT_NE(back.text.find("日本語の本文"), std::string::npos) << back.text;
        EXPECT_NE(back.pythonParts.find("part text/html iso-2022-jp quoted-printable"), std::string::npos);
        // Each image once; every cid of the page names a part.
        const std::vector<std::string> cids = Cids(back.html);
        EXPECT_EQ(std::set<std::string>(cids.begin(), cids.end()),
                  std::set<std::string>(back.ids.begin(), back.ids.end()));
        // Three cid references: the background, and a.png twice. Only two parts come with them,
        // because both a.png references point at one file. The http image stays a plain link.
        EXPECT_EQ(cids.size(), row.page == withImages ? 3u : 0u);
        if (row.page == withImages) {
            EXPECT_EQ(back.ids.size(), 2u);
            EXPECT_NE(back.html.find("<img src=\"http://example.org/r.png\">"), std::string::npos);
            // The page's charset meta, utf-8 in the source, must be rewritten to match the part's
            // iso-2022-jp.
            EXPECT_NE(back.html.find("charset=iso-2022-jp\""), std::string::npos);
        }
    }
}

TEST(VelmToolHtmlMail, HtmlPartDecodesToTheSource) {
    TempDir dir;
    // 200 'w's force soft line breaks. The trailing space and tab before CRLF and the literal
    // "=3D" test the quoted-printable escapes checked below.
    const std::string page =
        "<html><head><meta http-equiv=Content-Type content=\"text/html; charset=iso-2022-jp\">"
        "</head>\r\n<body><p style=\"margin=0\">" +
        std::string(200, 'w') + " 全角の行が長く続く" + std::string(30, 'x') +
        "</p>line with a trailing space \r\n" + "tab\t\r\n=3D stays =3D\r\n</body></html>";
    const ReadBack back = MakeAndRead(dir, page, {});
    EXPECT_EQ(back.run.exitCode, 0);
    EXPECT_EQ(back.html, page + "\r\n");
    EXPECT_EQ(back.quopri, page + "\r\n");
    EXPECT_NE(back.mail.find("=\r\n"), std::string::npos);
    EXPECT_NE(back.mail.find("trailing space=20\r\n"), std::string::npos);
    // The '=' of "=3D" is itself encoded, giving "=3D3D". A tab right before the line end becomes
    // "=09".
    EXPECT_NE(back.mail.find("tab=09\r\n=3D3D stays =3D3D\r\n"), std::string::npos);
}

TEST(VelmToolHtmlMail, TextIso2022JpCannotCarryGoesAsUtf8) {
    TempDir dir;
    // é and the emoji are not in ISO-2022-JP, so both parts fall back to UTF-8: base64 for the
    // text part and quoted-printable for the HTML part.
    const ReadBack back = MakeAndRead(dir, "<p>Café 😀 日本</p>", {});
    EXPECT_EQ(back.run.exitCode, 0);
    EXPECT_EQ(back.pythonParts, "part text/plain utf-8 base64\npart text/html utf-8 quoted-printable\n");
    EXPECT_EQ(back.text, "Café 😀 日本\r\n");
    EXPECT_EQ(back.html, "<p>Café 😀 日本</p>\r\n");
}

TEST(VelmToolHtmlMail, MissingAttachmentIsReported) {
    TempDir dir;
    const ReadBack back = MakeAndRead(dir, "<p>x</p>", {"--kind", "1", "--attach", "/no/such/file.zip"});
    EXPECT_EQ(back.run.exitCode, 1);
    EXPECT_NE(back.run.err.find("missing attachment: /no/such/file.zip"), std::string::npos);
    // Despite exit code 1, the mail is still printed and read back, with a text/plain part after
    // the alternative part.
    EXPECT_EQ(back.tree, "multipart/mixed(multipart/alternative(text/plain,text/html),text/plain)");
}

TEST(VelmToolHtmlMail, HtmlToTextAndUsage) {
    TempDir dir;
    // The title is dropped, &nbsp; becomes a space (hence two spaces after "a"), and each div ends
    // a CRLF line.
    WriteFile(dir / "p.htm", "<title>T</title><div>a&nbsp; \"b\"</div><div>c</div>");
    const testsupport::ProcessRun run = testsupport::RunVelmTool({"html-to-text", (dir / "p.htm").string()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "a  \"b\"\r\nc\r\n");
    // Kind 4 is outside the 0–3 the first test uses, and a call without a page is a usage error
    // too; both exit 2.
    EXPECT_EQ(testsupport::RunVelmTool({"html-mail", "--kind", "4", "x.htm"}).exitCode, 2);
    EXPECT_EQ(testsupport::RunVelmTool({"html-mail"}).exitCode, 2);
}

} // namespace
