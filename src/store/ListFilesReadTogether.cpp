#include "store/ListFilesReadTogether.h"

#include <algorithm>
#include <atomic>
#include <functional>

#include "platform/WorkerThreads.h"
#include "store/ListFilePaths.h"

namespace store {

namespace {

// More readers than this only fight over the memory allocator.
constexpr unsigned kMostReaders = 8;

// Calls `each` once for every index below `count`, on a few threads at once.
void ForEachTogether(std::size_t count, const std::function<void(std::size_t)>& each) {
    std::atomic<std::size_t> next{0};
    const std::size_t readers = std::min<std::size_t>({count, platform::ProcessorCount(), kMostReaders});
    platform::RunOnThreads(readers, [&] {
        for (std::size_t at = next++; at < count; at = next++)
            each(at);
    });
}

} // namespace

std::vector<ListFileRead> ReadPaneListFiles(const ListSet& lists, const std::vector<const ListPane*>& panes) {
    std::vector<ListFileRead> read(panes.size());
    ForEachTogether(panes.size(), [&](std::size_t at) { read[at] = ReadPaneListFile(lists, *panes[at]); });
    return read;
}

std::vector<StartListFile> ReadStartListFiles(const ListSet& lists, const std::vector<const ListPane*>& panes,
                                              const std::vector<bool>& rowsWanted) {
    std::vector<StartListFile> files(panes.size());
    ForEachTogether(panes.size(), [&](std::size_t at) {
        const ListPane& pane = *panes[at];
        StartListFile& file = files[at];
        if (!rowsWanted[at] && !IsListFiltered(pane)) {
            file.tally = TallyPaneListFile(lists, pane);
            // An unsettled file's rows are put right against the mail files at once.
            file.tallied = file.tally.opened && !file.tally.unsettled;
            if (file.tallied || !file.tally.opened)
                return;
        }
        file.read = ReadPaneListFile(lists, pane);
    });
    return files;
}

} // namespace store
