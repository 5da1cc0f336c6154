#include "reading/UnreadSearch.h"

#include "common/MailItem.h"
#include "store/MailState.h"

namespace reading {

bool IsSelectableRow(uint32_t flags, bool trash) {
    if (flags & common::kMailFlagRead)
        return false;
    return !trash || store::HasNoMoveFlags(flags);
}

int FindNextSelectableRow(const std::vector<uint32_t>& rowFlags, bool trash, int from, bool downwards) {
    const int count = static_cast<int>(rowFlags.size());
    const int step = downwards ? 1 : -1;
    for (int row = from + step; row >= 0 && row < count; row += step)
        if (IsSelectableRow(rowFlags[static_cast<size_t>(row)], trash))
            return row;
    return -1;
}

int FindSelectableRowWrapping(const std::vector<uint32_t>& rowFlags, bool trash, int from, bool downwards) {
    const int found = FindNextSelectableRow(rowFlags, trash, from, downwards);
    if (found >= 0)
        return found;
    const int start = downwards ? -1 : static_cast<int>(rowFlags.size());
    return FindNextSelectableRow(rowFlags, trash, start, downwards);
}

int FindNextFolderWithUnread(const std::vector<bool>& hasUnread, int current) {
    const int count = static_cast<int>(hasUnread.size());
    if (current < 0 || current >= count) {
        for (int ordinal = 0; ordinal < count; ++ordinal)
            if (hasUnread[static_cast<size_t>(ordinal)])
                return ordinal;
        return -1;
    }
    for (int ordinal = (current + 1) % count; ordinal != current; ordinal = (ordinal + 1) % count)
        if (hasUnread[static_cast<size_t>(ordinal)])
            return ordinal;
    return -1;
}

RowStep StepSelectedRow(int rowCount, int selected, bool down) {
    if (rowCount <= 0)
        return {};
    if (selected < 0 || selected >= rowCount)
        return down ? RowStep{0, false} : RowStep{};
    if (down)
        return selected == rowCount - 1 ? RowStep{selected, true} : RowStep{selected + 1, false};
    return selected == 0 ? RowStep{0, true} : RowStep{selected - 1, false};
}

} // namespace reading
