/*
 * Reads and writes the address book's vCard files. Reading splits the bytes into physical lines
 * capped at kVCardMaxLineBytes and joins folded and quoted-printable continuations. It then splits
 * each property into name, parameters and value, and decodes values from CP932, or from UTF-8 for
 * 3.x/4.x cards and CHARSET=UTF-8 parameters. Writing always produces a 2.1 card in CP932 with a
 * quoted-printable note and the program's own X- properties. A card read without any of those
 * stays foreign, and WriteVCardItem will not write it. A new card gets the first free
 * V########.vcf name in the book folder.
 */
#include "store/VCardFile.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "common/AtomicFile.h"
#include "common/ShiftJis.h"
#include "common/TextUtil.h"
#include "parser/BodyText.h"
#include "platform/Codepage.h"
#include "platform/FileAttributes.h"

namespace store {

namespace {

namespace fs = std::filesystem;

// Case-insensitive substring test tried at every start position, used on parameter lists such as
// ";TYPE=INTERNET;PREF".
bool ContainsNoCase(std::string_view text, std::string_view word) {
    if (word.size() > text.size())
        return false;
    for (size_t pos = 0; pos + word.size() <= text.size(); ++pos)
        if (common::MatchPrefixNoCase(text.substr(pos), word))
            return true;
    return false;
}

bool IsValidUtf8(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        const size_t length = common::Utf8CharLengthAt(text, pos);
        // Utf8CharLengthAt answers 0 for bytes that start no valid character, which ends the
        // check.
        if (length == 0)
            return false;
        pos += length;
    }
    return true;
}

// The first kVCardMaxLineBytes bytes of a longer line without a cut character: a UTF-8 line is cut
// at a character start, any other by the CP932 rules.
std::string_view CutLongLine(std::string_view line) {
    size_t keep = kVCardMaxLineBytes;
    // Steps back past UTF-8 continuation bytes (10xxxxxx) so the cut falls on a character start.
    // If a 3-byte character starts at limit-1, keep becomes limit-1 and the whole character is
    // dropped. Reading line[keep] is in range because the line is longer than the limit.
    while (keep > 0 && (static_cast<unsigned char>(line[keep]) & 0xC0) == 0x80)
        --keep;
    // A prefix that is not valid UTF-8, such as CP932 text, falls back to the CP932 cut.
    if (IsValidUtf8(line.substr(0, keep)))
        return line.substr(0, keep);
    return common::CutSjisBytes(line, kVCardMaxLineBytes);
}

// The physical lines of the file, each cut at its first CR or LF and after kVCardMaxLineBytes
// bytes (never inside a character); the rest of a longer line is dropped, so it can never be
// read as a line of its own.
std::vector<std::string_view> SplitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    size_t pos = 0;
    while (pos < bytes.size()) {
        // Only LF ends a line; a CR cuts it short, so "A\rB\n" gives the line "A".
        size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(pos, end - pos);
        if (const size_t cr = line.find('\r'); cr != std::string_view::npos)
            line = line.substr(0, cr);
        if (line.size() > kVCardMaxLineBytes)
            line = CutLongLine(line);
        lines.push_back(line);
        // A final LF adds no empty last line, because the loop stops at the end of the bytes.
        pos = end + 1;
    }
    return lines;
}

// One property line: its name (upper case is not forced), the parameters after the name up to the
// first ":" (with their leading ";"), the value after the first ":".
struct Property {
    std::string_view name;
    std::string_view params;
    std::string_view value;
    bool hasColon = false;
};

Property SplitProperty(std::string_view line) {
    Property property;
    // Only the first colon separates the value, so "EMAIL:mailto:a@b" keeps "mailto:a@b" as its
    // value.
    const size_t colon = line.find(':');
    const std::string_view head = colon == std::string_view::npos ? line : line.substr(0, colon);
    const size_t semicolon = head.find(';');
    property.name = head.substr(0, semicolon);
    // The parameters keep their leading ";": "N;CHARSET=UTF-8:..." gives the name "N" and the
    // parameters ";CHARSET=UTF-8".
    property.params = semicolon == std::string_view::npos ? std::string_view() : head.substr(semicolon);
    if (colon != std::string_view::npos) {
        property.value = line.substr(colon + 1);
        property.hasColon = true;
    }
    return property;
}

