#pragma once
// Character-set conversion to and from UTF-8 through iconv.

#include <string>
#include <string_view>

namespace platform {

// Converts bytes in `charset` to UTF-8. Bytes that are not valid in the charset become U+FFFD;
// `lossless` (when given) tells whether every byte converted. An unknown charset gives the bytes
// with every non-ASCII byte replaced and `lossless` false.
std::string ToUtf8(std::string_view bytes, const char* charset, bool* lossless = nullptr);

// Converts UTF-8 to `charset`. A character the charset cannot hold, and invalid UTF-8, become "?".
std::string FromUtf8(std::string_view utf8, const char* charset, bool* lossless = nullptr);

// The program's own files are CP932 (Shift-JIS as Windows has it). The same result as
// ToUtf8(bytes, "CP932"), through a table made from iconv once, since list files hold a great
// many short texts.
std::string Cp932ToUtf8(std::string_view bytes);
// The same, appended to `out`.
void AppendCp932AsUtf8(std::string_view bytes, std::string& out);
inline std::string Utf8ToCp932(std::string_view utf8) {
    return FromUtf8(utf8, "CP932");
}

// True when `charset` is known to iconv.
bool IsKnownCharset(const char* charset);

} // namespace platform
