/*
 * Builds the help system's names and text: settings and view page file names, the frame page that
 * pairs the help menu with a page, and the help style sheet. HelpStyleSheet and HelpFontFace form
 * a round trip: the face is escaped by EscapeCssFontFace on the way in, and read back through
 * UnescapeCss and FirstCharacters on the way out. Frame sources are file addresses percent-encoded
 * from the paths. No function keeps state.
 */
#include "mainwnd/HelpPages.h"

#include "common/DataFolder.h"

#include <array>
#include <cstdio>

#include "common/ShiftJis.h"
#include "store/ListIds.h"

namespace mainwnd {

namespace {

// Indexed by the settings page number: 0 to 13 name a page, and any other number falls back to the
// folder.
constexpr std::array<const char*, 14> kSettingsPages = {
    "set_server.htm", "set_recv.htm",     "set_customd.htm", "set_tdsp.htm",   "set_ldsp.htm",
    "set_editor.htm", "set_customo.htm",  "set_sign.htm",    "set_mante.htm",  "set_spam.htm",
    "set_spam2.htm",  "set_security.htm", "set_backup.htm",  "set_webmail.htm"};

// Longest face HelpFontFace returns, counted in UTF-8 characters rather than bytes.
constexpr size_t kFaceCharacters = 32;

// A local path as the address a frame names: every byte but the unreserved ones and "/"
// percent-encoded.
std::string FileAddress(const std::filesystem::path& path) {
    std::string address = "file://";
    for (unsigned char c : path.generic_string()) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            address += static_cast<char>(c);
        } else {
            char escaped[4];
            // Four bytes hold '%', two hex digits and the terminator.
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            address += escaped;
        }
    }
    return address;
}

// A return of -1 marks a non-hex character, which ends an escape's digit run.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Writes 1 to 4 UTF-8 bytes (e.g. 0xE9 gives C3 A9); a code at or above 0x110000 appends nothing,
// so that escape vanishes.
void AppendUtf8(std::string& out, unsigned long code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x110000) {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// CSS escapes undone: a backslash and up to six hex digits (and one blank after them) is that
// character; a backslash before any other character is the character.
std::string UnescapeCss(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash that is the last character is kept as it is.
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        unsigned long code = 0;
        size_t digits = 0;
        // Up to six hex digits are read; e.g. "\5c x" reads 0x5C, skips the one space and yields a
        // backslash followed by "x".
        while (digits < 6 && i + 1 + digits < text.size() && HexValue(text[i + 1 + digits]) >= 0) {
            code = code * 16 + static_cast<unsigned long>(HexValue(text[i + 1 + digits]));
            ++digits;
        }
        // A backslash before a non-hex character is dropped and that character kept; the ++i also
        // skips it in the loop.
        if (digits == 0) {
            out += text[++i];
            continue;
        }
        i += digits;
        // One space after the digits belongs to the escape; a second space is kept.
        if (i + 1 < text.size() && text[i + 1] == ' ')
            ++i;
        AppendUtf8(out, code);
    }
    return out;
}

// Steps `count` characters by common::Utf8CharLength; text shorter than that comes back whole.
std::string FirstCharacters(const std::string& text, size_t count) {
    size_t pos = 0;
    for (size_t n = 0; n < count && pos < text.size(); ++n)
        pos += common::Utf8CharLength(text, pos);
    return text.substr(0, pos);
}

} // namespace

std::string GetSettingsHelpPage(const std::filesystem::path& programFolder, int page) {
    // The trailing "/" lets a page name be appended directly, and is kept alone for an
    // out-of-range number.
    const std::string folder = common::GetHelpFolder(programFolder).string() + "/";
    if (page < 0 || page >= static_cast<int>(kSettingsPages.size()))
        return folder;
    return folder + kSettingsPages[static_cast<size_t>(page)];
}

// Returns only file names relative to the help folder; the mail-folder kind splits on whether it
// is an account's receive folder.
std::string FolderHelpPage(int viewKind, bool accountReceiveFolder) {
    switch (viewKind) {
    case store::kViewMailFolder:
        return accountReceiveFolder ? "fol_recv.htm" : "fol_mailfol.htm";
    case store::kViewTrash:
        return "fol_dust.htm";
    case store::kViewPending:
        return "fol_send.htm";
    case store::kViewDrafts:
        return "fol_draft.htm";
    case store::kViewSent:
        return "fol_sended.htm";
    case store::kViewAddressList:
        return "fol_list.htm";
    case store::kViewJunk:
        return "fol_spam.htm";
    case store::kViewBackup:
        return "fol_backup.htm";
    case store::kViewBroadcast:
        return "fol_doho.htm";
    case store::kViewWebMail:
        return "fol_webmail.htm";
    case store::kViewOtherPrograms:
        return "fol_extern.htm";
    default:
        return {};
    }
}

