/*
 * Reads and writes the address book's vCard entry files. ParseVCardItem walks the lines from
 * SplitVCardLines and keeps only the first card. It unfolds lines once a VERSION of 3 or more is
 * seen and joins soft breaks. FormatVCardItem writes the program's own 2.1 card in CP932, with
 * UTF-8 per value where CP932 fails and a quoted-printable note. VCardNameSequence lists the
 * folder once and hands out rising file numbers. WriteVCardItem names a new entry first, then
 * refuses foreign and read-only files and replaces the file whole.
 */
#include "addressbook/VCardFile.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "addressbook/VCardLines.h"
#include "common/AtomicFile.h"
#include "common/ShiftJis.h"
#include "common/TextUtil.h"
#include "parser/BodyText.h"
#include "platform/Codepage.h"
#include "platform/FileAttributes.h"

namespace addressbook {

namespace fs = std::filesystem;

// PREF alone is enough, so "EMAIL;PREF:" ranks 2 without INTERNET.
int ClassifyEmailParams(std::string_view params) {
    if (common::ContainsNoCase(params, "PREF"))
        return 2;
    return common::ContainsNoCase(params, "INTERNET") ? 1 : 0;
}

std::string EncodeQuotedPrintableNote(std::string_view note, size_t firstLineUsed) {
    constexpr size_t kMaxLine = 76;
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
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
        // A CR LF pair becomes its escape plus a physical line break. The "=" making that break
        // soft is added only when more text follows, so the note's last line ends in a plain CR
        // LF.
        if (c == '\r' && i + 1 < note.size() && note[i + 1] == '\n') {
            put("=0D=0A");
            ++i;
            if (i + 1 < note.size())
                out += "=";
            out += "\r\n";
            lineLength = 0;
            continue;
        }
        if (common::IsSjisLeadByte(note, i)) {
            // Both bytes of a double-byte character are escaped, the second even where it is ASCII.
            for (const unsigned char byte : {c, static_cast<unsigned char>(note[i + 1])}) {
                const char escape[3] = {'=', kHex[byte >> 4], kHex[byte & 0x0F]};
                put(std::string_view(escape, 3));
            }
            ++i;
            continue;
        }
        // "=" and "_" (0x5F, outside both ranges) are escaped; other printable ASCII, blank and
        // tab pass as themselves.
        if (c != '=' && ((c >= 0x21 && c <= 0x5E) || (c >= 0x60 && c <= 0x7E) || c == ' ' || c == '\t')) {
            put(std::string_view(&note[i], 1));
            continue;
        }
        const char escape[3] = {'=', kHex[c >> 4], kHex[c & 0x0F]};
        put(std::string_view(escape, 3));
    }
    // A note already ending in CR LF gets no second one; an empty note yields just CR LF.
    if (!note.ends_with("\r\n"))
        out += "\r\n";
    return out;
}

