/*
 * Switches a draft record between its "N" and "L" letter by renaming it to the first free number
 * at or after its own, and carries the item folder named by the record's stem along. Both
 * functions parse the name the same way and try at most 100000 numbers.
 */
#include "store/DraftAttributes.h"

#include <cstdio>
#include <string>
#include <system_error>

#include "platform/FileMove.h"

namespace store {

namespace fs = std::filesystem;

namespace {

constexpr long kMaxTries = 100000;

fs::path NameFor(const fs::path& folder, char letter, long number) {
    char name[32];
    // %04ld pads to at least four digits: letter L and number 7 give "L0007.txt". Larger numbers
    // use more digits.
    std::snprintf(name, sizeof name, "%c%04ld.txt", letter, number);
    return folder / name;
}

struct DraftName {
    char newLetter;
    long number;
};

// Reads at most nine digits after the letter (the loop stops at index 10) and ignores what
// follows. It returns the opposite letter with that number: "N0012.txt" gives L and 12, while
// "Nabc" and "X12" give nothing.
std::optional<DraftName> ParseDraftName(const fs::path& recordPath) {
    const std::string name = recordPath.filename().string();
    if (name.size() < 2 || (name[0] != 'N' && name[0] != 'L'))
        return std::nullopt;
    std::size_t end = 1;
    long number = 0;
    while (end < name.size() && name[end] >= '0' && name[end] <= '9' && end < 10)
        number = number * 10 + (name[end++] - '0');
    if (end == 1)
        return std::nullopt;
    return DraftName{name[0] == 'N' ? 'L' : 'N', number};
}

} // namespace

std::optional<fs::path> SwitchedDraftName(const fs::path& recordPath) {
    const std::optional<DraftName> parsed = ParseDraftName(recordPath);
    if (!parsed)
        return std::nullopt;
    std::error_code ec;
    for (long n = parsed->number; n < parsed->number + kMaxTries; ++n) {
        fs::path candidate = NameFor(recordPath.parent_path(), parsed->newLetter, n);
        // symlink_status makes a dangling link count as taken. The name is found free only at the
        // moment of the check.
        if (!fs::exists(fs::symlink_status(candidate, ec)))
            return candidate;
    }
    return std::nullopt;
}

std::optional<fs::path> SwitchDraftKeepOnSend(const fs::path& recordPath) {
    const std::optional<DraftName> parsed = ParseDraftName(recordPath);
    if (!parsed)
        return std::nullopt;
    for (long n = parsed->number; n < parsed->number + kMaxTries; ++n) {
        const fs::path candidate = NameFor(recordPath.parent_path(), parsed->newLetter, n);
        // A taken name moves on to the next number; a failed move gives up at once.
        switch (platform::MoveNoReplace(recordPath, candidate)) {
        case platform::MoveResult::kMoved: {
            // The item's own folder follows its record, so the tidy of orphan folders keeps it.
            const fs::path oldFolder = recordPath.parent_path() / recordPath.stem();
            std::error_code ec;
            // The folder move's result is not checked, so the new record path is returned either
            // way.
            if (fs::is_directory(fs::symlink_status(oldFolder, ec)))
                platform::MoveNoReplace(oldFolder, candidate.parent_path() / candidate.stem());
            return candidate;
        }
        case platform::MoveResult::kTaken:
            continue;
        case platform::MoveResult::kFailed:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace store
