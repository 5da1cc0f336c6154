#include "store/PendingCopy.h"

#include <system_error>

namespace store {

namespace {

// Enough names for every mail of one title that a folder can sensibly hold.
constexpr int kMaxNumberedNames = 100000;

} // namespace

std::string CopyToPendingFolder(const std::string& mailFile, const std::filesystem::path& mailRoot) {
    namespace fs = std::filesystem;
    const fs::path source(mailFile);
    const fs::path folder = mailRoot / "Resv";
    const std::string title = source.stem().string();
    std::error_code error;
    if (mailFile.empty() || !fs::is_regular_file(source, error))
        return {};
    for (int n = -1; n < kMaxNumberedNames; ++n) {
        const fs::path target = folder / ((n < 0 ? std::string() : std::to_string(n)) + title + ".eml");
        // Without overwrite the target is created exclusively: a name taken in between fails here.
        error.clear();
        if (fs::copy_file(source, target, fs::copy_options::none, error))
            return target.string();
        if (error != std::errc::file_exists)
            return {};
    }
    return {};
}

} // namespace store
