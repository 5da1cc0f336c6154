#pragma once
// The process's own memory figures, for the benchmarks that measure a peak.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace bench {

// A "Vm...:" value of /proc/self/status in bytes (VmRSS, VmHWM ...); 0 when not there.
inline std::uint64_t StatusBytes(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line)) {
        if (line.starts_with(prefix))
            return std::strtoull(line.c_str() + prefix.size(), nullptr, 10) * 1024;
    }
    return 0;
}

// Starts the peak (VmHWM) afresh from the current resident size; false when the kernel refuses.
inline bool ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

} // namespace bench
