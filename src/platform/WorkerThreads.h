#pragma once
// The program's worker threads. Every thread besides the window's comes from one pool: a task goes
// to an idle thread of the pool, or to a new one when none is idle, so a task never waits for
// another to end and a task may itself start tasks and wait for them. A thread that ended its task
// waits for the next one; the pool keeps a few such threads and joins them at the end of the
// process. A task that lowered its thread's priority leaves it with the normal priority again, or,
// when the system does not allow that, the thread leaves the pool.
//
// A WorkerGroup runs tasks on the pool and waits for them: the background jobs, the helpers of a
// folder listing, the readers of a search, the workers of a receive batch.

#include <cstddef>
#include <functional>
#include <memory>

namespace platform {

class WorkerGroup {
public:
    WorkerGroup();
    ~WorkerGroup(); // Wait()
    WorkerGroup(const WorkerGroup&) = delete;
    WorkerGroup& operator=(const WorkerGroup&) = delete;

    // Starts `task` on a thread of the pool; throws std::system_error when no thread can be had.
    // What the task holds goes before Wait counts it as ended.
    void Run(std::function<void()> task);
    // Returns once every task started has returned.
    void Wait();
    // True while a task started here runs.
    bool Busy() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// The processors this program may use, at least one.
unsigned ProcessorCount();

// Runs `work` on `threads` threads at once, the calling thread one of them, and returns when
// every one has returned. Each `work` takes its share from state the caller shares between
// them (a counter of items). When no more threads can be had, the ones running do the rest.
void RunOnThreads(std::size_t threads, const std::function<void()>& work);

// Lowers the calling thread's priority to the idle class for the rest of its task: everything
// else the user does comes first.
void RunAtIdlePriority();

} // namespace platform
