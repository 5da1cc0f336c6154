/*
 * Helpers over "/" paths and the files they name: splitting a path into folder, name, title and
 * extension, testing, sizing and dating files, making names a file system accepts, and finding a
 * content type. NameStart and ExtensionDot underlie all the splitting, so a leading dot never
 * starts an extension. File checks go through FileExists. Content types come first from a
 * mime.types-style file, then from a built-in table.
 */
#include "common/PathUtil.h"

#include "common/AtomicFile.h"
#include "common/TextUtil.h"

#include <array>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace common {

namespace {

// The two list ids whose mail files TouchMailFile will date; every other list is refused.
constexpr int kTrashListId = 1030;
constexpr int kJunkListId = 1031;

// The name part of a "/" path starts after its last "/".
std::size_t NameStart(std::string_view path) {
    // Example: "a/b/c.txt" gives 4; a path without "/" starts its name at 0.
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

// The position of the extension's dot in a name, or npos. A leading dot (".hidden") starts no
// extension.
std::size_t ExtensionDot(std::string_view name) {
    // Example: "a.tar.gz" gives 5, so only "gz" is the extension; ".hidden" and "readme" give
    // npos.
    std::size_t dot = name.rfind('.');
    return (dot == std::string_view::npos || dot == 0) ? std::string_view::npos : dot;
}

// Each line is a type followed by its extensions; "#" lines are skipped and the first line listing
// `ext` wins, so `ext` must already be lower case. A file that cannot be opened reads no lines and
// gives nothing.
std::optional<std::string> LookUpMimeTypesFile(const fs::path& file, const std::string& ext) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string type, candidate;
        words >> type;
        while (words >> candidate) {
            if (LowerCaseDbcs(candidate) == ext)
                return type;
        }
    }
    return std::nullopt;
}

} // namespace

// A directory, a missing path or a file that cannot be opened for reading all give false.
bool FileExists(const fs::path& path) {
    if (path.empty())
        return false;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    return in.is_open();
}

bool DirectoryExists(const fs::path& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

// 0 both for a missing file and for an empty one.
std::uintmax_t GetFileSizeOf(const fs::path& path) {
    if (!FileExists(path))
        return 0;
    std::error_code ec;
    std::uintmax_t size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

// An empty file gives nothing, as a missing or unreadable one does.
std::optional<std::string> ReadWholeFile(const fs::path& path) {
    if (!FileExists(path))
        return std::nullopt;
    std::optional<std::string> content = ReadFileBytes(path);
    if (!content || content->empty())
        return std::nullopt;
    return content;
}

// Sets the modification time to now, only for regular files of those two lists; false otherwise
// and when the time cannot be set.
bool TouchMailFile(const fs::path& path, int listId) {
    if (listId != kTrashListId && listId != kJunkListId)
        return false;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return false;
    fs::last_write_time(path, fs::file_time_type::clock::now(), ec);
    return !ec;
}

std::string FormatFileSizeText(const fs::path& path) {
    if (!FileExists(path))
        return "オープン中";
    std::error_code ec;
    std::uintmax_t size = fs::file_size(path, ec);
    if (ec)
        return "オープン中";
    // Up to 1024 bytes the count is exact; above that whole kilobytes rounded down, so 1536 gives
    // "1 Kﾊﾞｲﾄ".
    if (size <= 1024)
        return std::to_string(size) + " ﾊﾞｲﾄ";
    return std::to_string(size / 1024) + " Kﾊﾞｲﾄ";
}

std::string GetFileNameOfPath(std::string_view path) {
    return std::string(path.substr(NameStart(path)));
}

std::string GetFolderOfPath(std::string_view path) {
    // "a/b.txt" gives "a", but "/b.txt" and a bare name both give "", so the root folder and no
    // folder look alike.
    std::size_t start = NameStart(path);
    return start == 0 ? std::string() : std::string(path.substr(0, start - 1));
}

std::string GetFileTitleOfPath(std::string_view path) {
    std::string_view name = path.substr(NameStart(path));
    return std::string(name.substr(0, ExtensionDot(name)));
}

std::string GetFileExtOfPath(std::string_view path) {
    std::string_view name = path.substr(NameStart(path));
    std::size_t dot = ExtensionDot(name);
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
}

bool IsPathInFolderNoCase(std::string_view path, std::string_view folder) {
    // Trailing slashes go, but "/" itself stays. Example: folder "/Home/u/" takes "/home/U/x" and
    // "/home/u" but not "/home/user", whose next byte is not "/".
    while (folder.size() > 1 && folder.back() == '/')
        folder.remove_suffix(1);
    if (folder.empty() || !StartsWithNoCase(path, folder))
        return false;
    return path.size() == folder.size() || path[folder.size()] == '/' || folder == "/";
}

char FindInvalidFileNameChar(std::string_view name) {
    // ASCII bytes never occur inside a multi-byte UTF-8 character.
    std::size_t pos = name.find_first_of("\"*/:<>?\\|");
    return pos == std::string_view::npos ? '\0' : name[pos];
}

std::string MakeSafeFileName(std::string_view name) {
    static constexpr std::string_view kFrom = "\\\"<>?/:|*";
    static constexpr std::string_view kTo = "ABCDEFGHI";
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c >= 0x80) {
            // A non-ASCII character stays whole so the name remains valid UTF-8; a byte that
            // begins no valid character becomes "_".
            std::size_t length = Utf8CharLengthAt(name, i);
            if (length == 0) {
                out.push_back('_');
                ++i;
            } else {
                out.append(name.substr(i, length));
                i += length;
            }
            continue;
        }
        std::size_t mapped = kFrom.find(static_cast<char>(c));
        if (mapped != std::string_view::npos)
            out.push_back(kTo[mapped]);
        else if (c < 0x20)
            out.push_back(static_cast<char>(c + 0x30));
        else
            out.push_back(static_cast<char>(c));
        ++i;
    }
    // "." and ".." would name the folder itself or its parent.
    if (out == "." || out == "..")
        out.assign(out.size(), '_');
    return out;
}