bool NameIs(const Property& property, std::string_view name) {
    // Requires equal length as well as a full prefix match, so "N" does not match "NICKNAME".
    return property.name.size() == name.size() && common::MatchPrefixNoCase(property.name, name) == name.size();
}

// Where a value's bytes come from and how they are read.
struct ValueForm {
    bool utf8 = false;
    bool quotedPrintable = false;
    bool escaped = false; // vCard 3.0 and later: "\," "\;" "\n" "\\"
};

std::string Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // "\n" or "\N" becomes CRLF, and any other escaped character stands for itself ("\," gives
        // ","). A lone trailing backslash is copied as it is.
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            if (next == 'n' || next == 'N')
                out += "\r\n";
            else
                out += next;
            continue;
        }
        out += text[i];
    }
    return out;
}

std::string Decode(std::string_view raw, const ValueForm& form) {
    // The order matters: quoted-printable is decoded first, then vCard escapes, then the charset
    // conversion.
    std::string bytes = form.quotedPrintable ? parser::DecodeQuotedPrintable(raw) : std::string(raw);
    if (form.escaped)
        bytes = Unescape(bytes);
    return form.utf8 ? parser::ValidateUtf8(bytes) : platform::Cp932ToUtf8(bytes);
}

bool EndsWithEquals(std::string_view line) {
    return !line.empty() && line.back() == '=';
}

} // namespace

int ClassifyEmailParams(std::string_view params) {
    // PREF outranks INTERNET: ";INTERNET;PREF" ranks 2, ";INTERNET" ranks 1 and ";HOME" ranks 0.
    if (ContainsNoCase(params, "PREF"))
        return 2;
    return ContainsNoCase(params, "INTERNET") ? 1 : 0;
}

std::string EncodeQuotedPrintableNote(std::string_view note, size_t firstLineUsed) {
    constexpr size_t kMaxLine = 76;
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // firstLineUsed counts the property head on the first line. With the 31-byte NOTE head, at
    // most 44 one-byte tokens fit before the first soft break at 75.
    size_t lineLength = firstLineUsed;
    auto put = [&](std::string_view token) {
        // A soft break leaves room for its own "=".
        if (lineLength + token.size() > kMaxLine - 1 && lineLength > 0) {
            out += "=\r\n";
            lineLength = 0;
        }
        out += token;
        lineLength += token.size();
    };
    for (size_t i = 0; i < note.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(note[i]);
        // A CRLF is written as "=0D=0A" followed by a real line break, with "=" before it unless
        // it ends the note. For example, "a\r\nb" becomes "a=0D=0A=\r\nb\r\n".
        if (c == '\r' && i + 1 < note.size() && note[i + 1] == '\n') {
            put("=0D=0A");
            ++i;
            if (i + 1 < note.size())
                out += "=";
            out += "\r\n";
            lineLength = 0;
            continue;
        }
        // Printable ASCII except '=' and '_' (0x5F), plus blank and tab, pass through as they are.
        // CP932 bytes and a lone CR or LF are escaped.
        if (c != '=' && ((c >= 0x21 && c <= 0x5E) || (c >= 0x60 && c <= 0x7E) || c == ' ' || c == '\t')) {
            put(std::string_view(&note[i], 1));
            continue;
        }
        const char escape[3] = {'=', kHex[c >> 4], kHex[c & 0x0F]};
        put(std::string_view(escape, 3));
    }
    // A note that ends with CRLF already got its line end from the CRLF branch.
    if (!note.ends_with("\r\n"))
        out += "\r\n";
    return out;
}

