#pragma once
// Menu captions made from outside text (a mail's subject, a link's title): one line, and no
// longer than a menu can show.

#include <cstddef>
#include <string>
#include <string_view>

namespace reading {

// `text` with each control character shown as "."; longer than `maxBytes` Shift-JIS bytes, it is
// cut between characters to at most that many and ".." is appended.
std::string ShortenMenuText(std::string_view text, size_t maxBytes);

// "&" doubled, so a caption shows it instead of taking the next character as its access key.
std::string EscapeMenuAmpersands(std::string_view text);

} // namespace reading
