#include "store/ListFilesReadTogether.h"

#include <algorithm>
#include <atomic>
#include <system_error>

#include "platform/WorkerThreads.h"

namespace store {

namespace {

// More readers than this only fight over the memory allocator.
constexpr unsigned kMostReaders = 8;

} // namespace

std::vector<ListFileRead> ReadPaneListFiles(const ListSet& lists, const std::vector<const ListPane*>& panes) {
    std::vector<ListFileRead> read(panes.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t at = next++; at < panes.size(); at = next++)
            read[at] = ReadPaneListFile(lists, *panes[at]);
    };
    const std::size_t readers =
        std::min<std::size_t>({panes.size(), platform::ProcessorCount(), kMostReaders});
    {
        platform::WorkerGroup helpers;
        for (std::size_t t = 1; t < readers; ++t) {
            try {
                helpers.Run(work);
            } catch (const std::system_error&) {
                break; // no more threads to be had: the ones running read the rest
            }
        }
        work();
    }
    return read;
}

} // namespace store
