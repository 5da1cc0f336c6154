#pragma once
// The charset a text attachment's bytes are in, so that its part can declare it: a recipient's
// program would otherwise read the bytes as US-ASCII.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mime {

// The MIME charset name of a text: "iso-2022-jp" for 7-bit text with JIS escapes, "utf-8" for valid
// UTF-8 (plain ASCII included), "euc-jp" or "shift_jis" for valid bytes of those; nothing when no
// charset fits the bytes.
std::optional<std::string> TextCharset(std::string_view bytes);

// The same for a file's bytes, read in blocks; nothing also when the file cannot be read.
std::optional<std::string> TextFileCharset(const std::filesystem::path& path);

} // namespace mime
