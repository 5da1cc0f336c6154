#include "common/MailItem.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "common/AtomicFile.h"
#include "common/MailDate.h"
#include "common/ShiftJis.h"
#include "common/TextUtil.h"
#include "platform/Codepage.h"
#include "platform/FileMove.h"

namespace fs = std::filesystem;

namespace common {

namespace {

// Room of a whole path in Shift-JIS bytes, and of one file name in bytes on Linux.
constexpr long kMaxPathBytes = 254;
constexpr size_t kMaxNameBytes = 255;

constexpr size_t kFlagFieldLength = 12; // eight digits and ".eml"
constexpr std::string_view kNoFlagsField = "_00000000";

bool IsForbiddenNameByte(unsigned char c) {
    constexpr std::string_view kForbidden = "\"*/:<>?\\|";
    return c < 0x20 || c == 0x7F || kForbidden.find(static_cast<char>(c)) != std::string_view::npos;
}

// A part of a file name with every byte a name must not hold turned into "_": the forbidden
// characters, the C0 and C1 controls, DEL and bytes that begin no valid UTF-8 character (a Linux
// file name taken from a mail must stay readable as UTF-8). Every other character stays whole.
std::string CleanNamePart(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        auto c = static_cast<unsigned char>(text[pos]);
        if (c < 0x80) {
            out += IsForbiddenNameByte(c) ? '_' : static_cast<char>(c);
            ++pos;
            continue;
        }
        size_t length = Utf8CharLengthAt(text, pos);
        bool c1Control = length == 2 && c == 0xC2 && static_cast<unsigned char>(text[pos + 1]) < 0xA0;
        if (length == 0 || c1Control) {
            out += '_';
            pos += length ? length : 1;
            continue;
        }
        out.append(text.substr(pos, length));
        pos += length;
    }
    return out;
}

// A leading "." would hide the file and a leading "-" would read as an option to a command.
void MendLeadingByte(std::string& part) {
    if (!part.empty() && (part[0] == '.' || part[0] == '-'))
        part[0] = '_';
}

// The longest prefix of valid UTF-8 text of at most `maxBytes` bytes, cut between characters.
std::string CutUtf8Bytes(std::string_view text, size_t maxBytes) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t length = Utf8CharLength(text, pos);
        if (pos + length > maxBytes)
            break;
        pos += length;
    }
    return std::string(text.substr(0, pos));
}

bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

bool PathIsTaken(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

bool IsAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsValidUtf8(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        size_t length = Utf8CharLengthAt(text, pos);
        if (length == 0)
            return false;
        pos += length;
    }
    return true;
}

} // namespace

// ---- File names ------------------------------------------------------------------------------

std::string MakeMailFileName(std::string_view subject, const fs::path& folder, std::string_view extension,
                             std::string_view prefix, int maxTitleBytes) {
    std::string ext = CleanNamePart(extension);
    if (!ext.empty() && ext[0] != '.')
        ext.insert(0, ".");
    std::string pre = CleanNamePart(prefix);
    MendLeadingByte(pre);
    std::string title = CleanNamePart(subject.empty() ? kNoSubjectTitle : subject);
    MendLeadingByte(title);

    const std::string folderText = folder.string();
    long room = kMaxPathBytes - static_cast<long>(SjisByteCount(pre) + SjisByteCount(ext));
    if (!folderText.empty())
        room -= static_cast<long>(SjisByteCount(folderText)) + 1;
    if (maxTitleBytes > 0 && maxTitleBytes < room)
        room = maxTitleBytes;
    title = CopyCharsDbcs(title, room + 1);

    // Within the 255 bytes of a Linux name the number and extension come first, then the prefix,
    // then the title.
    auto nameWithNumber = [&](std::string_view number) {
        size_t fixed = number.size() + ext.size();
        size_t budget = fixed < kMaxNameBytes ? kMaxNameBytes - fixed : 0;
        std::string head = CutUtf8Bytes(pre, budget);
        std::string cut = CutUtf8Bytes(title, budget - head.size());
        // A name of the extension alone would be hidden, and "." or ".." no file at all.
        if (head.empty() && cut.empty())
            cut = "_";
        std::string name = head + cut + std::string(number) + ext;
        return IsPlainFileName(name) ? name : "_" + ext;
    };

    if (folderText.empty())
        return nameWithNumber("");
    fs::path path = folder / nameWithNumber("");
    for (long long n = 0; PathIsTaken(path); ++n)
        path = folder / nameWithNumber(std::to_string(n));
    return path.string();
}

