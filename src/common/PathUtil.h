#pragma once
// File tests, whole-file reads, path splitting, safe file names and the saving of a file copy.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace common {

// True only for a regular file that opens for reading (a folder gives false).
bool FileExists(const std::filesystem::path& path);
// True when the path names an existing folder.
bool DirectoryExists(const std::filesystem::path& path);
// Size in bytes; 0 when the file cannot be opened.
std::uintmax_t GetFileSizeOf(const std::filesystem::path& path);
// The whole file; nothing when it is missing, unreadable or empty.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// For the trash and junk lists (list ids 1030 and 1031) only: marks the file as just put
// there, so the start-up clean-up counts its age from now. Linux keeps no settable creation
// time, so the modification time is set. False when nothing was changed.
bool TouchMailFile(const std::filesystem::path& path, int listId);

// "%d ﾊﾞｲﾄ" up to 1024 bytes, else "%d Kﾊﾞｲﾄ" with the size in whole KiB;
// "オープン中" when the file cannot be opened.
std::string FormatFileSizeText(const std::filesystem::path& path);

// Splitting a "/" path: the name with extension; the folder without the trailing "/" (empty
// for a name without a folder or a name in "/"); the name without extension; the extension
// without its dot (empty when none; a name's leading dot does not begin an extension).
std::string GetFileNameOfPath(std::string_view path);
std::string GetFolderOfPath(std::string_view path);
std::string GetFileTitleOfPath(std::string_view path);
std::string GetFileExtOfPath(std::string_view path);

// True when `path` is `folder` or lies below it, names compared without ASCII case; the folder's
// trailing "/" do not count. A folder whose name merely begins alike ("Store2" for "Store") is
// another folder; an empty folder holds nothing.
bool IsPathInFolderNoCase(std::string_view path, std::string_view folder);

// The first of  " * / : < > ? \ |  in a name, else 0.
char FindInvalidFileNameChar(std::string_view name);
// A name that every file system takes: \ " < > ? / : | * become A B C D E F G H I, any other
// byte below 0x20 becomes that byte + 0x30, a byte that begins no valid UTF-8 character becomes
// "_", and a name of "." or ".." becomes "_" or "__". Used for folder names made from account
// and server names, so the same name always gives the same folder.
std::string MakeSafeFileName(std::string_view name);
// The byte-wise form. A Linux file name must stay valid UTF-8, so it too keeps every non-ASCII
// character whole instead of shifting bytes from 0x80 up; both forms are the same.
inline std::string MakeSafeFileNameSz(std::string_view name) {
    return MakeSafeFileName(name);
}

// Asks before a file is overwritten; true to overwrite.
using AskOverwriteFn = std::function<bool(const std::string& message)>;
// Tells the user that saving failed.
using ShowErrorFn = std::function<void(const std::string& message)>;

// Copies `source` to `target`. When the target exists, `askOverwrite` gets
// "既に同名のファイルが存在します。上書きしてもよいですか？\n\n<target>" and the copy goes over the
// target only when it answers true (no callback: no overwrite). A failed copy calls `showError`
// with "保存に失敗しました\n<system error text>". True when the copy was made.
bool SaveFileWithPrompt(const std::filesystem::path& source, const std::filesystem::path& target,
                        const AskOverwriteFn& askOverwrite, const ShowErrorFn& showError);

// The system's message text for the last error (errno).
std::string GetLastErrorText();

// The media type for a file extension given with its dot (".pdf"), compared without case:
// from `mimeTypesFile` when it names the extension, else from a small built-in table of common
// types; nothing when neither knows it.
std::optional<std::string>
GetContentTypeOfExt(std::string_view extension,
                    const std::filesystem::path& mimeTypesFile = "/etc/mime.types");

} // namespace common