std::string HelpFramePage(const std::filesystem::path& helpFolder, std::string_view page) {
    std::string text;
    // CR LF line ends throughout; the menu frame is 198 wide and the view frame takes the rest.
    text += "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Frameset//EN\">\r\n";
    text += "<HTML>\r\n<HEAD>\r\n";
    text += "<META http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\r\n";
    text += "<TITLE>Velmarquistヘルプ</TITLE>\r\n</HEAD>\r\n";
    text += "<FRAMESET cols=\"198,*\" frameborder=\"0\" border=\"0\">\r\n";
    text += "<FRAME src=\"" + FileAddress(helpFolder / "menu.htm") + "\" name=\"menu\" noresize>\r\n";
    // An empty page points the view frame at the folder's address with a trailing slash.
    const std::string view = page.empty() ? FileAddress(helpFolder) + "/" : FileAddress(helpFolder / page);
    text += "<FRAME src=\"" + view + "\" name=\"view\">\r\n";
    text += "</FRAMESET>\r\n</HTML>\r\n";
    return text;
}

std::string HelpStyleSheet(std::string_view face) {
    // The face is escaped before going between quotes, so it cannot close the string, the rule or
    // the STYLE element.
    const std::string family = "  font-family : \"" + EscapeCssFontFace(face) + "\";\r\n";
    const std::string heading = "  color : #191970;\r\n"
                                "  font-weight : normal;\r\n"
                                "  background-color : #b0c4de;\r\n"
                                "  border : 1px none #9999ff;\r\n"
                                "  border-top : 2px solid #f0f8ff;\r\n"
                                "  border-left : 2px solid #f0f8ff;\r\n"
                                "  border-right : 3px solid #a0b4ce;\r\n"
                                "  border-bottom : 3px solid #a0b4ce;\r\n"
                                "  padding : 5px 3px 3px 0.5em;\r\n";
    std::string text;
    text += "<STYLE type=\"text/css\">\r\n<!--\r\n";
    // Only BODY and TABLE carry the face; H2 and H3 share the heading block and differ in width
    // and size.
    text += "BODY,TABLE{\r\n  font-size : 10pt;\r\n" + family + "}\r\n";
    text += "p{\r\n  font-size : 10pt;\r\n  margin-left : 20px;\r\n  margin-right : 20px;\r\n}\r\n";
    text += "H2{\r\n  width : 100%;\r\n  font-size : 1.2em;\r\n" + heading + "}\r\n";
    text += "H3{\r\n  width : 85%;\r\n  font-size : 1.0em;\r\n" + heading + "}\r\n";
    text += "-->\r\n</STYLE>\r\n";
    return text;
}

std::string HelpFontFace(std::string_view styleSheet) {
    constexpr std::string_view kLead = "font-family : \"";
    // Only the first font-family declaration counts, which is where HelpStyleSheet writes the
    // face.
    const size_t start = styleSheet.find(kLead);
    if (start == std::string_view::npos)
        return {};
    const size_t begin = start + kLead.size();
    // A sheet from HelpStyleSheet holds a quote inside the face only as a hex escape, so the next
    // raw quote ends the face.
    const size_t end = styleSheet.find('"', begin);
    if (end == std::string_view::npos)
        return {};
    return FirstCharacters(UnescapeCss(styleSheet.substr(begin, end - begin)), kFaceCharacters);
}

std::string EscapeCssFontFace(std::string_view face) {
    std::string escaped;
    for (char c : face) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Control bytes and DEL are dropped, not escaped.
        if (u < 0x20 || u == 0x7F)
            continue;
        switch (c) {
        case '"':
        case '\\':
        case ';':
        case '{':
        case '}':
        case '<':
        case '>': {
            char hex[8];
            // Lowercase hex and then a space, e.g. a quotation mark becomes "\22 "; the space
            // keeps UnescapeCss from reading a following hex letter as part of the code.
            std::snprintf(hex, sizeof hex, "\\%x ", u);
            escaped += hex;
            break;
        }
        default:
            // Bytes at or above 0x80 pass through unchanged, so multibyte text stays whole.
            escaped += c;
        }
    }
    return escaped;
}

std::string OnlineHelpAddress() {
    return VELM_ONLINE_HELP;
}

} // namespace mainwnd
