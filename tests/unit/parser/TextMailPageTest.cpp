// The page of a text mail: heads, the header table and its notices, the framed and plain
// layouts, the highlighted line, the rotating work file, and the blank pages.

#include <gtest/gtest.h>

#include <string>

#include "parser/MailPage.h"
#include "support/TempDir.h"

namespace {

using testsupport::ReadFile;

// Every field the header table shows is filled; the subject is non-ASCII so the UTF-8 output can
// be checked.
common::CMailHeader FullHeader() {
    common::CMailHeader header;
    header.toLine = "To: a@example.jp";
    header.ccLine = "Cc: b@example.jp";
    header.fromName = "Taro";
    header.fromAddress = "taro@example.jp";
    header.subject = "件名";
    header.date = "09:30 04/01/2024";
    return header;
}

TEST(TextMailPage, HeadsDeclareUtf8AndThePrintTitleWhenPrinting) {
    // Flags 0: the whole head is compared byte for byte and it has no TITLE.
    std::string head = parser::BuildPrintHtmlHead(0);
    EXPECT_EQ(head, "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n"
                    "<HTML><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\r\n"
                    "</HEAD>\r\n");
    EXPECT_EQ(head.find("Shift_JIS"), std::string::npos);
    // kHeaderPrinting adds the print title to the head.
    EXPECT_NE(
        parser::BuildPrintHtmlHead(parser::kHeaderPrinting).find("<TITLE>Velmarquist メール印刷</TITLE>\r\n"),
        std::string::npos);

    parser::PageContext context;
    // The face holds a quote, '<' and '>'; the expected style shows all three removed while '/'
    // stays, so the name cannot end the quoted CSS value or the STYLE element.
    context.fontFace = "IPA\"ゴシック</style>";
    context.fontSizePt = 11;
    std::string styled = parser::BuildStyledHtmlHead(0, context);
    EXPECT_NE(styled.find("charset=UTF-8"), std::string::npos);
    EXPECT_NE(styled.find("BODY { font-size : 11pt; font-family : \"IPAゴシック/style\"; }"),
              std::string::npos)
        << styled;
    EXPECT_NE(styled.find("DIV { color : black; }"), std::string::npos);
    // 17 is the length of "</STYLE></HEAD>\r\n": 8 + 7 + 2.
    EXPECT_EQ(styled.substr(styled.size() - 17), "</STYLE></HEAD>\r\n");
}

TEST(HeaderTable, RowsAndEscaping) {
    parser::PageContext context;
    common::CMailHeader header = FullHeader();
    // Subject, sender and To line all carry markup that must come out escaped.
    header.subject = "<script>x</script> & 件名";
    header.fromName = "\"Evil\" <b>";
    header.toLine = "To: <img src=x onerror=y>";
    std::string table = parser::BuildHeaderTableHtml(header, false, context);
    EXPECT_NE(table.find("<I>Subject</I></TD><TD>: &lt;script&gt;x&lt;/script&gt; &amp; 件名</TD>"),
              std::string::npos)
        << table;
    // The sender's name and its address in angle brackets are escaped, then three full-width
    // spaces lead to the Date on the same row.
    EXPECT_NE(
        table.find("&quot;Evil&quot; &lt;b&gt;&lt;taro@example.jp&gt;　　　<I>Date</I>: 09:30 04/01/2024"),
        std::string::npos)
        << table;
    EXPECT_NE(table.find("<I>To</I></TD><TD>: &lt;img src=x onerror=y&gt;</TD>"), std::string::npos) << table;
    EXPECT_NE(table.find("<I>Cc</I></TD><TD>: b@example.jp</TD>"), std::string::npos) << table;
    // Without the printing flag the Date appears only beside the sender, not in a row of its own.
    EXPECT_EQ(table.find("<I>Date</I></TD>"), std::string::npos) << "the Date row is for printing";
    EXPECT_EQ(table.find("<table width"), std::string::npos);

    std::string framed = parser::BuildHeaderTableHtml(header, true, context);
    // rfind(..., 0) == 0 checks that the framed table starts with this text.
    EXPECT_EQ(framed.rfind("\r\n<table width=100% bgcolor=#f2f2f2><tbody><tr><td style=\"border-width", 0),
              0u)
        << framed;
    EXPECT_NE(framed.find("border-color : silver silver silver silver;"), std::string::npos);
    // 32 is the length of the closing tags, <br> and CR LF: 5 + 5 + 8 + 8 + 4 + 2.
    EXPECT_EQ(framed.substr(framed.size() - 32), "</td></tr></tbody></table><br>\r\n");

    header.flags |= parser::kHeaderPrinting;
    EXPECT_NE(
        parser::BuildHeaderTableHtml(header, false, context).find("<I>Date</I></TD><TD>: 09:30 04/01/2024"),
        std::string::npos);
}

TEST(HeaderTable, WhenThereIsNone) {
    parser::PageContext context;
    common::CMailHeader empty;
    empty.date = "09:30 04/01/2024";
    // A header with only a date gives no table at all, framed or not.
    EXPECT_EQ(parser::BuildHeaderTableHtml(empty, true, context), "");

    common::CMailHeader header = FullHeader();
    // kHeaderNoTable on the mail or kOptionNoHeaderTable in the options each suppress the table;
    // the printing flag overrides the option.
    header.flags = parser::kHeaderNoTable;
    EXPECT_EQ(parser::BuildHeaderTableHtml(header, true, context), "");
    header.flags = 0;
    context.optionsWord |= common::kOptionNoHeaderTable;
    EXPECT_EQ(parser::BuildHeaderTableHtml(header, true, context), "");
    header.flags = parser::kHeaderPrinting;
    EXPECT_NE(parser::BuildHeaderTableHtml(header, true, context), "") << "printing shows it anyway";
}

TEST(HeaderTable, Notices) {
    parser::PageContext context;
    common::CMailHeader header = FullHeader();
    // Receipt request, signature and encryption each add their own notice.
    header.flags = common::kHeaderReceiptRequested | common::kHeaderSigned | common::kHeaderEncrypted;
    std::string table = parser::BuildHeaderTableHtml(header, false, context);
    EXPECT_NE(
        table.find(
            "align=right><b>開封確認が要求されています。(このソフトは開封確認を送信しません)</b></div>"),
        std::string::npos);
    EXPECT_NE(
        table.find(
            "デジタル署名がされています（電子証明書は「メニュー⇒表示⇒電子証明書を表示する」で確認できます）"),
        std::string::npos);
    EXPECT_NE(table.find("暗号化されています（メール内容が表示されていない場合は一覧表の右クリック⇒プロパティ"
                         "⇒ファイルで参照できます）"),
              std::string::npos);
    context.certificateViewerAvailable = false;
    // Without a certificate viewer the signature notice, which points the reader to it, is left
    // out.
    EXPECT_EQ(parser::BuildHeaderTableHtml(header, false, context).find("デジタル署名"), std::string::npos);
}

TEST(RenderTextMailAsHtml, FramedAndPlainLayouts) {
    testsupport::TempDir dir;
    parser::PageContext context;
    int counter = 0;
    common::CMailHeader header = FullHeader();
    // The page is written into dir under a name taken from counter, which is passed by reference
    // and advanced; the path written is returned.
    auto path = parser::RenderTextMailAsHtml("<div>body</div>\n", header, context, dir.path(), counter);
    std::string page = ReadFile(path);
    // The framed page starts with the unprinted head and a grey BODY.
    EXPECT_EQ(
        page.rfind(parser::BuildPrintHtmlHead(0) + "<BODY bgcolor=#f2f2f2 text=#000000 topmargin=5>\r\n", 0),
        0u)
        << page;
    // The unframed header table is embedded whole in a cell, followed by a white row for the body.
    EXPECT_NE(page.find(parser::BuildHeaderTableHtml(header, false, context) +
                        "</td></tr>\r\n<tr bgcolor=#ffffff>"),
              std::string::npos);
    EXPECT_NE(page.find("border-color : silver silver silver silver;"), std::string::npos);
    EXPECT_NE(page.find("<div>body</div>\n</td></tr>\r\n</table>\r\n</BODY></HTML>\r\n"), std::string::npos)
        << page;

    context.optionsWord |= common::kOptionNoHeaderTable;
    // With the option set the plain layout is used: a fixed font on BODY, the text placed directly
    // inside it, and no header rows.
    page = ReadFile(parser::RenderTextMailAsHtml("text", header, context, dir.path(), counter));
    EXPECT_NE(
        page.find("<BODY style=\"font-family : メイリオ; font-size : 9pt;\" bgcolor=#ffffff text=#000000 "
                  "topmargin=15>\r\ntext</BODY></HTML>\r\n"),
        std::string::npos)
        << page;
    EXPECT_EQ(page.find("Subject"), std::string::npos);
}

// counter starts at 0 and the first name ends in 1; after 16 more calls counter is 17 and the name
// repeats, so 17 maps to the same name as 1, and counter 10 gives the "a" of Tempna.htm.
TEST(RenderTextMailAsHtml, SixteenNamesRotate) {
    testsupport::TempDir dir;
    parser::PageContext context;
    common::CMailHeader header;
    int counter = 0;
    auto first = parser::RenderTextMailAsHtml("x", header, context, dir.path(), counter);
    EXPECT_EQ(first.filename(), "Tempn1.htm");
    std::filesystem::path last;
    for (int i = 0; i < 16; ++i)
        last = parser::RenderTextMailAsHtml("x", header, context, dir.path(), counter);
    EXPECT_EQ(last, first);
    EXPECT_EQ(counter, 17);
    auto tenth = dir / "Tempna.htm";
    EXPECT_TRUE(std::filesystem::exists(tenth));
}

TEST(BlankPages, NothingSelectedAndEmptyList) {
    testsupport::TempDir dir;
    parser::PageContext context;
    auto path = dir / "blank.htm";
    // 10000 bytes already in the file: the exact comparison below shows the write replaces them
    // rather than overlaying them.
    testsupport::WriteFile(path, std::string(10000, 'o'));
    ASSERT_TRUE(parser::WriteNoItemSelectedPage(path, context));
    std::string page = ReadFile(path);
    EXPECT_EQ(page, parser::BuildStyledHtmlHead(0, context) +
                        "<BODY bgcolor=#ffffff text=#000000>\n"
                        "<center>アイテムが選択されていません<br>\n</BODY></HTML>\n");
    ASSERT_TRUE(parser::WriteNoItemsPage(path, context));
    EXPECT_NE(ReadFile(path).find("<center>表示する項目がありません<br>\n</BODY></HTML>\n"),
              std::string::npos);
    // A folder that does not exist makes the write report failure.
    EXPECT_FALSE(parser::WriteNoItemsPage(dir / "missing/blank.htm", context));
}

} // namespace
