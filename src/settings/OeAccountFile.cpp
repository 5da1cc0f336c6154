/*
 * Reads the other mail program's account file, a small XML document, into a mail account record.
 * ReadOeAccountElements decodes the bytes to UTF-8 and scans the tags, storing each leaf element's
 * text under its lower-cased name. ReadOeAccountName and ReadOeAccountFile read a file and pass
 * its elements on. ApplyOeAccountElements maps the known names onto account fields, reading every
 * number as hexadecimal. Attributes and nesting are dropped, so a later element of the same name
 * replaces an earlier one.
 */
#include "settings/OeAccountFile.h"

#include <cstdint>
#include <vector>

#include "common/AtomicFile.h"
#include "common/TextUtil.h"
#include "platform/Codepage.h"
#include "store/AccountTableEdit.h"

namespace settings {

namespace {

// A byte order mark decides the encoding and is dropped. Without one, a first byte pair of "<" and
// a zero byte picks UTF-16 by byte order. Anything else is taken as UTF-8 as it stands.
std::string DecodeText(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE"))
        return platform::ToUtf8(bytes.substr(2), "UTF-16LE");
    if (bytes.starts_with("\xFE\xFF"))
        return platform::ToUtf8(bytes.substr(2), "UTF-16BE");
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return std::string(bytes.substr(3));
    // "<" followed by a zero byte, or the other way round: UTF-16 without a mark.
    if (bytes.size() >= 2 && bytes[0] == '<' && bytes[1] == '\0')
        return platform::ToUtf8(bytes, "UTF-16LE");
    if (bytes.size() >= 2 && bytes[0] == '\0' && bytes[1] == '<')
        return platform::ToUtf8(bytes, "UTF-16BE");
    return std::string(bytes);
}

// Zero, values above the Unicode range and surrogate halves become U+FFFD. Example: 0xE9 is
// written as the two bytes C3 A9.
void AppendCodePoint(uint32_t cp, std::string& out) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Character data with its references decoded; an unknown reference stays as written.
void AppendCharacterData(std::string_view text, std::string& out) {
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t amp = text.find('&', pos);
        if (amp == std::string_view::npos) {
            out.append(text.substr(pos));
            return;
        }
        out.append(text.substr(pos, amp - pos));
        // The reference runs to the next ';' anywhere after the '&'. So "a & b;" looks up " b",
        // which is unknown and stays as text. With no ';' the reference is empty and never
        // decoded.
        const size_t semi = text.find(';', amp);
        const std::string_view ref =
            semi == std::string_view::npos ? std::string_view() : text.substr(amp + 1, semi - amp - 1);
        static const std::pair<std::string_view, char> kNamed[] = {
            {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        bool decoded = false;
        for (const auto& [name, c] : kNamed) {
            if (ref == name) {
                out.push_back(c);
                decoded = true;
            }
        }
        // A numeric reference needs two to eight characters and at least one digit: "#65" and
        // "#x41" both give 'A', while "#x" alone stays as text. Eight characters keep the value
        // within 32 bits.
        if (!decoded && ref.size() >= 2 && ref.size() <= 8 && ref[0] == '#') {
            const bool hex = ref[1] == 'x' || ref[1] == 'X';
            uint32_t cp = 0;
            bool digits = ref.size() > (hex ? 2u : 1u);
            for (char c : ref.substr(hex ? 2 : 1)) {
                const int digit = hex ? common::HexDigitValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
                digits = digits && digit >= 0;
                // A bad digit adds 0 but clears digits, so the whole reference is left as text.
                cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(digit < 0 ? 0 : digit);
            }
            if (digits) {
                AppendCodePoint(cp, out);
                decoded = true;
            }
        }
        // On success, scanning resumes after the ';'. Otherwise only the '&' is written and what
        // follows is scanned again as plain text.
        if (decoded) {
            pos = semi + 1;
        } else {
            out.push_back('&');
            pos = amp + 1;
        }
    }
}

// Takes hex digits after trimming and stops at the first other character: "0000006E" gives 110,
// and "" gives 0. The uint32_t arithmetic wraps on overflow.
uint32_t HexNumber(std::string_view text) {
    const std::string trimmed = common::TrimSpaces(text);
    uint32_t value = 0;
    for (char c : trimmed) {
        const int digit = common::HexDigitValue(c);
        if (digit < 0)
            break;
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    return value;
}

} // namespace

// Each open element on the stack collects its own character data. On closing, the text is stored
// only if the element had no child, so the root and any container drop theirs. A closing tag that
// does not match the innermost open element, letter case aside, is ignored. Elements still open at
// the end are never stored.
std::map<std::string, std::string> ReadOeAccountElements(std::string_view bytes) {
    const std::string text = DecodeText(bytes);
    struct Open {
        std::string name;
        std::string text;
        bool hasChild = false;
    };
    std::vector<Open> stack;
    std::map<std::string, std::string> elements;
    size_t pos = 0;
    // An account file is a root with one level of settings; a deeper tree is no account file.
    constexpr size_t kMaxDepth = 16;
    while (pos < text.size()) {
        const size_t lt = text.find('<', pos);
        const std::string_view data =
            std::string_view(text).substr(pos, (lt == std::string::npos ? text.size() : lt) - pos);
        // Text outside any open element is dropped.
        if (!stack.empty())
            AppendCharacterData(data, stack.back().text);
        if (lt == std::string::npos)
            break;
        const std::string_view rest = std::string_view(text).substr(lt);
        // An unterminated comment, instruction or declaration consumes the rest of the text.
        auto skipTo = [&](std::string_view end) {
            const size_t found = text.find(end, lt);
            pos = found == std::string::npos ? text.size() : found + end.size();
        };
        if (rest.starts_with("<!--")) {
            skipTo("-->");
        } else if (rest.starts_with("<![CDATA[")) {
            // CDATA is appended raw, without reference decoding; the 9 skips the opening
            // "<![CDATA[".
            const size_t end = text.find("]]>", lt);
            if (!stack.empty())
                stack.back().text.append(text, lt + 9,
                                         (end == std::string::npos ? text.size() : end) - lt - 9);
            pos = end == std::string::npos ? text.size() : end + 3;
        } else if (rest.starts_with("<?")) {
            skipTo("?>");
        } else if (rest.starts_with("<!")) {
            skipTo(">");
        } else {
            const size_t gt = text.find('>', lt);
            // A '<' with no later '>' ends the scan, keeping what was stored so far, as does
            // nesting past kMaxDepth.
            if (gt == std::string::npos)
                break;
            std::string_view tag = std::string_view(text).substr(lt + 1, gt - lt - 1);
            pos = gt + 1;
            if (tag.starts_with('/')) {
                const std::string name = common::LowerCaseDbcs(common::TrimSpaces(tag.substr(1)));
                if (!stack.empty() && common::LowerCaseDbcs(stack.back().name) == name) {
                    if (!stack.back().hasChild)
                        elements[name] = std::move(stack.back().text);
                    stack.pop_back();
                }
                continue;
            }
            // A self-closing element is stored as empty at once, replacing any earlier value. It
            // also marks its parent as having a child, so the parent's text is not stored.
            const bool empty = tag.ends_with('/');
            if (empty)
                tag.remove_suffix(1);
            // Anything after the name, such as attributes, is dropped.
            const size_t nameEnd = tag.find_first_of(" \t\r\n");
            const std::string name(tag.substr(0, nameEnd));
            if (name.empty())
                continue;
            if (!stack.empty())
                stack.back().hasChild = true;
            if (empty) {
                elements[common::LowerCaseDbcs(name)].clear();
            } else if (stack.size() < kMaxDepth) {
                stack.push_back({name, {}, false});
            } else {
                break;
            }
        }
    }
    return elements;
}

std::string ReadOeAccountName(const std::filesystem::path& file) {
    const std::optional<std::string> bytes = common::ReadFileBytes(file);
    if (!bytes)
        return {};
    const auto elements = ReadOeAccountElements(*bytes);
    auto found = elements.find("account_name");
    // Empty for an unreadable file or one without account_name. Surrounding whitespace is trimmed
    // here, though field values in ApplyOeAccountElements are not.
    return found == elements.end() ? std::string() : common::TrimSpaces(found->second);
}

void ApplyOeAccountElements(const std::map<std::string, std::string>& elements,
                            common::CMailAccount& account) {
    // Only fields whose element is present are set, except the two ports, which are first reset to
    // 110 and 25. Option bits are only ever added, never cleared.
    account.popPort = 110;
    account.smtpPort = 25;
    auto text = [&](const char* name) -> const std::string* {
        auto found = elements.find(name);
        return found == elements.end() ? nullptr : &found->second;
    };
    auto number = [&](const char* name) -> std::optional<uint32_t> {
        const std::string* value = text(name);
        return value ? std::optional<uint32_t>(HexNumber(*value)) : std::nullopt;
    };
    if (const std::string* v = text("pop3_server"))
        account.popServer = *v;
    if (const std::string* v = text("pop3_user_name"))
        account.popAccount = *v;
    if (auto n = number("pop3_port"))
        account.popPort = static_cast<int>(*n);
    // The value 0 switches receiving on; any other value leaves the bit as it was.
    if (auto n = number("pop3_skip_account"); n && *n == 0)
        account.options |= common::kAccountReceives;
    if (const std::string* v = text("smtp_display_name"))
        account.senderName = *v;
    // The SMTP server and port also fill the authentication server and port.
    if (const std::string* v = text("smtp_server")) {
        account.smtpServer = *v;
        account.authServer = *v;
    }
    if (const std::string* v = text("smtp_email_address"))
        account.senderAddress = *v;
    if (auto n = number("smtp_port")) {
        account.smtpPort = static_cast<int>(*n);
        account.authPort = static_cast<int>(*n);
    }
    // Values 1 and 2 add an authentication kind. Any other non-zero value turns on authentication
    // before sending without adding a kind.
    if (auto n = number("smtp_use_sicily"); n && *n != 0) {
        account.options |= common::kAccountAuthBeforeSend;
        if (*n == 1)
            account.authKind |= store::kAuthSmtpLogin;
        else if (*n == 2)
            account.authKind |= store::kAuthWithReceiveServer;
    }
    if (const std::string* v = text("smtp_user_name"))
        account.authAccount = *v;
    if (const std::string* v = text("smtp_reply_to_email_address"))
        account.replyAddress = *v;
    // The value 0, meaning mail is not left on the server, sets the delete-after-receiving bit.
    if (auto n = number("leave_mail_on_server"); n && *n == 0)
        account.options |= common::kAccountDeleteReceived;
    if (auto n = number("remove_when_deleted"); n && *n != 0)
        account.options |= common::kAccountDeleteWithTrash;
    if (auto n = number("remove_when_expired"); n && *n != 0)
        account.options |= common::kAccountKeepDays;
    if (auto n = number("expire_day"))
        account.serverDeleteDays = static_cast<int>(*n);
}

bool ReadOeAccountFile(const std::filesystem::path& file, common::CMailAccount& account) {
    const std::optional<std::string> bytes = common::ReadFileBytes(file);
    if (!bytes) {
        // An unreadable file still gets the default ports, the same values an empty file would
        // produce, but the call returns false.
        account.popPort = 110;
        account.smtpPort = 25;
        return false;
    }
    ApplyOeAccountElements(ReadOeAccountElements(*bytes), account);
    return true;
}

} // namespace settings
