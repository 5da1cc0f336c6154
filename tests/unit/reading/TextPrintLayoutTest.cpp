/*
 * Tests text printing step by step. PlanTextPrint turns device metrics into pitch, character
 * width, characters per line and lines per page. BreakTextIntoLines splits text by line ends and
 * display width. LayOutTextPages places header rows and text rows on pages. PrintRowRect gives a
 * row's rectangle, and PrintTextPages draws all of this on a PrintSurface. Plan fixes a plan so
 * the layout tests do not depend on device numbers.
 */
#include "reading/TextPrintLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reading/TextPrintRun.h"

using namespace reading;

namespace {

using Lines = std::vector<std::string>;

reading::TextPrintPlan Plan(int charsPerLine, int linesPerPage) {
    reading::TextPrintPlan plan;
    plan.linePitch = 50;
    plan.charWidth = 20;
    plan.charsPerLine = charsPerLine;
    plan.linesPerPage = linesPerPage;
    return plan;
}

// The rule under the first page's header: 53 full-width low lines.
std::string Rule() {
    std::string rule;
    for (int i = 0; i < 53; ++i)
        rule += "＿";
    return rule;
}

// Keeps only the row numbers of non-header rows, so a test can see where the body lines land on a
// page.
std::vector<int> TextRowsOf(const reading::PrintPage& page) {
    std::vector<int> rows;
    for (const reading::PrintRow& row : page.rows)
        if (!row.header)
            rows.push_back(row.row);
    return rows;
}

} // namespace