void ParseVCardItem(std::string_view bytes, CAddressEntry& entry) {
    const std::vector<std::string_view> lines = SplitLines(bytes);
    // The entry stays foreign until one of the program's X- properties is read.
    entry.foreign = true;
    bool begun = false;
    bool cardUtf8 = false;
    std::string fallbackInternet;
    std::string fallbackOther;
    std::string noteRaw;
    ValueForm noteForm;
    bool haveNote = false;
    for (size_t i = 0; i < lines.size();) {
        std::string line(lines[i++]);
        if (!begun) {
            // Lines before BEGIN:VCARD are skipped, and the BEGIN line itself is consumed.
            begun = common::MatchPrefixNoCase(line, "BEGIN:VCARD") != 0;
            continue;
        }
        // Lines of vCard 3.0 and later are folded: a line that begins with a blank or tab goes on.
        while (cardUtf8 && i < lines.size() && !lines[i].empty() && (lines[i][0] == ' ' || lines[i][0] == '\t'))
            line += lines[i++].substr(1);
        if (common::MatchPrefixNoCase(line, "END:VCARD"))
            break;
        const Property property = SplitProperty(line);
        // The note is matched by line prefix, so parameters after NOTE do not matter.
        const bool isNote = common::MatchPrefixNoCase(line, "NOTE") != 0;
        const bool quoted = ContainsNoCase(property.params, "QUOTED-PRINTABLE");
        std::string value(property.value);
        if (EndsWithEquals(line)) {
            // For example, "NOTE;ENCODING=QUOTED-PRINTABLE:ab=" followed by "cd" gives the value
            // "abcd". Joining stops after a line that does not end with "=", which is kept, or at
            // an empty line, which is dropped.
            if (isNote || quoted) {
                // Soft line breaks: the lines that follow belong to this value.
                value.pop_back();
                while (i < lines.size()) {
                    const std::string_view next = lines[i++];
                    if (next.empty())
                        break;
                    if (!EndsWithEquals(next)) {
                        value += next;
                        break;
                    }
                    value += next.substr(0, next.size() - 1);
                }
            } else {
                // Any other property whose line ends with "=" skips exactly one following line.
                ++i; // the one following line belongs to a value that is not read
            }
        }
        ValueForm form;
        // Escapes are read only in 3.x/4.x cards, and such a card makes every value UTF-8.
        form.utf8 = cardUtf8 || ContainsNoCase(property.params, "CHARSET=UTF-8");
        form.quotedPrintable = quoted;
        form.escaped = cardUtf8;
        if (NameIs(property, "VERSION")) {
            const std::string_view version = property.value;
            // The version affects only the lines after it; lines before VERSION are read as CP932.
            cardUtf8 = version.starts_with("3.") || version.starts_with("4.");
        } else if (isNote) {
            if (!property.hasColon)
                continue;
            // The last NOTE wins. It is decoded after the loop with the form saved here.
            noteRaw = value;
            noteForm = form;
            haveNote = true;
        } else if (NameIs(property, "N") && property.hasColon) {
            // Only the first two fields of "Family;Given;..." are read. When there is no second
            // ";", the substr takes the rest, so "Yamada;Taro" gives "Yamada" and "Taro".
            const size_t first = value.find(';');
            entry.familyName = Decode(std::string_view(value).substr(0, first), form);
            if (first != std::string::npos) {
                const size_t second = value.find(';', first + 1);
                entry.givenName = Decode(std::string_view(value).substr(first + 1, second - first - 1), form);
            }
        } else if (NameIs(property, "FN") && property.hasColon) {
            entry.displayName = Decode(value, form);
        } else if (NameIs(property, "NICKNAME") && property.hasColon) {
            entry.recipientName = Decode(value, form);
        } else if (NameIs(property, "EMAIL")) {
            // Once a PREF address is set, later EMAIL lines are ignored, so the first PREF address
            // wins.
            if (!entry.address.empty())
                continue;
            // The value after the last ":" (a "mailto:" or a stray colon in the parameters).
            const size_t lastColon = line.rfind(':');
            const std::string address = common::TrimSpaces(
                lastColon == std::string::npos ? std::string_view(line).substr(property.name.size() + 1)
                                               : std::string_view(line).substr(lastColon + 1));
            const int rank = ClassifyEmailParams(property.params);
            if (rank == 2)
                entry.address = Decode(address, {form.utf8, false, false});
            else if (rank == 1 && fallbackInternet.empty())
                fallbackInternet = Decode(address, {form.utf8, false, false});
            else if (rank == 0 && fallbackOther.empty() &&
                     (property.params.empty() || ContainsNoCase(property.params, "TYPE=")))
                fallbackOther = Decode(address, {form.utf8, false, false});
        } else if (common::MatchPrefixNoCase(line, "X-SERVER:")) {
            entry.sendAccount = Decode(property.value, form);
            // Any of these X- properties marks the card as written by this program. The numeric
            // ones read 0 when the value is not a number.
            entry.foreign = false;
        } else if (common::MatchPrefixNoCase(line, "X-MARK-NO:")) {
            entry.mark = std::atoi(std::string(property.value).c_str());
            entry.foreign = false;
        } else if (common::MatchPrefixNoCase(line, "X-USE-COUNTER:")) {
            entry.useCounter = std::atoi(std::string(property.value).c_str());
            entry.foreign = false;
        } else if (common::MatchPrefixNoCase(line, "X-DATE:")) {
            entry.date = Decode(property.value, form);
            entry.foreign = false;
        }
    }
    // The fallbacks apply only when no PREF address was found: the first INTERNET address, else
    // the first plain or TYPE= address.
    if (entry.address.empty())
        entry.address = !fallbackInternet.empty() ? fallbackInternet : fallbackOther;
    if (haveNote)
        entry.note = Decode(noteRaw, noteForm);
}

