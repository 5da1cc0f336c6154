#pragma once
// The parse of the mail the user selected, one pass at a time on a thread of the worker pool,
// which runs while requests come and is given back when none waits. A newer request supersedes
// the parse under way (its state word turns 2, which the parser reads between lines); the worker
// then goes on with the newest request. Every request gets a generation number, and only a pass
// whose generation is still the newest may be shown, so a page left behind never reaches the
// view, while the newest request is always parsed.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "parser/MailPage.h"
#include "platform/WorkerThreads.h"

namespace reading {

// What one display asks for. `key` fields decide whether two requests are the same display.
struct MailDisplayRequest {
    int mode = 0;
    std::string mailPath;
    std::string textPath;
    std::string attfPath;
    int listId = 0;
    std::string pageFolder;   // where the text page is written; empty: the work folder
    parser::PageContext page; // what the page builders need of the window, taken at the request
    uint64_t generation = 0;  // set by MailDisplayWorker::Request

    bool SameDisplay(const MailDisplayRequest& other) const {
        return mode == other.mode && mailPath == other.mailPath && textPath == other.textPath &&
               attfPath == other.attfPath && listId == other.listId && pageFolder == other.pageFolder;
    }
};

class MailDisplayWorker;

// One pass of the worker, handed to the job: the request, the state word the parser reads, and
// the one way to hand a result on.
class MailDisplayPass {
public:
    const MailDisplayRequest& request() const { return m_request; }
    // 1 while the pass runs, 2 once a newer request superseded it.
    const std::atomic<int>& state() const { return m_state; }
    bool Superseded() const { return m_state.load() == 2; }
    // Calls `publish` with the generation the pass serves, unless it was superseded; answers
    // whether it was called. Runs under the worker's lock, so a request arriving meanwhile either
    // joins this pass before the call or starts a new pass after it.
    bool Publish(const std::function<void(uint64_t generation)>& publish);

private:
    friend class MailDisplayWorker;
    MailDisplayPass(MailDisplayWorker& worker, MailDisplayRequest request, std::atomic<int>& state)
        : m_worker(worker), m_request(std::move(request)), m_state(state) {}
    MailDisplayWorker& m_worker;
    MailDisplayRequest m_request;
    std::atomic<int>& m_state;
};

class MailDisplayWorker {
public:
    // Runs on the worker thread, once a pass.
    using Job = std::function<void(MailDisplayPass& pass)>;

    explicit MailDisplayWorker(Job job);
    ~MailDisplayWorker(); // Stop()
    MailDisplayWorker(const MailDisplayWorker&) = delete;
    MailDisplayWorker& operator=(const MailDisplayWorker&) = delete;

    // Records the request and wakes the worker (a pool thread takes it when none runs). A
    // request for the display under way joins it while it has not been published; any other
    // supersedes it. Answers the request's generation.
    uint64_t Request(MailDisplayRequest request);
    // Something else is shown now: the pass under way and any waiting request are superseded.
    void Invalidate();
    // The generation of the newest request (or invalidation); a result of another is stale.
    uint64_t LatestGeneration() const { return m_latest.load(); }
    bool IsCurrent(uint64_t generation) const { return generation == m_latest.load(); }
    // True while a pass runs or a request waits for one.
    bool IsBusy() const;
    // The mail path and list id of the pass under way; empty and 0 when idle.
    std::string RunningPath() const;
    int RunningListId() const;
    // Supersedes the pass under way and waits for its end; later requests are ignored.
    void Stop();
    // Blocks until no pass runs and none waits (tests and the end of a run).
    void WaitIdle();

private:
    friend class MailDisplayPass;
    void Run();

    Job m_job;
    mutable std::mutex m_mutex;
    std::condition_variable m_idle;
    std::optional<MailDisplayRequest> m_pending;
    std::optional<MailDisplayRequest> m_running;
    bool m_runningPublished = false;
    bool m_stopping = false;
    bool m_looping = false; // a pool thread runs the passes
    std::atomic<int> m_state{0};
    std::atomic<uint64_t> m_latest{0};
    platform::WorkerGroup m_worker;
};

} // namespace reading
