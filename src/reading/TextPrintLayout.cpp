#include "reading/TextPrintLayout.h"

#include <algorithm>
#include <cstdio>

#include "common/ShiftJis.h"
#include "common/TextUtil.h"

namespace reading {

namespace {

constexpr int kFirstPageTextRow = 6;
constexpr int kLaterPageTextRow = 2;
constexpr int kRowTop = 100;
constexpr int kRowLeft = 400;
constexpr int kHeaderRight = 10000;

std::string Repeat(std::string_view piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

bool IsLineEndByte(char c) {
    return c == '\r' || c == '\n';
}

// Breaks one line without line ends into pieces of at most `width` columns.
void BreakLine(std::string_view line, int width, std::vector<std::string>& out) {
    std::string piece;
    int columns = 0;
    for (size_t pos = 0; pos < line.size();) {
        const size_t length = common::Utf8CharLength(line, pos);
        const int charColumns = static_cast<int>(common::SjisWidthOfChar(line, pos));
        if (columns > 0 && columns + charColumns > width) {
            out.push_back(std::move(piece));
            piece.clear();
            columns = 0;
        }
        piece.append(line.substr(pos, length));
        columns += charColumns;
        pos += length;
    }
    out.push_back(std::move(piece));
}

} // namespace

TextPrintPlan PlanTextPrint(const PrintDeviceMetrics& metrics) {
    TextPrintPlan plan;
    plan.linePitch = metrics.fontHeight + metrics.externalLeading;
    plan.charWidth = metrics.averageCharWidth + metrics.externalLeading;
    if (plan.linePitch <= 0)
        plan.linePitch = 100;
    if (plan.charWidth <= 0)
        plan.charWidth = 100;
    const int width = std::max((metrics.pageWidth - 300) / plan.charWidth, 10);
    plan.charsPerLine = ((width + 4) / 5) * 5 - 5;
    plan.linesPerPage = (((metrics.pageHeight - 100) / plan.linePitch + 4) / 5) * 5 - 5;
    return plan;
}

std::vector<std::string> BreakTextIntoLines(std::string_view text, int charsPerLine) {
    std::vector<std::string> lines;
    size_t start = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        if (!IsLineEndByte(text[pos])) {
            ++pos;
            continue;
        }
        BreakLine(common::ExpandTabs(text.substr(start, pos - start)), charsPerLine, lines);
        pos += (pos + 1 < text.size() && IsLineEndByte(text[pos + 1])) ? 2 : 1;
        start = pos;
    }
    if (start < text.size())
        BreakLine(common::ExpandTabs(text.substr(start)), charsPerLine, lines);
    return lines;
}

std::string PrintPageNumberLine(int page, int total, int charsPerLine) {
    char number[64];
    std::snprintf(number, sizeof number, "%d/%d ページ", page, total);
    const int indent = charsPerLine - (page == 1 ? 14 : 12);
    return std::string(static_cast<size_t>(std::max(indent, 0)), ' ') + number;
}

std::string DraftPrintTitleLine(const std::string& productName, const std::tm& now) {
    char date[64];
    std::snprintf(date, sizeof date, "%4d年%2d月%d日 %2d時%2d分", now.tm_year + 1900, now.tm_mon + 1,
                  now.tm_mday, now.tm_hour, now.tm_min);
    return productName + "　　　　　下書きメール印刷   　　     " + date;
}

std::vector<PrintPage> LayOutTextPages(const std::vector<std::string>& lines, const TextPrintPlan& plan,
                                       const PrintHeaderInfo& info) {
    std::vector<PrintPage> pages;
    size_t next = 0;
    do {
        PrintPage page;
        int row = 0;
        if (pages.empty()) {
            page.rows.push_back({0, {}, true}); // the page line, numbered below
            if (info.draftTitle)
                page.rows.push_back({1, DraftPrintTitleLine(info.productName, info.now), true});
            int ruleRow = 3;
            if (!info.fileName.empty())
                page.rows.push_back({ruleRow++, "ﾌｧｲﾙ名: " + info.fileName, true});
            page.rows.push_back({ruleRow, Repeat("＿", 53), true});
            row = kFirstPageTextRow;
        } else {
            page.rows.push_back({0, {}, true});
            row = kLaterPageTextRow;
        }
        // At least one line a page, however short the page.
        do {
            if (next < lines.size())
                page.rows.push_back({row, lines[next], false});
            ++next;
            ++row;
        } while (next < lines.size() && row < plan.linesPerPage);
        pages.push_back(std::move(page));
    } while (next < lines.size());
    const int total = static_cast<int>(pages.size());
    for (int i = 0; i < total; ++i)
        pages[i].rows.front().text = PrintPageNumberLine(i + 1, total, plan.charsPerLine);
    return pages;
}

PrintRect PrintRowRect(const PrintRow& row, const TextPrintPlan& plan, int pageWidth) {
    PrintRect rect;
    rect.left = kRowLeft;
    rect.top = row.row * plan.linePitch + kRowTop;
    rect.bottom = rect.top + plan.linePitch;
    rect.right = row.header ? kHeaderRight : pageWidth;
    return rect;
}

} // namespace reading
