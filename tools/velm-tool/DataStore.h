#pragma once
// A data folder opened by a velm-tool command: its settings loaded the way the program loads them.

#include <filesystem>

#include "common/AppSettings.h"
#include "common/SecretBox.h"

namespace tool {

struct DataStore {
    explicit DataStore(const std::filesystem::path& folder);
    // Saves the settings as the program does; false (with a message on standard error) on failure.
    bool Save();

    std::filesystem::path folder;
    common::SecretBox secrets;
    common::AppSettings settings;
};

} // namespace tool