// symlink_status also counts a dangling link as taken. Without an askOverwrite callback an
// existing target is kept and false returned; a copy error goes to showError when one is given.
bool SaveFileWithPrompt(const fs::path& source, const fs::path& target, const AskOverwriteFn& askOverwrite,
                        const ShowErrorFn& showError) {
    std::error_code ec;
    auto options = fs::copy_options::none;
    if (fs::exists(fs::symlink_status(target, ec))) {
        std::string question =
            "既に同名のファイルが存在します。上書きしてもよいですか？\n\n" + target.string();
        if (!askOverwrite || !askOverwrite(question))
            return false;
        options = fs::copy_options::overwrite_existing;
    }
    fs::copy_file(source, target, options, ec);
    if (ec) {
        if (showError)
            showError("保存に失敗しました\n" + ec.message());
        return false;
    }
    return true;
}

// Reads errno at the call, so it must come straight after the failing call, before anything else
// can change errno.
std::string GetLastErrorText() {
    const int error = errno;
    return std::system_category().message(error);
}

// Example: ".JPG" becomes "jpg"; an entry in the types file wins over the built-in table, which
// answers "image/jpeg" only when the file has none.
std::optional<std::string> GetContentTypeOfExt(std::string_view extension, const fs::path& mimeTypesFile) {
    if (extension.starts_with('.'))
        extension.remove_prefix(1);
    if (extension.empty())
        return std::nullopt;
    const std::string ext = LowerCaseDbcs(extension);
    if (auto found = LookUpMimeTypesFile(mimeTypesFile, ext))
        return found;

    static constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kCommonTypes{{
        {"txt", "text/plain"},
        {"htm", "text/html"},
        {"html", "text/html"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},
        {"png", "image/png"},
        {"pdf", "application/pdf"},
        {"zip", "application/zip"},
        {"doc", "application/msword"},
        {"xls", "application/vnd.ms-excel"},
        {"eml", "message/rfc822"},
        {"csv", "text/csv"},
    }};
    for (const auto& [known, type] : kCommonTypes) {
        if (known == ext)
            return std::string(type);
    }
    // An extension found in neither place gives nothing.
    return std::nullopt;
}

} // namespace common
