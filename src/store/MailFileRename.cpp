#include "store/MailFileRename.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "common/MailItem.h"
#include "platform/FileAttributes.h"
#include "platform/FileMove.h"

namespace fs = std::filesystem;

namespace store {

namespace {

constexpr size_t kFlagFieldLength = 13; // "_", eight digits and ".eml"
// A folder where this many names are taken is not a mail folder worth searching further.
constexpr int kMaxClashNumber = 99999;

using platform::MoveNoReplace;
using platform::MoveResult;

bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// The start of the character before `end`: UTF-8 continuation bytes belong to the character
// they follow, so a cut never splits one.
size_t PreviousCharStart(std::string_view text, size_t end) {
    size_t pos = end - 1;
    while (pos > 0 && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80)
        --pos;
    return pos;
}

// A name split where the clash number goes: the part kept, the two characters varied, the rest.
struct ClashSplit {
    std::string kept;
    std::string tail;
};

ClashSplit SplitForClash(std::string_view name) {
    size_t baseEnd;
    if (common::HasMailFileNameFlags(name)) {
        baseEnd = name.size() - kFlagFieldLength;
    } else {
        size_t dot = name.rfind('.');
        baseEnd = dot == std::string_view::npos || dot == 0 ? name.size() : dot;
    }
    size_t keptEnd = baseEnd;
    int charsBack = 0;
    while (charsBack < 2 && keptEnd > 0) {
        keptEnd = PreviousCharStart(name, keptEnd);
        ++charsBack;
    }
    // A base of fewer than two characters is kept whole and gets the number after it.
    if (charsBack < 2)
        keptEnd = baseEnd;
    return {std::string(name.substr(0, keptEnd)), std::string(name.substr(baseEnd))};
}

std::string ClashNumber(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

} // namespace

std::optional<fs::path> RenameMailFile(const fs::path& source, std::string_view newName) {
    if (!IsPlainFileName(newName))
        return std::nullopt;
    std::error_code ec;
    if (source.filename() == newName)
        return fs::exists(fs::symlink_status(source, ec)) ? std::optional(source) : std::nullopt;

    const fs::path folder = source.parent_path();
    const bool hidden = platform::IsFileHidden(source);
    fs::path target = folder / newName;
    MoveResult result = MoveNoReplace(source, target);
    if (result == MoveResult::kTaken) {
        const ClashSplit split = SplitForClash(newName);
        for (int n = 1; n <= kMaxClashNumber && result == MoveResult::kTaken; ++n) {
            target = folder / (split.kept + ClashNumber(n) + split.tail);
            result = MoveNoReplace(source, target);
        }
    }
    if (result != MoveResult::kMoved)
        return std::nullopt;

    if (hidden) {
        platform::SetFileHidden(target, false);
        platform::SetFileHidden(source, true);
    }
    return target;
}

} // namespace store
