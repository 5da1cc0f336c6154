#pragma once
// Turning a parsed mail into what the content view shows: the HTML page of an HTML mail, the HTML
// preview lines of a text mail, plain text out of HTML, the attachment link list, the link-mismatch
// check, the header table and the page of a text mail. Pages are UTF-8.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/AppSettings.h"
#include "common/MailRecords.h"

namespace parser {

// Header flag bits the pages follow (besides those of common::MailHeaderFlag).
inline constexpr uint32_t kHeaderPrinting = 0x2;    // set by the print command before the parse
inline constexpr uint32_t kHeaderNoTable = 0x80000; // never a header table

// The fixed texts of the pages.
inline constexpr std::string_view kPrintTitle = "<TITLE>Velmarquist メール印刷</TITLE>\n";
inline constexpr std::string_view kLinkMismatchInfo = "URLのリンク不一致が発見されました";
inline constexpr std::string_view kConvertingStatus = "表示ファイル加工中...";
// The charset declaration every page the program writes carries.
inline constexpr std::string_view kUtf8Meta =
    "<META http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">";

// What the page builders need of the main window and of the list pane the mail is shown from.
struct PageContext {
    int listId = 0;
    std::string textColor = "#000000";      // the pane's text colour
    std::string backColor = "#f2f2f2";      // kind 0: white becomes #f2f2f2
    std::string frameColor = "silver";      // kind 1: white becomes silver, else the deep shade
    std::string plainBackColor = "#ffffff"; // kind 2: the colour itself
    std::string fontFace = "メイリオ";      // the list font's face
    int fontSizePt = 9;                     // the mail font size
    uint32_t optionsWord = common::kDefaultOptionsWord;
    bool sentDateColumnShown = true; // the catalogue shows the sent-date column
    bool certificateViewerAvailable = true;
    // A mail taken out of its S/MIME layers: what was found (the signature's verdict), shown in
    // place of the notes that it is signed or encrypted.
    std::string smimeState;
    // The display request's state (0 idle, 1 running, 2 superseded); none outside the display worker.
    const std::atomic<int>* displayState = nullptr;

    bool Superseded() const { return displayState && displayState->load() == 2; }
};

// The page of one HTML part: a UTF-8 charset declaration first (behind a leading DOCTYPE); styles,
// scripts, titles, META, frames, objects, forms, base and link elements dropped; event attributes
// and script addresses removed; "cid:" sources (and web images the mail carries as parts) pointed
// at the saved parts as file: URLs, other remote sources made inert; the header table put before
// the first <p>, <div, <table or <font, or behind the body tag; the link list before the first
// </body>, else at the end. Empty when the display request was superseded.
std::string BuildHtmlPage(std::string_view html, common::CParsedMail& mail, const PageContext& context);
// The attachment link list ("<hr>" and one line a saved part); empty without attachments.
std::string AppendLinkList(const common::CParsedMail& mail);
// "file:///" and the path, percent-escaped where a URL needs it.
std::string MakeFileUrl(const std::string& path);
// True when the page holds a link to an http:// or https:// address whose visible text shows an
// http:// or https:// address on another host (hosts compared without case, user name and port).
bool HasLinkMismatch(std::string_view page);
// The plain text of an HTML body: tags, comments, scripts, styles and the title dropped; "<br>",
// paragraphs, row and div ends become line breaks, written as "<br>" with `keepBreaks` (the text
// otherwise kept as HTML) and as CR LF without it (character references then read).
std::string HtmlToText(std::string_view html, const common::CParsedMail& mail, bool keepBreaks);
// The HTML preview lines of a plain text (escaped, links made, quoted lines grey), one line a
// CR LF or LF; empty when the display request was superseded.
std::string BuildPreviewFile(std::string_view text, const common::CParsedMail& mail,
                             const PageContext& context);
// The same for the search results and the preview of items; mail links when the options ask.
std::string ConvertTextToHtml(std::string_view text, uint32_t optionsWord);
// One preview line: "<br>\n" when empty, a grey div when it begins with ">", else a plain div.
std::string QuotedLineToHtml(std::string_view line, bool mailtoLinks);
void AppendPreviewLine(std::string_view line, bool mailtoLinks, std::string& out);
// The text with " & < > as entities and line ends as "<br>"; with `blanksAsNbsp` blanks in a run
// or at a line's start or end as "&nbsp;" (a lone blank between words stays, so lines wrap). Web
// and file addresses and, with `mailtoLinks`, mail addresses become links; an address ends at
// quotes, "<", ">" and (web) blanks, and its href is escaped, so it cannot add an attribute.
std::string EscapeTextForHtml(std::string_view text, bool blanksAsNbsp, bool mailtoLinks);

// The blank pages of the content view, written anew; false when the file cannot be written.
bool WriteNoItemSelectedPage(const std::filesystem::path& path, const PageContext& context);
bool WriteNoItemsPage(const std::filesystem::path& path, const PageContext& context);

// The head of a program-made page, with the print title when the header asks for printing (0x2).
std::string BuildPrintHtmlHead(uint32_t headerFlags);
std::string BuildStyledHtmlHead(uint32_t headerFlags, const PageContext& context);
// The table of Date, To, Cc, From and Subject with the notices (receipt asked, signed, encrypted).
std::string BuildHeaderTableHtml(const common::CMailHeader& header, bool withFrame,
                                 const PageContext& context);
// Writes the page of a text mail into "Tempn%x.htm" of `workFolder` (the counter's low four bits;
// the counter is raised first) and answers its path, also when the file could not be written.
std::filesystem::path RenderTextMailAsHtml(std::string_view bodyHtml, const common::CMailHeader& header,
                                           const PageContext& context,
                                           const std::filesystem::path& workFolder, int& pageCounter);

} // namespace parser
