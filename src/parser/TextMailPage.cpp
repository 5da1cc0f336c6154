// The page of a plain-text mail: the head, the header table with its notices, the framed or
// plain body and the rotating "Tempn%x.htm" work file.

#include "parser/MailPage.h"

#include <cstdio>

#include "common/HtmlEscape.h"
#include "common/MailRecords.h"
#include "parser/PageFile.h"

namespace parser {

namespace {

// Every page head starts with this doctype, both the plain head and the styled head.
constexpr std::string_view kDocType = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n";

// A font face or colour placed into a style: quotes, markup and CSS punctuation removed.
std::string StyleWord(std::string_view text) {
    // Each character is checked on its own and the dropped ones leave no gap, so "MS \"Gothic\""
    // becomes "MS Gothic" and "a;b{c}" becomes "abc". The check compares unsigned values, so bytes
    // from 0x80 up pass and a multi-byte UTF-8 face name stays whole.
    std::string out;
    for (char c : text) {
        if (c != '"' && c != '\'' && c != '<' && c != '>' && c != '&' && c != ';' && c != '{' && c != '}' &&
            c != '\\' && static_cast<unsigned char>(c) >= 0x20)
            out += c;
    }
    return out;
}

// Both head builders share this start, and neither closes HEAD here, so the styled variant can add
// its STYLE block before it.
std::string HeadStart(uint32_t headerFlags) {
    std::string out(kDocType);
    out += "<HTML><HEAD>";
    out += kUtf8Meta;
    out += "\r\n";
    // The title line is written only when the printing flag is set; without it the head has no
    // TITLE at all.
    if (headerFlags & kHeaderPrinting)
        out += "<TITLE>Velmarquist メール印刷</TITLE>\r\n";
    return out;
}

std::string RowStart(const PageContext& context) {
    // A fontSizePt of 10 gives "font-size : 10pt;". The face is cleaned by StyleWord, but the size
    // goes in as the integer itself.
    return "<TR style=\"font-family : " + StyleWord(context.fontFace) +
           "; font-size : " + std::to_string(context.fontSizePt) + "pt;\">";
}

// valueHtml is inserted unchanged, so callers must pass text that is already escaped. The name
// cell is nowrap and top-aligned, so a long value wraps only in its own cell.
void AppendRow(std::string& out, const PageContext& context, std::string_view name,
               std::string_view valueHtml) {
    out += RowStart(context);
    out += "<TD nowrap valign=top><I>";
    out += name;
    out += "</I></TD><TD>: ";
    out += valueHtml;
    out += "</TD></TR>\r\n";
}

// The value of a "To: " or "Cc: " line behind its label.
std::string_view LineValue(std::string_view line, std::string_view label) {
    // The label is removed only when the line starts with it exactly. "To: a@x" gives "a@x", while
    // "to: a@x" or a line shorter than the label comes back whole.
    if (line.size() >= label.size() && line.compare(0, label.size(), label) == 0)
        line.remove_prefix(label.size());
    return line;
}

void AppendNotice(std::string& out, const PageContext& context, std::string_view text, bool rightBold) {
    // The text colour is cleaned, but `text` goes in raw. Each caller passes either fixed
    // markup-free text or text it has escaped first.
    out += "<div style=\"color : " + StyleWord(context.textColor) + ";\"";
    out += rightBold ? " align=right><b>" : ">";
    out += text;
    out += rightBold ? "</b></div>\r\n" : "</div>\r\n";
}

} // namespace

// This head has no STYLE block, so anything built on it must set fonts and colours inline.
std::string BuildPrintHtmlHead(uint32_t headerFlags) {
    return HeadStart(headerFlags) + "</HEAD>\r\n";
}

std::string BuildStyledHtmlHead(uint32_t headerFlags, const PageContext& context) {
    // The same cleaned face and size go into each of the three rules, so body text, tables and
    // text areas all match.
    std::string face = StyleWord(context.fontFace);
    std::string size = std::to_string(context.fontSizePt);
    std::string out = HeadStart(headerFlags);
    out += "<STYLE>\r\n";
    out += "BODY { font-size : " + size + "pt; font-family : \"" + face + "\"; }\r\n";
    out += "TABLE { font-size : " + size + "pt; font-family : \"" + face + "\"; }\r\n";
    out += "TEXTAREA { font-size : " + size + "pt; font-family : \"" + face + "\"; }\r\n";
    out += "DIV { color : black; }\r\n";
    out += "</STYLE></HEAD>\r\n";
    return out;
}

std::string BuildHeaderTableHtml(const common::CMailHeader& header, bool withFrame,
                                 const PageContext& context) {
    // The table is left out in three cases: the mail's own no-table flag, the user's no-table
    // option (ignored when printing, so a printout always has one), and all five header fields
    // empty.
    if (header.flags & kHeaderNoTable)
        return {};
    if (!(header.flags & kHeaderPrinting) && (context.optionsWord & common::kOptionNoHeaderTable))
        return {};
    if (header.toLine.empty() && header.ccLine.empty() && header.fromAddress.empty() &&
        header.fromName.empty() && header.subject.empty())
        return {};
    const bool mailtoLinks = (context.optionsWord & common::kOptionMailtoLinks) != 0;
    const std::string face = StyleWord(context.fontFace);
    const std::string size = std::to_string(context.fontSizePt);
    const std::string frame = StyleWord(context.frameColor);
    std::string out;
    // With a frame, the whole header table sits in a one-cell outer table that draws a solid thin
    // border in the frame colour on all four sides.
    if (withFrame) {
        out += "\r\n<table width=100% bgcolor=" + StyleWord(context.backColor) +
               "><tbody><tr><td style=\"border-width : thin thin thin thin;border-style : solid solid solid "
               "solid;"
               "border-color : " +
               frame + " " + frame + " " + frame + " " + frame +
               ";padding-top : 5px;padding-left : 5px;padding-right : 5px;padding-bottom : 5px;font-size : " +
               size + "pt;font-family : " + face + ";\">\r\n";
    }
    out += "<TABLE border=0 style=\"color : " + StyleWord(context.textColor) + ";\"><TBODY>\r\n";
    if (header.flags & kHeaderPrinting)
        AppendRow(out, context, "Date", common::EscapeHtmlText(header.date));
    if (!header.toLine.empty())
        AppendRow(out, context, "To",
                  EscapeTextForHtml(LineValue(header.toLine, "To: "), false, mailtoLinks));
    if (!header.ccLine.empty())
        AppendRow(out, context, "Cc",
                  EscapeTextForHtml(LineValue(header.ccLine, "Cc: "), false, mailtoLinks));
    if (!header.fromAddress.empty() || !header.fromName.empty()) {
        // A name "Ann" with address "a@x" gives "Ann&lt;a@x&gt;". An empty name still leaves the
        // brackets: "&lt;a@x&gt;".
        std::string from = common::EscapeHtmlText(header.fromName) + "&lt;" +
                           common::EscapeHtmlText(header.fromAddress) + "&gt;";
        if (context.sentDateColumnShown && !header.date.empty())
            from += "　　　<I>Date</I>: " + common::EscapeHtmlText(header.date);
        AppendRow(out, context, "From", from);
    }
    if (!header.subject.empty())
        AppendRow(out, context, "Subject", common::EscapeHtmlText(header.subject));
    out += "</TBODY></TABLE>";
    if (header.flags & common::kHeaderReceiptRequested)
        AppendNotice(out, context, "開封確認が要求されています。(このソフトは開封確認を送信しません)", true);
    // A non-empty S/MIME state replaces the signed notice. The signed notice is shown only when a
    // certificate viewer is available.
    if (!context.smimeState.empty())
        AppendNotice(out, context, common::EscapeHtmlText(context.smimeState),
                     false); // names from a certificate
    else if ((header.flags & common::kHeaderSigned) && context.certificateViewerAvailable)
        AppendNotice(
            out, context,
            "デジタル署名がされています（電子証明書は「メニュー⇒表示⇒電子証明書を表示する」で確認できます）",
            false);
    // The encrypted notice is also suppressed whenever an S/MIME state is shown.
    if ((header.flags & common::kHeaderEncrypted) && context.smimeState.empty())
        AppendNotice(out, context,
                     "暗号化されています（メール内容が表示されていない場合は一覧表の右クリック⇒プロパティ⇒フ"
                     "ァイルで参照できます）",
                     false);
    if (withFrame)
        out += "</td></tr></tbody></table><br>\r\n";
    return out;
}

std::filesystem::path RenderTextMailAsHtml(std::string_view bodyHtml, const common::CMailHeader& header,
                                           const PageContext& context,
                                           const std::filesystem::path& workFolder, int& pageCounter) {
    // The counter is raised before use and only its low four bits name the file, so names repeat
    // every 16 pages. For example, 17 gives "Tempn1.htm" and 26 gives "Tempna.htm", each replacing
    // the page written 16 calls earlier.
    ++pageCounter;
    char name[32];
    std::snprintf(name, sizeof name, "Tempn%x.htm", static_cast<unsigned>(pageCounter) & 0xF);
    const std::filesystem::path path = workFolder / name;

    const std::string face = StyleWord(context.fontFace);
    const std::string size = std::to_string(context.fontSizePt);
    // This uses the same rule as the first two early returns of BuildHeaderTableHtml. When every
    // header field is empty, the body is still framed under an empty header cell.
    const bool framed =
        (header.flags & kHeaderPrinting) ||
        (!(context.optionsWord & common::kOptionNoHeaderTable) && !(header.flags & kHeaderNoTable));
    // The plain head is used because this page styles its body inline rather than through a STYLE
    // block.
    std::string page = BuildPrintHtmlHead(header.flags);
    // The extra 4096 bytes leave room for the markup around the body, so the appends that follow
    // rarely reallocate.
    page.reserve(page.size() + bodyHtml.size() + 4096);
    if (framed) {
        const std::string frame = StyleWord(context.frameColor);
        page += "<BODY bgcolor=" + StyleWord(context.backColor) + " text=" + StyleWord(context.textColor) +
                " topmargin=5>\r\n";
        page += "<table cellspacing=0 cellpadding=0 width=100%>\r\n";
        page += "<tr><td>\r\n";
        // The header table is built without its own frame. Here the border is drawn around the
        // body cell below, on a white background.
        page += BuildHeaderTableHtml(header, false, context);
        page += "</td></tr>\r\n";
        page += "<tr bgcolor=#ffffff><td style=\"font-family : " + face + "; font-size : " + size +
                "pt; border-width : thin thin thin thin;\tborder-style : solid solid solid "
                "solid;border-color : " +
                frame + " " + frame + " " + frame + " " + frame +
                ";\tpadding-top : 5px;padding-left : 5px;padding-right : 5px;padding-bottom : 5px;color : "
                "black;\">\r\n";
    } else {
        // An unframed body uses plainBackColor instead of backColor and a wider top margin.
        page += "<BODY style=\"font-family : " + face + "; font-size : " + size +
                "pt;\" bgcolor=" + StyleWord(context.plainBackColor) +
                " text=" + StyleWord(context.textColor) + " topmargin=15>\r\n";
    }
    // bodyHtml goes in unchanged, so it must already be HTML.
    page += bodyHtml;
    if (framed)
        page += "</td></tr>\r\n</table>\r\n";
    page += "</BODY></HTML>\r\n";
    WritePageFile(path, page);
    return path;
}

} // namespace parser
