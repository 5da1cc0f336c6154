/*
 * Keeps one process-wide pool of threads and builds WorkerGroup, RunOnThreads and the idle
 * priority switch on it. Pool::Submit queues a task and either wakes an idle thread or starts a
 * new one when idle threads are fewer than queued tasks. Each thread runs its tasks unlocked and
 * restores its starting scheduling afterwards; it leaves the pool when it cannot, or when enough
 * threads already wait. WorkerGroup counts its running tasks in state shared with the task
 * wrappers, and Wait blocks until that count is zero.
 */
#include "platform/WorkerThreads.h"

#include <openssl/crypto.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

namespace {

// Threads kept waiting for tasks beyond this many end instead.
constexpr std::size_t kMostIdleThreads = 16;

// The scheduling a thread starts with, which a task's end brings back.
struct Scheduling {
    int policy = SCHED_OTHER;
    sched_param param{};
    int nice = 0;

    static Scheduling OfThisThread() {
        Scheduling now;
        pthread_getschedparam(pthread_self(), &now.policy, &now.param);
        errno = 0;
        now.nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
        return now;
    }
    bool operator==(const Scheduling& other) const {
        return policy == other.policy && param.sched_priority == other.param.sched_priority &&
               nice == other.nice;
    }
    // False when the system does not let the thread take this scheduling again.
    bool Restore() const {
        if (pthread_setschedparam(pthread_self(), policy, &param) != 0)
            return false;
        return ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), nice) == 0;
    }
};

class Pool {
public:
    static Pool& Shared() {
        static Pool pool;
        return pool;
    }

    // Threads are taken out and joined after the lock is released, since a serving thread needs
    // the lock to see m_stopping and return; a thread in the middle of a task finishes it first.
    ~Pool() {
        std::list<std::thread> threads;
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            threads.swap(m_threads);
        }
        m_wake.notify_all();
        for (std::thread& thread : threads)
            thread.join();
    }

    void Submit(std::function<void()> task) {
        std::vector<std::thread> ended;
        {
            std::lock_guard lock(m_mutex);
            TakeEnded(ended);
            m_tasks.push_back(std::move(task));
            // Each idle thread takes one queued task, so when the idle count covers the queue,
            // this task included, one thread is woken for it. For example, with one idle thread
            // and two queued tasks a new thread is started, so no task waits for another to end.
            if (m_idle >= m_tasks.size()) {
                m_wake.notify_one();
            } else {
                try {
                    m_threads.emplace_back([this] { Serve(); });
                } catch (...) {
                    m_tasks.pop_back();
                    throw;
                }
            }
        }
        for (std::thread& thread : ended)
            thread.join();
    }

private:
    // The threads that left the pool, to be joined outside the lock.
    void TakeEnded(std::vector<std::thread>& ended) {
        for (const std::thread::id id : m_ended) {
            const auto found =
                std::find_if(m_threads.begin(), m_threads.end(),
                             [id](const std::thread& thread) { return thread.get_id() == id; });
            if (found != m_threads.end()) {
                ended.push_back(std::move(*found));
                m_threads.erase(found);
            }
        }
        m_ended.clear();
    }

    void Serve() {
        const Scheduling start = Scheduling::OfThisThread();
        std::unique_lock lock(m_mutex);
        for (;;) {
            ++m_idle;
            m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            --m_idle;
            if (m_tasks.empty())
                return; // stopping
            std::function<void()> task = std::move(m_tasks.front());
            m_tasks.pop_front();
            lock.unlock();
            task();
            task = nullptr;
            // Restore is tried only when the scheduling differs; if it fails, the thread leaves,
            // so a lowered priority never carries over to the next task.
            const bool sameScheduling = Scheduling::OfThisThread() == start || start.Restore();
            lock.lock();
            if (!sameScheduling || m_idle >= kMostIdleThreads) {
                // While stopping, the destructor already holds this thread and joins it, so its id
                // is not queued.
                if (!m_stopping)
                    m_ended.push_back(std::this_thread::get_id());
                return;
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    std::list<std::thread> m_threads;
    std::vector<std::thread::id> m_ended;
    std::size_t m_idle = 0;
    bool m_stopping = false;
};

} // namespace

struct WorkerGroup::State {
    mutable std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
};

WorkerGroup::WorkerGroup() : m_state(std::make_shared<State>()) {}

WorkerGroup::~WorkerGroup() {
    Wait();
}

void WorkerGroup::Run(std::function<void()> task) {
    {
        std::lock_guard lock(m_state->mutex);
        // The task is counted before it is submitted, so a Wait running meanwhile cannot return
        // before this task ends; the count is undone below if no thread can be had.
        ++m_state->running;
    }
    try {
        // The wrapper holds its own reference to the state, so the mutex it locks after notifying
        // stays alive even if the group is destroyed as soon as Wait sees zero.
        Pool::Shared().Submit([state = m_state, task = std::move(task)]() mutable {
            task();
            task = nullptr;
            // What OpenSSL keeps for a thread (its error queue) goes with the task, as it would
            // with a thread of the task's own, and before Wait returns: a process ending right
            // after must not find it still held.
            OPENSSL_thread_stop();
            std::lock_guard lock(state->mutex);
            --state->running;
            state->ended.notify_all();
        });
    } catch (...) {
        std::lock_guard lock(m_state->mutex);
        --m_state->running;
        throw;
    }
}

void WorkerGroup::Wait() {
    std::unique_lock lock(m_state->mutex);
    m_state->ended.wait(lock, [this] { return m_state->running == 0; });
}

bool WorkerGroup::Busy() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->running > 0;
}

unsigned ProcessorCount() {
    // hardware_concurrency may answer 0 when it cannot tell, hence the floor of 1.
    return std::max(1u, std::thread::hardware_concurrency());
}

void RunOnThreads(std::size_t threads, const std::function<void()>& work) {
    WorkerGroup helpers;
    for (std::size_t t = 1; t < threads; ++t) {
        try {
            helpers.Run(work);
        } catch (const std::system_error&) {
            break;
        }
    }
    work();
} // the helpers are waited for here

void RunAtIdlePriority() {
    sched_param param{};
    // SCHED_IDLE takes a priority of 0; a failure is ignored and the thread keeps its scheduling.
    // A pool thread gets its starting scheduling back when the task ends.
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
}

} // namespace platform
