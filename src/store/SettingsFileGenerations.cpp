#include "store/SettingsFileGenerations.h"

namespace store {
namespace fs = std::filesystem;

SettingsFileGenerations& SettingsFileGenerations::Shared() {
    static SettingsFileGenerations table;
    return table;
}

std::string SettingsFileGenerations::Key(const fs::path& file) {
    // One file named two ways ("a/./custom.txt", a relative path) is still one file.
    std::error_code error;
    const fs::path absolute = fs::absolute(file, error);
    return (error ? file : absolute).lexically_normal().string();
}

uint64_t SettingsFileGenerations::Current(const fs::path& file) {
    const std::string key = Key(file);
    std::lock_guard hold(m_lock);
    auto found = m_written.find(key);
    return found == m_written.end() ? 0 : found->second;
}

void SettingsFileGenerations::Advance(const fs::path& file) {
    const std::string key = Key(file);
    std::lock_guard hold(m_lock);
    ++m_written[key];
}

std::optional<bool> SettingsFileGenerations::WriteIfCurrent(const fs::path& file, uint64_t taken,
                                                            const std::function<bool()>& write) {
    const std::string key = Key(file);
    // The check and the rename under one lock: a writer that advances the file meanwhile waits,
    // so its write lands after this one and stays.
    std::lock_guard hold(m_lock);
    uint64_t& generation = m_written[key];
    if (generation != taken)
        return std::nullopt;
    const bool written = write();
    ++generation;
    return written;
}

} // namespace store