void ParseVCardItem(std::string_view bytes, CAddressEntry& entry) {
    const std::vector<std::string_view> lines = SplitVCardLines(bytes);
    // The card stays foreign until one of the program's own X- lines is seen.
    entry.foreign = true;
    bool begun = false;
    VCardVersion version = VCardVersion::None;
    std::string fallbackInternet;
    std::string fallbackOther;
    std::string noteRaw;
    VCardValueForm noteForm;
    bool haveNote = false;
    for (size_t i = 0; i < lines.size();) {
        if (!begun) {
            // Lines before BEGIN:VCARD are skipped; the test is a case-blind prefix match.
            begun = common::MatchPrefixNoCase(lines[i++], "BEGIN:VCARD") != 0;
            continue;
        }
        // Unfolding uses the version seen so far, so it starts only after a VERSION line of 3 or
        // more.
        const std::string line = UnfoldedLine(lines, i, version == VCardVersion::Utf8);
        if (common::MatchPrefixNoCase(line, "END:VCARD"))
            break; // only the first card of a file
        const VCardProperty property = SplitVCardProperty(line);
        const VCardValueForm form = ValueFormOf(property, version);
        const bool isNote = common::MatchPrefixNoCase(line, "NOTE") != 0;
        std::string value(property.value);
        // The note is joined across soft breaks even without a QUOTED-PRINTABLE parameter.
        if (EndsWithEquals(line)) {
            if (isNote || form.quotedPrintable)
                JoinSoftBreaks(value, lines, i);
            else
                ++i; // the one following line belongs to a value that is not read
        }
        if (PropertyNameIs(property, "VERSION")) {
            version = VersionOf(property.value);
        } else if (isNote) {
            if (!property.hasColon)
                continue;
            // A later NOTE line replaces an earlier one; it is decoded after the loop with the
            // form of its own line.
            noteRaw = std::move(value);
            noteForm = form;
            haveNote = true;
        } else if (PropertyNameIs(property, "N") && property.hasColon) {
            // Only the first two ";" parts are read. For example, "N:Doe;John;Q" gives family
            // "Doe" and given "John"; with no ";" the given name stays as reset.
            const size_t first = value.find(';');
            entry.familyName = DecodeVCardValue(std::string_view(value).substr(0, first), form);
            if (first != std::string::npos) {
                const size_t second = value.find(';', first + 1);
                entry.givenName =
                    DecodeVCardValue(std::string_view(value).substr(first + 1, second - first - 1), form);
            }
        } else if (PropertyNameIs(property, "FN") && property.hasColon) {
            entry.displayName = DecodeVCardValue(value, form);
        } else if (PropertyNameIs(property, "NICKNAME") && property.hasColon) {
            entry.recipientName = DecodeVCardValue(value, form);
        } else if (PropertyNameIs(property, "EMAIL")) {
            // Once a PREF address is set, every later EMAIL line is ignored.
            if (!entry.address.empty())
                continue;
            // The value after the last ":" (past a "mailto:" or a colon in the parameters); a line
            // without one holds no address.
            const size_t lastColon = line.rfind(':');
            if (lastColon == std::string::npos)
                continue;
            const std::string raw = common::TrimSpaces(std::string_view(line).substr(lastColon + 1));
            // Only the character set is applied to the address; quoted-printable and backslash
            // escapes are not decoded.
            const std::string address = DecodeVCardValue(raw, {form.utf8, form.guessUtf8, false, false});
            // Rank 1 and rank 0 addresses are kept only as the first of their kind. A rank 0 line
            // counts only with no parameters or a TYPE= parameter.
            const int rank = ClassifyEmailParams(property.params);
            if (rank == 2)
                entry.address = address;
            else if (rank == 1 && fallbackInternet.empty())
                fallbackInternet = address;
            else if (rank == 0 && fallbackOther.empty() &&
                     (property.params.empty() || common::ContainsNoCase(property.params, "TYPE=")))
                fallbackOther = address; // other programs' plain and typed lines
        } else if (common::MatchPrefixNoCase(line, "X-SERVER:")) {
            // Any of these four X- lines marks the card as the program's own, so WriteVCardItem
            // will rewrite it.
            entry.sendAccount = DecodeVCardValue(property.value, form);
            entry.foreign = false;
        } else if (common::MatchPrefixNoCase(line, "X-MARK-NO:")) {
            entry.mark = std::atoi(std::string(property.value).c_str());
            entry.foreign = false;
        } else if (common::MatchPrefixNoCase(line, "X-USE-COUNTER:")) {
            entry.useCounter = std::atoi(std::string(property.value).c_str());
            entry.foreign = false;
        } else if (common::MatchPrefixNoCase(line, "X-DATE:")) {
            entry.date = DecodeVCardValue(property.value, form);
            entry.foreign = false;
        }
    }
    // The fallbacks apply only when no PREF address was found, INTERNET before the other kind.
    if (entry.address.empty())
        entry.address = !fallbackInternet.empty() ? fallbackInternet : fallbackOther;
    if (haveNote)
        entry.note = DecodeVCardValue(noteRaw, noteForm);
}

bool ReadVCardItem(CAddressEntry& entry, const AddressEntryDefaults& defaults) {
    // The reset comes first, so a failed read leaves the defaults rather than the entry's old
    // values.
    ResetAddressEntry(entry, defaults);
    const std::optional<std::string> bytes = common::ReadFileBytes(entry.path);
    if (!bytes)
        return false;
    ParseVCardItem(*bytes, entry);
    return true;
}

namespace {

// The CP932 bytes of a value; false when CP932 cannot hold it.
bool ToCp932(std::string_view utf8, std::string& cp932) {
    bool lossless = true;
    cp932 = platform::FromUtf8(utf8, "CP932", &lossless);
    return lossless;
}

// "<name>:<value>" CR LF in CP932. A value that CP932 cannot hold (a name taken from mail with
// emoji, accents or Hangul) is written in UTF-8 after ";CHARSET=UTF-8", which the readers of a
// card take, so nothing is lost.
std::string PropertyLine(std::string_view name, std::string_view utf8) {
    std::string value;
    if (ToCp932(utf8, value))
        return std::string(name) + ":" + value + "\r\n";
    return std::string(name) + ";CHARSET=UTF-8:" + std::string(utf8) + "\r\n";
}

} // namespace