bool ReadVCardItem(CAddressEntry& entry, const AddressEntryDefaults& defaults) {
    // The entry is reset first, so after a failed read it holds the defaults.
    ResetAddressEntry(entry, defaults);
    const std::optional<std::string> bytes = common::ReadFileBytes(entry.path);
    if (!bytes)
        return false;
    ParseVCardItem(*bytes, entry);
    return true;
}

std::string FormatVCardItem(CAddressEntry& entry) {
    // Each text value is put into CP932, the charset every value of the 2.1 card is written in.
    auto field = [](std::string_view text) { return platform::Utf8ToCp932(OneLineValue(text)); };
    std::string out = "BEGIN:vCard\r\nVERSION:2.1\r\n";
    if (!entry.displayName.empty()) {
        out += "FN:" + field(entry.displayName);
    } else if (entry.familyName.empty()) {
        // With neither a display name nor a family name, the address is stored into familyName.
        // The entry changes, and the N line carries the address too.
        entry.familyName = entry.address;
        out += "FN:" + field(entry.familyName);
    } else {
        out += "FN:" + field(entry.familyName);
        if (!entry.givenName.empty())
            out += " " + field(entry.givenName);
    }
    out += "\r\nN:" + field(entry.familyName);
    if (!entry.givenName.empty())
        out += ";" + field(entry.givenName);
    out += "\r\nNICKNAME:" + field(entry.recipientName);
    // Written with PREF, so reading the card back ranks this address 2.
    out += "\r\nEMAIL;INTERNET,PREF:" + field(entry.address) + "\r\n";
    if (!entry.note.empty()) {
        static constexpr std::string_view kNoteHead = "NOTE;ENCODING=QUOTED-PRINTABLE:";
        out += kNoteHead;
        // The note text ends with CRLF, so X-SERVER starts its own line without adding one.
        out += EncodeQuotedPrintableNote(platform::Utf8ToCp932(entry.note), kNoteHead.size());
    }
    out += "X-SERVER:" + field(entry.sendAccount);
    out += "\r\nX-USE-COUNTER:" + std::to_string(entry.useCounter);
    out += "\r\nX-MARK-NO:" + std::to_string(entry.mark);
    out += "\r\nX-DATE:" + field(entry.date);
    out += "\r\nEND:vCard\r\n";
    return out;
}

fs::path NewVCardPath(const fs::path& bookFolder) {
    std::unordered_set<std::string> taken;
    std::error_code ec;
    for (fs::directory_iterator it(bookFolder, ec), end; !ec && it != end; it.increment(ec))
        taken.insert(common::LowerCaseDbcs(it->path().filename().string()));
    for (unsigned number = 0;; ++number) {
        char name[32];
        // For example, number 7 gives "V00000007.vcf".
        std::snprintf(name, sizeof name, "V%08u.vcf", number);
        if (!taken.contains(common::LowerCaseDbcs(name)))
            return bookFolder / name;
    }
}

VCardWriteResult WriteVCardItem(CAddressEntry& entry, const fs::path& bookFolder) {
    if (entry.state == kEntryStateNew)
        entry.path = NewVCardPath(bookFolder).string();
    if (entry.foreign)
        return VCardWriteResult::ForeignCard;
    // A read-only entry stays as it is; the replacing write would otherwise go round it.
    std::error_code ec;
    // exists() is checked first, so a new file is not tested for read-only.
    if (fs::exists(entry.path, ec) && platform::IsReadOnly(entry.path))
        return VCardWriteResult::CannotWrite;
    if (!common::WriteFileAtomically(entry.path, FormatVCardItem(entry)))
        return VCardWriteResult::CannotWrite;
    return VCardWriteResult::Written;
}

} // namespace store
