#pragma once
// The size texts of the status line and the take-out: bytes, KB, MB or GB.

#include <cstdint>
#include <string>

namespace common {

// "%d ﾊﾞｲﾄ" below 1024; "%d.%01d KB" below 1 MiB; "%d.%02d MB" below 1 GiB; else "%d.%02d GB",
// each with the fraction cut, not rounded (1023 ﾊﾞｲﾄ, 1.0 KB, 1.99 MB, 1.50 GB). Sizes past 2 GiB
// (a folder's total) are counted in full; a negative size counts as 0.
std::string FormatByteSize(int64_t size);

} // namespace common
