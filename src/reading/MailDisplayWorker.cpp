#include "reading/MailDisplayWorker.h"

namespace reading {

namespace {

// The worker whose passes run on this thread, if any.
thread_local const MailDisplayWorker* t_passesOf = nullptr;

} // namespace

bool MailDisplayPass::Publish(const std::function<void(uint64_t generation)>& publish) {
    std::lock_guard lock(m_worker.m_mutex);
    if (m_state.load() == 2 || !m_worker.m_running)
        return false;
    m_worker.m_runningPublished = true;
    publish(m_worker.m_running->generation);
    return true;
}

MailDisplayWorker::MailDisplayWorker(Job job) : m_job(std::move(job)) {}

MailDisplayWorker::~MailDisplayWorker() {
    Stop();
}

uint64_t MailDisplayWorker::Request(MailDisplayRequest request) {
    uint64_t generation = 0;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return 0;
        generation = request.generation = ++m_latest;
        if (m_running) {
            // The same display, not yet handed on and still parsing: it serves this request too.
            if (!m_runningPublished && m_state.load() != 2 && m_running->SameDisplay(request)) {
                m_running->generation = request.generation;
                m_pending.reset();
                return generation;
            }
            if (!m_running->SameDisplay(request))
                m_state = 2;
        }
        m_pending = std::move(request);
        if (!m_looping) {
            m_looping = true;
            m_worker.Run([this] { Run(); });
        }
    }
    return generation;
}

void MailDisplayWorker::Invalidate() {
    std::lock_guard lock(m_mutex);
    ++m_latest;
    m_pending.reset();
    if (m_running)
        m_state = 2;
}

bool MailDisplayWorker::IsBusy() const {
    std::lock_guard lock(m_mutex);
    return m_running || m_pending;
}

std::string MailDisplayWorker::RunningPath() const {
    std::lock_guard lock(m_mutex);
    return m_running ? m_running->mailPath : std::string();
}

int MailDisplayWorker::RunningListId() const {
    std::lock_guard lock(m_mutex);
    return m_running ? m_running->listId : 0;
}

void MailDisplayWorker::Stop() {
    bool onLoopThread = false;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_pending.reset();
        ++m_latest;
        if (m_running)
            m_state = 2;
        onLoopThread = t_passesOf == this;
    }
    // A pass that stops its own worker cannot wait for itself.
    if (!onLoopThread)
        m_worker.Wait();
}

void MailDisplayWorker::WaitIdle() {
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_running && !m_pending; });
}

void MailDisplayWorker::Run() {
    std::unique_lock lock(m_mutex);
    t_passesOf = this;
    while (!m_stopping && m_pending) {
        m_running = std::move(m_pending);
        m_pending.reset();
        m_runningPublished = false;
        m_state = 1;
        MailDisplayPass pass(*this, *m_running, m_state);
        lock.unlock();
        try {
            m_job(pass);
        } catch (...) {
            // A failed pass shows nothing; the worker goes on with the next request.
        }
        lock.lock();
        m_running.reset();
        m_state = 0;
    }
    // The thread goes back to the pool; the next request takes one again.
    m_looping = false;
    t_passesOf = nullptr;
    m_idle.notify_all();
}

} // namespace reading
