#include "store/OutsideFolders.h"

#include <cstdio>
#include <memory>

#include "common/AtomicFile.h"
#include "common/StoredPath.h"
#include "common/TextUtil.h"
#include "platform/Codepage.h"

namespace store {
namespace {

// One line of the file as it lies on disk, its line end included, so that a rewrite can give
// back every line it keeps unchanged.
struct RawLine {
    std::string bytes;
    std::string text; // decoded to UTF-8, cut at its first CR or LF
};

std::vector<RawLine> SplitLines(const std::string& file) {
    std::vector<RawLine> lines;
    size_t start = 0;
    while (start < file.size()) {
        size_t end = file.find('\n', start);
        end = end == std::string::npos ? file.size() : end + 1;
        RawLine line;
        line.bytes = file.substr(start, end - start);
        // The bytes are decoded before they are split: a CP932 second byte may be 0x7C ("|").
        line.text = common::CutAtLineEndDbcs(platform::Cp932ToUtf8(line.bytes));
        lines.push_back(std::move(line));
        start = end;
    }
    return lines;
}

// The decimal value at the start of the text, as the C library reads it (blanks and a sign
// allowed, 0 when no digit follows).
int LeadingNumber(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        negative = text[pos++] == '-';
    long long value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        if (value < 1000000000LL)
            value = value * 10 + (text[pos] - '0');
    }
    return static_cast<int>(negative ? -value : value);
}

// The line's number and stored path; nothing for a line without a vertical bar.
std::optional<OutsideFolderLine> ParseLine(const std::string& text, const std::filesystem::path& dataFolder) {
    size_t bar = text.find('|');
    if (bar == std::string::npos)
        return std::nullopt;
    OutsideFolderLine line;
    line.driveNumber = LeadingNumber(text);
    line.storedPath = text.substr(bar + 1);
    line.path = ResolveStoredFolderPath(line.storedPath, dataFolder);
    return line;
}

} // namespace

std::filesystem::path OutsideFolderFile(const std::filesystem::path& dataFolder) {
    return dataFolder / kOutsideFolderFileName;
}

std::string ResolveStoredFolderPath(std::string_view stored, const std::filesystem::path& dataFolder) {
    if (stored.empty())
        return {};
    std::string path;
    if (common::IsDriveLetterPath(stored))
        path = common::MapStoredPath(stored, dataFolder);
    else if (stored.front() != '/')
        path = (dataFolder / std::string(stored)).string();
    else
        path = stored;
    // "E:" or "/x/": the folder's name is its last part, so no separator may end the path.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::optional<std::vector<OutsideFolderLine>> ReadOutsideFolderFile(const std::filesystem::path& dataFolder) {
    std::optional<std::string> file = common::ReadFileBytes(OutsideFolderFile(dataFolder));
    if (!file)
        return std::nullopt;
    std::vector<OutsideFolderLine> lines;
    for (const RawLine& raw : SplitLines(*file)) {
        std::optional<OutsideFolderLine> line = ParseLine(raw.text, dataFolder);
        // An empty path would name the working folder; it is no folder.
        if (line && !line->storedPath.empty())
            lines.push_back(std::move(*line));
    }
    return lines;
}

bool AppendOutsideFolderLine(const std::filesystem::path& dataFolder, int driveNumber,
                             std::string_view path) {
    if (path.find_first_of("\r\n") != std::string_view::npos)
        return false;
    bool lossless = true;
    std::string stored = platform::FromUtf8(path, "CP932", &lossless);
    if (!lossless)
        return false;
    const std::filesystem::path file = OutsideFolderFile(dataFolder);
    std::string line;
    std::optional<std::string> old = common::ReadFileBytes(file);
    if (old && !old->empty() && old->back() != '\n')
        line = "\r\n";
    line += std::to_string(driveNumber) + " 0 0 0 0 0 0 0 |" + stored + "\r\n";

    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(file.c_str(), "ab"), &std::fclose);
    if (!out)
        return false;
    bool written = std::fwrite(line.data(), 1, line.size(), out.get()) == line.size();
    return std::fclose(out.release()) == 0 && written;
}

bool RemoveOutsideFolderPath(const std::filesystem::path& dataFolder, std::string_view path,
                             PathMatch match) {
    auto same = [match](std::string_view a, std::string_view b) {
        return match == PathMatch::kExact ? a == b : common::EqualsNoCase(a, b);
    };
    const std::filesystem::path file = OutsideFolderFile(dataFolder);
    std::optional<std::string> old = common::ReadFileBytes(file);
    if (!old)
        return false;
    std::string kept;
    for (const RawLine& raw : SplitLines(*old)) {
        std::optional<OutsideFolderLine> line = ParseLine(raw.text, dataFolder);
        if (line && (same(line->storedPath, path) || same(line->path, path)))
            continue;
        kept += raw.bytes;
        // Every line is written back with a line end, the last one too.
        if (kept.back() != '\n')
            kept += "\r\n";
    }
    return common::WriteFileAtomically(file, kept);
}

} // namespace store
