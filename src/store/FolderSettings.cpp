/*
 * Reads and writes the key=value settings file of a list folder. LoadFolderSettings splits the
 * CP932 bytes into lines and passes each to readLine, which tries the keys in turn and changes
 * only the field of the first one that matches. FormatWithSealedPassword writes the fields back as
 * CR-LF lines and converts the whole text to CP932. The FTP password is opened with
 * ScramblePassword mode 0 and sealed with mode 1. Every save first advances or checks the shared
 * SettingsFileGenerations count for the file, then goes through WriteSettingsFile.
 */
#include "store/FolderSettings.h"

#include <cstdio>
#include <optional>
#include <string_view>
#include <system_error>

#include "common/AtomicFile.h"
#include "common/SettingLine.h"
#include "platform/Codepage.h"
#include "store/SettingsFileGenerations.h"

namespace store {

namespace fs = std::filesystem;
using common::MatchSettingLine;

namespace {

// The keys whose value is taken as text first: an empty or "(null)" value leaves the field.
bool matchText(std::string_view line, std::string_view key, std::string& value) {
    // A null number pointer makes MatchSettingLine fill only the text.
    return MatchSettingLine(line, key, nullptr, &value);
}

bool matchNumber(std::string_view line, std::string_view key, int& value) {
    return MatchSettingLine(line, key, &value, nullptr);
}

bool matchWord(std::string_view line, std::string_view key, uint32_t& value) {
    // Parsing into a local leaves `value` untouched when the key does not match. The cast turns -1
    // into 0xFFFFFFFF, the inverse of putWord's int32 cast.
    int number = 0;
    if (!matchNumber(line, key, number))
        return false;
    value = static_cast<uint32_t>(number);
    return true;
}

// Three numbers, each kept to a byte; a number that is missing leaves its part as it was.
void readColor(std::string_view value, FolderColor& color) {
    // Masking keeps the low byte of each part, so 300 reads as 44 and 256 as 0.
    int parts[3] = {color.red, color.green, color.blue};
    common::ParseSettingNumbers(value, parts, 3);
    color = {parts[0] & 0xFF, parts[1] & 0xFF, parts[2] & 0xFF};
}

// Up to 15 widths: a number, then whatever follows the next blank; a width not given is 0. The
// writer's closing blank therefore reads as one more width of 0, which no column uses.
void readWidths(std::string_view value, std::array<int, kFolderColumnCount>& widths) {
    // The buffer holds 15 entries, so extra widths are parsed and then dropped.
    // Zero-initialisation gives 0 for a width the text lacks.
    int read[kFolderReadColumnCount] = {};
    size_t pos = 0;
    for (int i = 0; i < kFolderReadColumnCount; ++i) {
        // Each number is parsed from the current position before the next blank is sought. For "80
        // 120 ", read[0]=80 and pos=3, then read[1]=120 and pos=7, then read[2] comes from the
        // empty rest and the search stops.
        read[i] = common::ParseSettingNumber(value.substr(pos));
        size_t blank = value.find(' ', pos);
        if (blank == std::string_view::npos)
            break;
        pos = blank + 1;
    }
    // Only the first 12 read widths reach the record.
    for (int i = 0; i < kFolderColumnCount; ++i)
        widths[i] = read[i];
}

std::string keywordKey(const char* prefix, int n) {
    char key[24];
    // "%02d" pads the index, so n=3 gives "DistKey03". 24 bytes hold either prefix, two digits and
    // the terminator.
    std::snprintf(key, sizeof key, "%s%02d", prefix, n);
    return key;
}

// "DistKeyFlag%02d" sets a keyword flag, "DistKey%02d" a keyword.
bool readKeyword(std::string_view line, common::CConditionList& sorting) {
    // This prefix test skips the per-index key loop for every line that does not begin with
    // "DistKey".
    if (line.substr(0, 7) != "DistKey")
        return false;
    for (int n = 0; n < common::kConditionCount; ++n) {
        // For each index the flag key is tried before the keyword key, and the first match ends
        // the search.
        if (matchNumber(line, keywordKey("DistKeyFlag", n), sorting.flags[n]))
            return true;
        if (matchText(line, keywordKey("DistKey", n), sorting.keywords[n]))
            return true;
    }
    return false;
}

void readLine(std::string_view line, FolderSettings& s, const common::SecretBox& box) {
    common::CAutoForwardSettings& fw = s.forwarding;
    common::CFtpSettings& ftp = fw.ftp;
    std::string text;
    int number = 0;
    if (matchText(line, "ListView", text)) {
        // Seeding with the current values keeps, for example, the sort direction when the line
        // gives only one number.
        int parts[2] = {s.sortColumn, s.sortDirection};
        common::ParseSettingNumbers(text, parts, 2);
        s.sortColumn = parts[0];
        s.sortDirection = parts[1];
    } else if (matchText(line, "ListCol", text)) {
        readWidths(text, s.columnWidths);
    } else if (matchText(line, "BackColor", text)) {
        readColor(text, s.backColor);
    } else if (matchText(line, "TextColor", text)) {
        readColor(text, s.textColor);
    } else if (matchText(line, "Border", text)) {
        // Any nonzero number sets the flag; 0, or text that parses as 0, clears it.
        s.stripedRows = common::ParseSettingNumber(text) != 0;
    } else if (matchText(line, "Grid", text)) {
        s.gridLines = common::ParseSettingNumber(text) != 0;
    } else if (matchText(line, "Doho", text)) {
        s.broadcastRoster = common::ParseSettingNumber(text) != 0;
    } else if (matchText(line, "Backup", text)) {
        s.inBulkBackup = common::ParseSettingNumber(text) != 0;
    } else if (matchText(line, "Server", s.replyServer)) {
    } else if (matchWord(line, "DistFlag", s.sorting.flagWord)) {
    } else if (matchNumber(line, "DistKind", s.sorting.kind)) {
    } else if (matchText(line, "DistFrom", s.sorting.fromText)) {
    } else if (matchText(line, "DistTom", s.sorting.toText)) {
    } else if (matchText(line, "DistSrv", s.sorting.serverText)) {
    } else if (readKeyword(line, s.sorting)) {
    } else if (matchWord(line, "ForwardFlag", fw.options)) {
    } else if (matchNumber(line, "ForwardLimitCr", fw.countLimit)) {
    } else if (matchNumber(line, "ForwardLimitSz", fw.sizeLimit)) {
    } else if (matchText(line, "ForwardTo", fw.forwardTo)) {
    } else if (matchText(line, "ForwardCc", fw.forwardCc)) {
    } else if (matchText(line, "ForwardFrom", fw.sender)) {
    } else if (matchText(line, "ForwardStr", fw.forwardText)) {
    } else if (matchText(line, "ForwardStartStr", fw.startKeyword)) {
    } else if (matchText(line, "ForwardStopStr", fw.stopKeyword)) {
    } else if (matchNumber(line, "ForwardToggle", s.forwardToggle)) {
    } else if (matchText(line, "FtpHost", ftp.host)) {
    } else if (matchText(line, "FtpAccount", ftp.account)) {
    } else if (matchText(line, "FtpDir", ftp.folder)) {
    } else if (matchWord(line, "FtpFlag", ftp.options)) {
    } else if (matchText(line, "HttpUrl", ftp.testUrl)) {
    } else if (matchText(line, "FtpPass", text)) {
        // The stored seal is opened with mode 0, so the record holds the plain password.
        ftp.password = box.ScramblePassword(text, 0);
    } else if (matchNumber(line, "ViewMode", number)) {
        // Parsing through a local leaves viewMode as it was when the key is absent.
        s.viewMode = number;
    }
}

void putNumber(std::string& out, std::string_view key, long long value) {
    // Each line ends in CR-LF, as the file format uses.
    out.append(key).append("=").append(std::to_string(value)).append("\r\n");
}

void putWord(std::string& out, std::string_view key, uint32_t value) {
    // Through int32_t, a word with its top bit set is written as a negative number, which
    // matchWord casts back.
    putNumber(out, key, static_cast<int32_t>(value));
}

void putText(std::string& out, std::string_view key, std::string_view value) {
    // A value that OneLine leaves empty writes no line, so reading the file back keeps that
    // field's prior value.
    std::string line = common::OneLine(value);
    if (!line.empty())
        out.append(key).append("=").append(line).append("\r\n");
}

void putColor(std::string& out, std::string_view key, const FolderColor& c) {
    // Each part is masked to a byte, matching readColor.
    out.append(key)
        .append("=")
        .append(std::to_string(c.red & 0xFF))
        .append(" ")
        .append(std::to_string(c.green & 0xFF))
        .append(" ")
        .append(std::to_string(c.blue & 0xFF))
        .append("\r\n");
}

} // namespace

fs::path FolderSettingsFile(const fs::path& path) {
    std::error_code error;
    // A directory yields its "custom.txt". Any other path, including a missing file or an empty
    // path, is returned as given.
    if (!path.empty() && fs::is_directory(path, error))
        return path / kFolderSettingsFileName;
    return path;
}

bool LoadFolderSettings(const fs::path& path, FolderSettings& settings, const common::SecretBox& box) {
    fs::path file = FolderSettingsFile(path);
    std::optional<std::string> bytes;
    // An empty path is not read, so the result is false and only the colour check below applies.
    if (!file.empty())
        bytes = common::ReadFileBytes(file);
    if (bytes) {
        // ReadCp932Lines cuts each line at kFolderSettingsLineBytes.
        for (const std::string& line : common::ReadCp932Lines(*bytes, kFolderSettingsLineBytes))
            readLine(line, settings, box);
    }
    // For example, both colours read as 0 0 0 would draw black on black, so both are reset.
    if (settings.backColor == settings.textColor) {
        settings.backColor = {255, 255, 255};
        settings.textColor = {0, 0, 0};
    }
    // True whenever the file's bytes were read, even if no key in them matched.
    return bytes.has_value();
}

namespace {

// The settings file's bytes with `sealedPassword` as the stored FTP password.
std::string FormatWithSealedPassword(const FolderSettings& s, const std::string& sealedPassword) {
    const common::CAutoForwardSettings& fw = s.forwarding;
    const common::CFtpSettings& ftp = fw.ftp;
    std::string out;
    putColor(out, "BackColor", s.backColor);
    putColor(out, "TextColor", s.textColor);
    out.append("ListView=")
        .append(std::to_string(s.sortColumn))
        .append(" ")
        .append(std::to_string(s.sortDirection))
        .append("\r\n");
    out.append("ListCol=");
    // Each of the 12 widths is followed by a blank, giving e.g. "ListCol=80 120 ... 0 \r\n".
    for (int width : s.columnWidths)
        out.append(std::to_string(width)).append(" ");
    out.append("\r\n");
    putNumber(out, "Border", s.stripedRows ? 1 : 0);
    putNumber(out, "Grid", s.gridLines ? 1 : 0);
    putNumber(out, "Doho", s.broadcastRoster ? 1 : 0);
    putNumber(out, "Backup", s.inBulkBackup ? 1 : 0);
    putText(out, "Server", s.replyServer);
    putNumber(out, "DistKind", s.sorting.kind);
    putWord(out, "DistFlag", s.sorting.flagWord);
    putText(out, "DistFrom", s.sorting.fromText);
    putText(out, "DistTom", s.sorting.toText);
    putText(out, "DistSrv", s.sorting.serverText);
    // Keywords up to the first empty one: one cut to nothing by OneLine ends them as well,
    // since the reader would take it as absent.
    for (int n = 0; n < common::kConditionCount; ++n) {
        std::string keyword = common::OneLine(s.sorting.keywords[n]);
        if (keyword.empty())
            break;
        putNumber(out, keywordKey("DistKeyFlag", n), s.sorting.flags[n]);
        putText(out, keywordKey("DistKey", n), keyword);
    }
    putWord(out, "ForwardFlag", fw.options);
    putNumber(out, "ForwardLimitCr", fw.countLimit);
    putNumber(out, "ForwardLimitSz", fw.sizeLimit);
    putText(out, "ForwardTo", fw.forwardTo);
    putText(out, "ForwardCc", fw.forwardCc);
    putText(out, "ForwardFrom", fw.sender);
    putText(out, "ForwardStr", fw.forwardText);
    putText(out, "ForwardStartStr", fw.startKeyword);
    putText(out, "ForwardStopStr", fw.stopKeyword);
    putNumber(out, "ForwardToggle", s.forwardToggle);
    putText(out, "FtpHost", ftp.host);
    putText(out, "FtpAccount", ftp.account);
    putText(out, "FtpDir", ftp.folder);
    putWord(out, "FtpFlag", ftp.options);
    putText(out, "HttpUrl", ftp.testUrl);
    putText(out, "FtpPass", sealedPassword);
    putNumber(out, "ViewMode", s.viewMode);
    // The text is built as UTF-8 and converted once at the end.
    return platform::Utf8ToCp932(out);
}

// The stored FTP password of a settings file's bytes; empty when it has none.
std::string StoredPassword(const std::string& bytes) {
    // The leading newline makes the search match only a line that starts with "FtpPass=". The
    // writer's first line is always "BackColor".
    constexpr std::string_view key = "\nFtpPass=";
    const size_t at = bytes.find(key);
    if (at == std::string::npos)
        return {};
    const size_t start = at + key.size();
    // With no line end after the value, find gives npos, and substr clamps the count to the rest
    // of the bytes.
    return bytes.substr(start, bytes.find_first_of("\r\n", start) - start);
}

} // namespace

std::string FormatFolderSettings(const FolderSettings& s, const common::SecretBox& box) {
    // Mode 1 seals afresh on each call, so two calls can give different bytes for the same
    // password.
    return FormatWithSealedPassword(s, box.ScramblePassword(s.forwarding.ftp.password, 1));
}

namespace {

bool WriteSettingsFile(const fs::path& file, const FolderSettings& settings, const common::SecretBox& box) {
    // A seal comes out different each time: the file's own seal is kept while it still opens to
    // the password, and a file that already says the same is left as it is, byte for byte.
    const std::optional<std::string> old = common::ReadFileBytes(file);
    const std::string& password = settings.forwarding.ftp.password;
    std::string sealed = old ? StoredPassword(*old) : std::string();
    // The old seal is kept only when it carries the "#S#" prefix and opens to the current
    // password; otherwise the password is sealed anew.
    if (!sealed.starts_with("#S#") || box.ScramblePassword(sealed, 0) != password)
        sealed = box.ScramblePassword(password, 1);
    const std::string bytes = FormatWithSealedPassword(settings, sealed);
    // Equal bytes short-circuit to true without a write, so an unchanged file keeps its bytes and
    // time stamp.
    return (old && *old == bytes) || common::WriteFileAtomically(file, bytes);
}

} // namespace

bool SaveFolderSettings(const fs::path& path, const FolderSettings& settings, const common::SecretBox& box) {
    fs::path file = FolderSettingsFile(path);
    if (file.empty())
        return false;
    // Counted before the rename: a write taken earlier and not yet made now leaves this one be.
    SettingsFileGenerations::Shared().Advance(file);
    return WriteSettingsFile(file, settings, box);
}

uint64_t FolderSettingsGeneration(const fs::path& path) {
    const fs::path file = FolderSettingsFile(path);
    // An empty path has no entry in the shared count and reports generation 0.
    return file.empty() ? 0 : SettingsFileGenerations::Shared().Current(file);
}

bool SaveFolderSettingsTakenAt(const fs::path& path, const FolderSettings& settings,
                               const common::SecretBox& box, uint64_t generation) {
    fs::path file = FolderSettingsFile(path);
    if (file.empty())
        return false;
    // WriteIfCurrent gives no value when a newer write has superseded this one, and value_or turns
    // that into true.
    return SettingsFileGenerations::Shared()
        .WriteIfCurrent(file, generation, [&] { return WriteSettingsFile(file, settings, box); })
        .value_or(true);
}

} // namespace store