std::string FormatVCardItem(CAddressEntry& entry) {
    std::string out = "BEGIN:vCard\r\nVERSION:2.1\r\n";
    std::string shown;
    // FN prefers the display name, else "family given"; for example, family "Doe" and given "John"
    // give "Doe John".
    if (!entry.displayName.empty()) {
        shown = OneLineValue(entry.displayName);
    } else if (entry.familyName.empty()) {
        entry.familyName = entry.address;
        shown = OneLineValue(entry.familyName);
    } else {
        shown = OneLineValue(entry.familyName);
        if (!entry.givenName.empty())
            shown += " " + OneLineValue(entry.givenName);
    }
    out += PropertyLine("FN", shown);
    // N holds at most "family;given"; without a given name no ";" is written.
    std::string names = OneLineValue(entry.familyName);
    if (!entry.givenName.empty())
        names += ";" + OneLineValue(entry.givenName);
    out += PropertyLine("N", names);
    out += PropertyLine("NICKNAME", OneLineValue(entry.recipientName));
    out += PropertyLine("EMAIL;INTERNET,PREF", OneLineValue(entry.address));
    if (!entry.note.empty()) {
        std::string note;
        // The whole note is tried in CP932. If any character cannot be held, the whole note is
        // encoded from its UTF-8 bytes, and the header says so.
        const bool cp932 = ToCp932(entry.note, note);
        const std::string_view head =
            cp932 ? "NOTE;ENCODING=QUOTED-PRINTABLE:" : "NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:";
        out += head;
        // The header's length is passed so the first encoded line counts the text already on it.
        out += EncodeQuotedPrintableNote(cp932 ? note : entry.note, head.size());
    }
    // These values go through Utf8ToCp932 rather than PropertyLine, so they never get a CHARSET
    // parameter.
    out += "X-SERVER:" + platform::Utf8ToCp932(OneLineValue(entry.sendAccount));
    out += "\r\nX-USE-COUNTER:" + std::to_string(entry.useCounter);
    out += "\r\nX-MARK-NO:" + std::to_string(entry.mark);
    out += "\r\nX-DATE:" + platform::Utf8ToCp932(OneLineValue(entry.date));
    out += "\r\nEND:vCard\r\n";
    return out;
}

fs::path NewVCardPath(const fs::path& bookFolder) {
    return VCardNameSequence(bookFolder).Next();
}

VCardNameSequence::VCardNameSequence(const fs::path& bookFolder) : m_folder(bookFolder) {
    std::error_code ec;
    // A listing error just ends the scan; names seen so far stay taken, and a missing folder gives
    // an empty set.
    for (fs::directory_iterator it(bookFolder, ec), end; !ec && it != end; it.increment(ec))
        m_taken.insert(common::LowerCaseDbcs(it->path().filename().string()));
}

fs::path VCardNameSequence::Next() {
    // For example, with V00000000.vcf and V00000001.vcf present, the first Next gives
    // V00000002.vcf and the second V00000003.vcf. m_next moves past each name given, so m_taken
    // needs no update.
    for (;; ++m_next) {
        char name[32];
        std::snprintf(name, sizeof name, "V%08u.vcf", m_next);
        if (!m_taken.contains(common::LowerCaseDbcs(name))) {
            ++m_next;
            return m_folder / name;
        }
    }
}

VCardWriteResult WriteVCardItem(CAddressEntry& entry, const fs::path& bookFolder) {
    // A new entry gets its path even when it is foreign, before the foreign check returns.
    if (entry.state == kEntryStateNew)
        entry.path = NewVCardPath(bookFolder).string();
    if (entry.foreign)
        return VCardWriteResult::ForeignCard;
    // A read-only entry stays as it is; the replacing write would otherwise go round it.
    std::error_code ec;
    // An error from exists counts as no file, so the write is still attempted.
    if (fs::exists(entry.path, ec) && platform::IsReadOnly(entry.path))
        return VCardWriteResult::CannotWrite;
    if (!common::WriteFileAtomically(entry.path, FormatVCardItem(entry)))
        return VCardWriteResult::CannotWrite;
    return VCardWriteResult::Written;
}

} // namespace addressbook
