#pragma once
// Orders the writes of one settings file made from two threads: a write whose settings were taken
// earlier (the rebuild job writes what the window took before it started) never replaces a file
// that was written after they were taken.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace store {

class SettingsFileGenerations {
public:
    // The one table of the program: every settings file write goes through it.
    static SettingsFileGenerations& Shared();

    // How many times the file was written through this table; 0 for a file never written.
    uint64_t Current(const std::filesystem::path& file);
    // Counts a write that replaces the file whatever was taken before; call it before the rename.
    void Advance(const std::filesystem::path& file);
    // Runs `write` under the table's lock when the file is still at `taken`, and counts it; nothing
    // when the file was written since (nullopt). Else what `write` returned.
    std::optional<bool> WriteIfCurrent(const std::filesystem::path& file, uint64_t taken,
                                       const std::function<bool()>& write);

private:
    static std::string Key(const std::filesystem::path& file);

    std::mutex m_lock;
    std::unordered_map<std::string, uint64_t> m_written;
};

} // namespace store