// ---- Flag digits -----------------------------------------------------------------------------

bool HasMailFileNameFlags(std::string_view fileName) {
    if (fileName.size() < kFlagFieldLength + 1 || fileName[fileName.size() - kFlagFieldLength - 1] != '_')
        return false;
    // Given a path, the field must lie inside its last name.
    return fileName.substr(fileName.size() - kFlagFieldLength).find('/') == std::string_view::npos;
}

uint32_t DecodeMailFileNameFlags(std::string_view fileName, uint32_t oldFlags, int& replyState, int& mark,
                                 bool otherVersionWrote) {
    uint32_t flags = oldFlags & kMailFileKeptFlags;
    if (!HasMailFileNameFlags(fileName))
        return flags;
    std::string_view digits = fileName.substr(fileName.size() - kFlagFieldLength, 8);
    if (digits[0] == '1')
        flags |= kMailFlagRead;
    replyState = digits[1] & 0x0F;
    if (digits[2] == '1')
        flags |= kMailFlagScrambled;
    mark = digits[3] & 0x0F;
    if (digits[4] == '1')
        flags |= kMailFlagBackedUp;
    if (digits[5] == '1')
        flags |= kMailFlagDeletedOnServer;
    // A version that coded these two digits differently may have written them.
    if (!otherVersionWrote) {
        if (digits[6] == '1')
            flags |= 0x20;
        if (digits[7] == '1')
            flags |= 0x10;
    }
    return flags;
}

std::string EncodeMailFileNameFlags(uint32_t flags, int replyState, int mark) {
    auto bit = [flags](uint32_t mask) { return (flags & mask) ? '1' : '0'; };
    auto number = [](int value) { return value >= 0 && value <= 9 ? static_cast<char>('0' + value) : '0'; };
    return {bit(kMailFlagRead),
            number(replyState),
            bit(kMailFlagScrambled),
            number(mark),
            bit(kMailFlagBackedUp),
            bit(kMailFlagDeletedOnServer),
            bit(0x20),
            bit(0x10)};
}

std::string BuildMailFileName(std::string_view base, uint32_t flags, int replyState, int mark) {
    // The base may carry a server's message id: it is reduced to a plain name like a subject.
    std::string name = CutUtf8Bytes(CleanNamePart(base), kMaxNameBytes - kFlagFieldLength - 1);
    MendLeadingByte(name);
    return name + "_" + EncodeMailFileNameFlags(flags, replyState, mark) + ".eml";
}

std::string SetMailFileNameFlags(std::string_view fileName, uint32_t flags, int replyState, int mark,
                                 uint32_t mask) {
    static constexpr std::array<uint32_t, 8> kDigitBits = {
        kDigitRead,     kDigitReplyState,      kDigitScrambled, kDigitMark,
        kDigitBackedUp, kDigitDeletedOnServer, kDigitHtml,      kDigitAttachment};
    std::string name(fileName);
    if (!HasMailFileNameFlags(name)) {
        if (EndsWithNoCase(name, ".eml"))
            name.insert(name.size() - 4, kNoFlagsField);
        else
            name.append(kNoFlagsField).append(".eml");
    }
    const std::string digits = EncodeMailFileNameFlags(flags, replyState, mark);
    const size_t first = name.size() - kFlagFieldLength;
    for (size_t i = 0; i < kDigitBits.size(); ++i) {
        if (mask & kDigitBits[i])
            name[first + i] = digits[i];
    }
    return name;
}

bool ResolveMailFileName(const fs::path& path) {
    std::error_code ec;
    if (fs::exists(path, ec))
        return true;
    const std::string name = path.filename().string();
    if (!HasMailFileNameFlags(name))
        return false;
    // The same base and extension with any eight characters between: the same mail with other
    // flag digits. A name of another length belongs to another mail whose base merely starts alike.
    const std::string_view base = std::string_view(name).substr(0, name.size() - kFlagFieldLength);
    const std::string ext = path.extension().string();
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");

    fs::path found;
    int matches = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string candidate = it->path().filename().string();
        if (candidate.size() != name.size() || !candidate.starts_with(base) || !candidate.ends_with(ext))
            continue;
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        if (++matches > 1)
            return false;
        found = it->path();
    }
    if (matches != 1)
        return false;
    platform::MoveNoReplace(found, path);
    return fs::exists(path, ec);
}

// ---- Addresses in text -----------------------------------------------------------------------

bool IsAddressDelimiter(char c) {
    auto u = static_cast<unsigned char>(c);
    return u == 0 || u == '\t' || u == ' ' || u == ',' || u == ':' || u == '<' || u == '>' || u == '\r' ||
           u == '\n' || u >= 0x80;
}

