#pragma once
// The face printed text takes: the monospace face fontconfig gives for Japanese text.

#include <string>

namespace platform {

// The family fontconfig matches for "monospace" in Japanese; "monospace" when it finds none.
std::string JapaneseMonospaceFamily();

} // namespace platform
