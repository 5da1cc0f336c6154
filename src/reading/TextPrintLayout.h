#pragma once
// The page layout of printed plain text: how many characters fit a line and how many lines a
// page, the text broken into lines of that width (Shift-JIS columns), and every page's rows with
// its header ("n/m ページ", the draft title and date, the file name, the rule) and the place of
// each row on the page, in the printer's device units.

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace reading {

// What the printer tells of the header font and the page, in device units.
struct PrintDeviceMetrics {
    int fontHeight = 0;       // the character cell's height
    int externalLeading = 0;  // room the font asks for between lines
    int averageCharWidth = 0; // a half-width character's advance
    int pageWidth = 0;        // the whole printable page
    int pageHeight = 0;
};

struct TextPrintPlan {
    int linePitch = 100;
    int charWidth = 100;
    int charsPerLine = 5;
    int linesPerPage = 0;
};

// The pitch and character width (100 when the font gives 0), characters per line (in steps of
// five, at least 5) and lines per page.
TextPrintPlan PlanTextPrint(const PrintDeviceMetrics& metrics);

// The text's lines, tabs expanded, each broken so that it holds at most `charsPerLine` Shift-JIS
// columns (a double-width character is never split). One rule ends a line wherever it is met: a
// pair of two of CR and LF (CR LF, LF CR, CR CR, LF LF) ends one line, and so does a CR or LF
// alone; a text that ends with a line end has no empty line after it.
std::vector<std::string> BreakTextIntoLines(std::string_view text, int charsPerLine);

// What the header shows besides the page numbers.
struct PrintHeaderInfo {
    bool draftTitle = false; // the drafts view's title line with the date and time
    std::string productName = "Velmarquist";
    std::tm now{};        // the local time of the print
    std::string fileName; // "ﾌｧｲﾙ名: " line when not empty
};

struct PrintRow {
    int row = 0; // from the page's top; row r starts at r x pitch + 100
    std::string text;
    bool header = false; // header rows take the header font and reach far to the right
};

struct PrintPage {
    std::vector<PrintRow> rows;
};

// Every page of the lines: the first with the full header and the lines from row 6, the others
// with their page line and the lines from row 2; each page holds at least one line of text, so a
// page too short for its header still ends.
std::vector<PrintPage> LayOutTextPages(const std::vector<std::string>& lines, const TextPrintPlan& plan,
                                       const PrintHeaderInfo& info);

struct PrintRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};
// Where a row is drawn: 400 units from the left, one pitch high; a header row reaches 10000 to
// the right, a text row the page's width.
PrintRect PrintRowRect(const PrintRow& row, const TextPrintPlan& plan, int pageWidth);

// The header's texts.
std::string PrintPageNumberLine(int page, int total, int charsPerLine);
std::string DraftPrintTitleLine(const std::string& productName, const std::tm& now);

} // namespace reading