// Zero font metrics fall back to a pitch of 100 and a width of 100. The page sizes then give 15
// characters a line and 5 lines a page.
TEST(TextPrintLayout, PlansLinesAndPagesFromTheDeviceNumbers) {
    struct Case {
        const char* name;
        reading::PrintDeviceMetrics metrics;
        int pitch, charWidth, charsPerLine, linesPerPage;
    } cases[] = {
        // (4960 - 300) / 40 = 116 -> 115; (7016 - 100) / 80 = 86 -> 85.
        {"A4 at 600 dpi", {75, 5, 35, 4960, 7016}, 80, 40, 115, 85},
        // Fewer than 11 characters would fit: raised to 10, and five a line.
        {"narrow page", {75, 5, 35, 500, 7016}, 80, 40, 5, 85},
        {"font without numbers", {0, 0, 0, 2300, 1100}, 100, 100, 15, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const reading::TextPrintPlan plan = reading::PlanTextPrint(c.metrics);
        EXPECT_EQ(plan.linePitch, c.pitch);
        EXPECT_EQ(plan.charWidth, c.charWidth);
        EXPECT_EQ(plan.charsPerLine, c.charsPerLine);
        EXPECT_EQ(plan.linesPerPage, c.linesPerPage);
    }
}

// CR LF, a lone CR and a lone LF each end a line. Two CR LF pairs leave a blank line, but two CRs
// or two LFs together end just one line. Double-width characters count two columns and half-width
// kana one. A character that would cross the width moves to the next line. Traced: "a\tb" becomes
// a, eight spaces and b, ten columns cut after five.
TEST(TextPrintLayout, BreaksLinesByOneRuleForEveryLineEnd) {
    struct Case {
        const char* name;
        std::string text;
        int width;
        Lines lines;
    } cases[] = {
        {"CR LF", "ab\r\ncd\r\n", 10, {"ab", "cd"}},
        {"LF alone", "ab\ncd\n", 10, {"ab", "cd"}},
        {"CR alone", "ab\rcd", 10, {"ab", "cd"}},
        {"a blank line between CR LF pairs", "ab\r\n\r\ncd", 10, {"ab", "", "cd"}},
        {"CR CR ends one line", "ab\r\rcd", 10, {"ab", "cd"}},
        {"LF LF ends one line", "ab\n\ncd", 10, {"ab", "cd"}},
        {"three LF end two lines", "ab\n\n\ncd", 10, {"ab", "", "cd"}},
        {"wrapped at the width", "abcdefghijkl", 5, {"abcde", "fghij", "kl"}},
        {"double-width characters count two", "あいうえ", 5, {"あい", "うえ"}},
        {"a double-width character is never split", "abcdあ", 5, {"abcd", "あ"}},
        {"half-width kana count one", "ｱｲｳｴｵｶ", 5, {"ｱｲｳｴｵ", "ｶ"}},
        {"tabs expanded before the width is counted", "a\tb", 5, {"a    ", "    b"}},
        {"empty text", "", 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reading::BreakTextIntoLines(c.text, c.width), c.lines);
    }
}

// The first page's header: page number on row 0, title and time on row 1, file name on row 3, rule
// on row 4, then text from row 6. tm_mon 2 prints as month 3 because tm months count from 0.
TEST(TextPrintLayout, OneLineDraftIsPageOneOfOneWithTheFullHeader) {
    reading::PrintHeaderInfo info;
    info.draftTitle = true;
    info.now.tm_year = 2026 - 1900;
    info.now.tm_mon = 2;
    info.now.tm_mday = 7;
    info.now.tm_hour = 9;
    info.now.tm_min = 5;
    info.fileName = "/data/Ysnd/N000001.txt";
    const std::vector<reading::PrintPage> pages = reading::LayOutTextPages({"本文"}, Plan(20, 60), info);
    ASSERT_EQ(pages.size(), 1u);
    std::vector<std::pair<int, std::string>> rows;
    for (const reading::PrintRow& row : pages[0].rows)
        rows.emplace_back(row.row, row.text);
    const std::vector<std::pair<int, std::string>> expected = {
        {0, "      1/1 ページ"},
        {1, "Velmarquist　　　　　下書きメール印刷   　　     2026年 3月7日  9時 5分"},
        {3, "ﾌｧｲﾙ名: /data/Ysnd/N000001.txt"},
        {4, Rule()},
        {6, "本文"},
    };
    EXPECT_EQ(rows, expected);
}

TEST(TextPrintLayout, LaterPagesNumberEveryPageAndHoldTheirLines) {
    Lines lines;
    for (int i = 0; i < 30; ++i)
        lines.push_back("line " + std::to_string(i));
    // Without a file name the rule takes row 3; ten rows a page: 4 lines on the first, 8 later.
    const std::vector<reading::PrintPage> pages =
        reading::LayOutTextPages(lines, Plan(30, 10), reading::PrintHeaderInfo());
    ASSERT_EQ(pages.size(), 5u);
    EXPECT_EQ(pages[0].rows.front().text, std::string(16, ' ') + "1/5 ページ");
    EXPECT_EQ(pages[0].rows[1].row, 3);
    EXPECT_EQ(TextRowsOf(pages[0]), (std::vector<int>{6, 7, 8, 9}));
    EXPECT_EQ(pages[1].rows.front().text, std::string(18, ' ') + "2/5 ページ");
    EXPECT_EQ(TextRowsOf(pages[1]), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(pages[4].rows.back().text, "line 29");
    EXPECT_EQ(pages[4].rows.back().row, 3);
}

// Counting and drawing once split lines differently, so LF-only text got wrong page totals.
TEST(TextPrintLayout, LfAndCrLfTextGiveTheSamePages) {
    std::string crlf, lf;
    for (int i = 0; i < 50; ++i) {
        crlf += "row " + std::to_string(i) + "\r\n";
        lf += "row " + std::to_string(i) + "\n";
    }
    const reading::TextPrintPlan plan = Plan(40, 20);
    // Each text goes through BreakTextIntoLines before layout. Comparing each page's "n/N ページ" row
    // shows whether both texts give the same page totals.
    const std::vector<reading::PrintPage> a =
        reading::LayOutTextPages(reading::BreakTextIntoLines(crlf, 40), plan, {});
    const std::vector<reading::PrintPage> b =
        reading::LayOutTextPages(reading::BreakTextIntoLines(lf, 40), plan, {});
    ASSERT_EQ(a.size(), 3u); // 14 + 18 + 18 lines
    ASSERT_EQ(b.size(), a.size());
    for (size_t page = 0; page < a.size(); ++page)
        EXPECT_EQ(a[page].rows.front().text, b[page].rows.front().text);
}

// With zero lines a page, every page still takes one text line, row 6 on the first and row 2
// later, so layout ends after three pages.
TEST(TextPrintLayout, PageTooShortForItsHeaderStillEnds) {
    const std::vector<reading::PrintPage> pages = reading::LayOutTextPages({"a", "b", "c"}, Plan(5, 0), {});
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(TextRowsOf(pages[0]), std::vector<int>{6});
    EXPECT_EQ(TextRowsOf(pages[2]), std::vector<int>{2});
    EXPECT_EQ(pages[2].rows.front().text, "3/3 ページ"); // no room for an indent
}

// A header row's right edge is 10000 whatever page width is passed, while a text row stops at the
// given 3000. Both are one pitch high, 200 to 250.
TEST(TextPrintLayout, RowsArePlacedByPitchAndKind) {
    const reading::TextPrintPlan plan = Plan(20, 60);
    const reading::PrintRect header = reading::PrintRowRect({2, "x", true}, plan, 3000);
    EXPECT_EQ(header.left, 400);
    EXPECT_EQ(header.top, 200);
    EXPECT_EQ(header.bottom, 250);
    EXPECT_EQ(header.right, 10000);
    EXPECT_EQ(reading::PrintRowRect({6, "x", false}, plan, 3000).right, 3000);
}

namespace {

// Records what the printing draws, on a page of fixed numbers.
struct RecordingSurface : platform::PrintSurface {
    std::string font;
    std::vector<std::string> drawn; // "font|kind|text"
    int newPages = 0;
    int PageWidth() const override { return 2300; }
    int PageHeight() const override { return 1100; } // five lines a page at the pitch 100
    platform::PrintFontMetrics SelectFont(const platform::PrintFont& f) override {
        // The selected font is recorded as family/points/weight, plus "i" for italic, so each
        // drawn line shows which font was active.
        font = f.family + "/" + std::to_string(static_cast<int>(f.points)) + "/" + std::to_string(f.weight) +
               (f.italic ? "i" : "");
        return {90, 10, 90};
    }
    void DrawText(int, int, int, int, const std::string& text, TextKind kind) override {
        drawn.push_back(font + "|" + (kind == TextKind::Header ? "H" : "B") + "|" + text);
    }
    bool NewPage() override {
        ++newPages;
        return true;
    }
};

} // namespace

// One body line fits a page, so two lines give two pages and one NewPage call between them. Each
// page draws its page number first, the first page adds the rule, and then comes the text.
TEST(TextPrintRun, DrawsHeadersInTheHeaderFontAndTextInTheBodyFont) {
    RecordingSurface surface;
    reading::TextPrintJob job;
    job.text = "one\ntwo";
    job.headerFont = reading::PrintHeaderFont("Mono");
    job.bodyFont = reading::PrintBodyFont("Mono", common::FontSetting{-16, 128, 700, 1, "x"});
    // Fifteen characters a line, five lines a page: no room under the header, one line a page.
    EXPECT_EQ(reading::PrintTextPages(surface, job), 2);
    EXPECT_EQ(surface.newPages, 1);
    const std::vector<std::string> expected = {"Mono/9/600i|H| 1/2 ページ", "Mono/9/600i|H|" + Rule(),
                                               "Mono/12/700i|B|one", "Mono/9/600i|H|   2/2 ページ",
                                               "Mono/12/700i|B|two"};
    EXPECT_EQ(surface.drawn, expected);
}
