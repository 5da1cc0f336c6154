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

namespace reading {

// What the page builders need of the main window and of the list pane the mail is shown from.
struct PageContext {
    int listId = 0;
    std::string textColor = "#000000";   // the pane's text colour
    std::string backColor = "#f2f2f2";   // kind 0: white becomes #f2f2f2
    std::string frameColor = "silver";   // kind 1: white becomes silver, else the deep shade
    std::string plainBackColor = "#ffffff"; // kind 2: the colour itself
    std::string fontFace = "メイリオ";     // the list font's face
    int fontSizePt = 9;                  // the mail font size
    uint32_t optionsWord = common::kDefaultOptionsWord;
    bool sentDateColumnShown = true;     // the catalogue shows the sent-date column
    bool certificateViewerAvailable = true;
    // The display request's state (0 idle, 1 running, 2 superseded); none outside the display worker.
    const std::atomic<int>* displayState = nullptr;

    bool Superseded() const { return displayState && displayState->load() == 2; }
};

// The page of one HTML part: styles, scripts, titles and META dropped, event attributes and remote
// sources neutralised, "cid:" sources pointed at the saved parts, the header table and the link list put in.
std::string BuildHtmlPage(std::string_view html, common::CParsedMail& mail, const PageContext& context);
// The attachment link list ("<hr>" and one line a saved part); empty without attachments.
std::string AppendLinkList(const common::CParsedMail& mail);
// "file:///" and the path, percent-escaped where a URL needs it.
std::string MakeFileUrl(const std::string& path);
// True when the page holds a link whose visible text shows another host than its target.
bool HasLinkMismatch(std::string_view page);
// The plain text of an HTML body; with `keepBreaks` the line breaks stay as "<br>".
std::string HtmlToText(std::string_view html, const common::CParsedMail& mail, bool keepBreaks);
// The HTML preview lines of a plain text (escaped, links made, quoted lines grey).
std::string BuildPreviewFile(std::string_view text, const common::CParsedMail& mail, const PageContext& context);
std::string ConvertTextToHtml(std::string_view text, uint32_t optionsWord);
// The text with " & < > and runs of blanks as entities and line ends as "<br>"; web and, with
// `mailtoLinks`, mail addresses become links whose href cannot break out of its attribute.
std::string EscapeTextForHtml(std::string_view text, bool blanksAsNbsp, bool mailtoLinks);

// The blank pages of the content view.
bool WriteNoItemSelectedPage(const std::filesystem::path& path, const PageContext& context);
bool WriteNoItemsPage(const std::filesystem::path& path, const PageContext& context);

// The head of a program-made page, with the print title when the header asks for printing (0x2).
std::string BuildPrintHtmlHead(uint32_t headerFlags);
std::string BuildStyledHtmlHead(uint32_t headerFlags, const PageContext& context);
// The table of Date, To, Cc, From and Subject with the notices (receipt asked, signed, encrypted).
std::string BuildHeaderTableHtml(const common::CMailHeader& header, bool withFrame, const PageContext& context);
// Writes the page of a text mail into "Tempn%x.htm" of `workFolder` (the counter's low four bits;
// the counter is raised first) and answers its path.
std::filesystem::path RenderTextMailAsHtml(std::string_view bodyHtml, const common::CMailHeader& header,
                                           int highlightLine, const PageContext& context,
                                           const std::filesystem::path& workFolder, int& pageCounter);

} // namespace reading
