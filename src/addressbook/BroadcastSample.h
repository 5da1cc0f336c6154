#pragma once
// The sample body of a broadcast mail that a new data folder starts with.

#include <filesystem>

namespace addressbook {

constexpr const char* kBroadcastSampleName = "同報メールのサンプル.txt";

// Writes the sample record into `textFolder` (CP932, CR-LF); false when it cannot be written.
bool WriteBroadcastSampleFile(const std::filesystem::path& textFolder);

} // namespace addressbook