bool IsAddressDelimiter2(char c) {
    auto u = static_cast<unsigned char>(c);
    return u == 0 || u == '\t' || u == ' ' || u == '<' || u == '>' || u >= 0x80;
}

bool IsAddressDelimiter3(char c) {
    return c == 0 || c == '\t' || c == '<' || c == '>';
}

size_t ExtractMailAddress(std::string_view text) {
    constexpr size_t kMaxRead = 260;
    constexpr size_t kMaxBeforeAt = 30;
    constexpr auto npos = std::string_view::npos;

    // 1. Read up to the delimiter, noting the first "@".
    size_t end = 0;
    size_t at = npos;
    while (end < text.size() && !IsAddressDelimiter(text[end])) {
        if (end == kMaxRead)
            return 0;
        if (text[end] == '@' && at == npos)
            at = end;
        ++end;
        if (at == npos && end > kMaxBeforeAt)
            return 0;
    }
    // 2. Local part, domain and last label are all there.
    if (at == npos || at == 0 || at + 1 == end)
        return 0;
    const std::string_view local = text.substr(0, at);
    const std::string_view domain = text.substr(at + 1, end - at - 1);
    const size_t lastDot = domain.rfind('.');
    if (lastDot == npos || lastDot + 1 == domain.size())
        return 0;
    // 3. A letter or digit first.
    if (!IsAsciiAlnum(text[0]))
        return 0;
    // 4. The local part.
    for (char c : local) {
        if (!IsAsciiAlnum(c) && c != '_' && c != '.' && c != '-' && c != '/')
            return 0;
    }
    // 5. The domain: each label begins with a letter or digit.
    bool labelStart = true;
    for (char c : domain) {
        if (c == '.') {
            labelStart = true;
        } else if (labelStart) {
            if (!IsAsciiAlnum(c))
                return 0;
            labelStart = false;
        } else if (!IsAsciiAlnum(c) && c != '_' && c != '-' && c != '/') {
            return 0;
        }
    }
    // 6. A known top-level domain.
    return IsKnownTopLevelDomain(domain.substr(lastDot + 1)) ? end : 0;
}

// ---- Dropped text ----------------------------------------------------------------------------

bool ConvertDroppedTextToMail(const fs::path& textFile, const fs::path& outputPath) {
    std::optional<std::string> bytes = ReadFileBytes(textFile);
    if (!bytes)
        return false;
    std::string text = IsValidUtf8(*bytes) ? std::move(*bytes) : platform::Cp932ToUtf8(*bytes);
    std::string_view rest = text;
    if (rest.starts_with("\xEF\xBB\xBF"))
        rest.remove_prefix(3);

    struct Label {
        std::string_view label;
        std::string_view field;
    };
    static constexpr std::array<Label, 4> kLabels = {
        {{"送信者: ", "From: "}, {"宛先: ", "To: "}, {"件名 : ", "Subject: "}, {"Cc: ", "Cc: "}}};
    constexpr std::string_view kDateLabel = "日時 : ";

    std::string mail;
    mail.reserve(rest.size() + rest.size() / 16 + 64);
    bool inHeader = true;
    while (!rest.empty()) {
        // One line, ended by CR-LF, LF or a lone CR.
        size_t cut = rest.find_first_of("\r\n");
        std::string_view line = rest.substr(0, cut);
        if (cut == std::string_view::npos)
            rest = {};
        else
            rest.remove_prefix(cut + (rest.substr(cut, 2) == "\r\n" ? 2 : 1));

        if (inHeader) {
            bool matched = false;
            for (const Label& entry : kLabels) {
                if (size_t n = MatchPrefix(line, entry.label)) {
                    mail.append(entry.field).append(line.substr(n));
                    matched = true;
                    break;
                }
            }
            if (!matched) {
                if (size_t n = MatchPrefix(line, kDateLabel)) {
                    std::string_view written = line.substr(n);
                    std::string date;
                    mail.append("Date: ").append(JapaneseDateToRfc822(written, date) ? std::string_view(date)
                                                                                     : written);
                } else {
                    // The first other line ends the header; a body that starts at once still gets
                    // the empty line that tells a header from a body.
                    inHeader = false;
                    if (!line.empty())
                        mail.append("\r\n");
                    mail.append(line);
                }
            }
        } else {
            mail.append(line);
        }
        mail.append("\r\n");
    }
    return WriteFileAtomically(outputPath, mail);
}

} // namespace common
