#include "store/OrderedRowSearch.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "platform/WorkerThreads.h"

namespace store {

namespace {

constexpr int kMostStepsTakenAtOnce = 32;

// The hits of each step, filled by the threads and taken in order.
class StepResults {
public:
    explicit StepResults(std::size_t steps) : m_hits(steps), m_done(steps, false) {}

    // The hits of the steps from `first` on.
    void Put(std::size_t first, std::vector<std::vector<SearchHit>> hits) {
        {
            std::lock_guard lock(m_mutex);
            for (std::size_t i = 0; i < hits.size(); ++i) {
                m_hits[first + i] = std::move(hits[i]);
                m_done[first + i] = true;
            }
        }
        m_changed.notify_all();
    }
    // The hits of `step` once they are in; nothing when `stop` answers true first.
    std::optional<std::vector<SearchHit>> Take(std::size_t step, const std::function<bool()>& stop) {
        std::unique_lock lock(m_mutex);
        while (!m_done[step]) {
            if (stop())
                return std::nullopt;
            m_changed.wait_for(lock, std::chrono::milliseconds(20));
        }
        return std::move(m_hits[step]);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::vector<SearchHit>> m_hits;
    std::vector<bool> m_done;
};

int ThreadCount(int asked, int steps) {
    int threads = asked;
    if (threads <= 0)
        threads = static_cast<int>(std::min(platform::ProcessorCount(), 8u));
    return std::clamp(threads, 1, std::max(steps, 1));
}

} // namespace

bool SearchRowsInOrder(int steps, const std::function<int(int step)>& rowOf, const SearchMatcher& matcher,
                       int threads, const RowSearchFn& search, const RowHitsFn& take,
                       const std::atomic<bool>* cancel) {
    auto cancelled = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };
    StepResults results(static_cast<std::size_t>(std::max(steps, 0)));
    std::atomic<int> nextStep{0};
    std::atomic<bool> finished{false}; // the walk is over: the threads take no further row
    // A thread takes a run of steps at a time, so the hand-over costs little per row.
    const int threadCount = ThreadCount(threads, steps);
    const int run = std::clamp(steps / (threadCount * 8), 1, kMostStepsTakenAtOnce);
    auto reader = [&] {
        const SearchMatcher own = matcher;
        for (;;) {
            const int first = nextStep.fetch_add(run);
            if (first >= steps || finished.load() || cancelled())
                return;
            const int end = std::min(first + run, steps);
            std::vector<std::vector<SearchHit>> hits;
            hits.reserve(static_cast<std::size_t>(end - first));
            for (int step = first; step < end; ++step)
                hits.push_back(cancelled() ? std::vector<SearchHit>{} : search(rowOf(step), own));
            results.Put(static_cast<std::size_t>(first), std::move(hits));
        }
    };
    platform::WorkerGroup readers;
    for (int i = threadCount; i > 0; --i)
        readers.Run(reader);

    bool ranOut = true;
    for (int step = 0; step < steps; ++step) {
        // A stop is seen before every row, whether its hits are in already or not.
        std::optional<std::vector<SearchHit>> hits;
        if (!cancelled())
            hits = results.Take(static_cast<std::size_t>(step), cancelled);
        if (!hits) {
            ranOut = false;
            break;
        }
        if (!take(step, rowOf(step), *hits))
            break;
    }
    finished = true;
    readers.Wait();
    return ranOut;
}

} // namespace store
