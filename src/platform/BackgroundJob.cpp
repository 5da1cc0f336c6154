#include "platform/BackgroundJob.h"

#include <QMetaObject>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace platform {

namespace {

thread_local BackgroundJob::Context* t_current = nullptr;

} // namespace

// What the job's thread, its owner and the receiver's thread share; it outlives whichever goes first.
struct BackgroundJob::State {
    // One delivery to the receiver's thread: a post, a call the work waits for, or the end.
    struct Delivery {
        std::function<void()> run;
        std::shared_ptr<bool> answered; // set for a call: true once it ran or was dropped
        bool end = false;
    };

    std::atomic<bool> cancel{false};
    QObject* receiver = nullptr;
    QThread* receiverThread = nullptr;
    QMetaObject::Connection receiverWatch;

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Delivery> pending;
    bool flushPosted = false;
    bool closed = false; // the receiver went or the job was stopped: nothing is delivered any more
    bool workEnded = false;
    bool endDelivered = false;

    // Queues `delivery` for the receiver's thread; false (nothing queued) once closed.
    bool Enqueue(Delivery delivery, const std::shared_ptr<State>& self) {
        std::lock_guard lock(mutex);
        if (closed)
            return false;
        pending.push_back(std::move(delivery));
        if (!flushPosted) {
            flushPosted = true;
            // A queued call to a deleted receiver is dropped by Qt; the watch closes this state first.
            QMetaObject::invokeMethod(
                receiver, [self] { self->RunPending(); }, Qt::QueuedConnection);
        }
        changed.notify_all();
        return true;
    }

    // Runs the queued deliveries one at a time on the receiver's thread, so a delivery that waits
    // for this job itself keeps the order.
    void RunPending() {
        for (;;) {
            Delivery delivery;
            {
                std::lock_guard lock(mutex);
                if (pending.empty()) {
                    flushPosted = false;
                    return;
                }
                delivery = std::move(pending.front());
                pending.pop_front();
                if (delivery.end) {
                    endDelivered = true;
                    QObject::disconnect(receiverWatch);
                }
            }
            if (delivery.run)
                delivery.run();
            if (delivery.answered) {
                std::lock_guard lock(mutex);
                *delivery.answered = true;
                changed.notify_all();
            }
        }
    }

    // Nothing more is delivered: the calls waiting are answered with nothing, the end counts as made.
    void Close() {
        std::lock_guard lock(mutex);
        closed = true;
        for (Delivery& delivery : pending) {
            if (delivery.answered)
                *delivery.answered = true;
        }
        pending.clear();
        endDelivered = true;
        QObject::disconnect(receiverWatch);
        changed.notify_all();
    }
};

bool BackgroundJob::Context::Cancelled() const {
    return m_state->cancel.load();
}

const std::atomic<bool>* BackgroundJob::Context::CancelToken() const {
    return &m_state->cancel;
}

void BackgroundJob::Context::Post(std::function<void()> step) {
    m_state->Enqueue({std::move(step), nullptr, false}, m_state);
}

bool BackgroundJob::Context::AskErased(std::function<void()> call) {
    auto answered = std::make_shared<bool>(false);
    bool ran = false;
    auto run = [&ran, call = std::move(call)] {
        call();
        ran = true;
    };
    if (!m_state->Enqueue({std::move(run), answered, false}, m_state))
        return false;
    std::unique_lock lock(m_state->mutex);
    m_state->changed.wait(lock, [&] { return *answered; });
    return ran;
}

QThread* BackgroundJob::Context::receiverThread() const {
    return m_state->receiverThread;
}

BackgroundJob::Context* BackgroundJob::Context::Current() {
    return t_current;
}

BackgroundJob::~BackgroundJob() {
    Stop();
}

bool BackgroundJob::StartErased(QObject& receiver, std::function<void(Context&)> work,
                                std::function<void()> done) {
    if (IsRunning())
        return false;
    // The last job's thread has delivered its end; it only has to return.
    m_worker.Wait();
    auto state = std::make_shared<State>();
    state->receiver = &receiver;
    state->receiverThread = receiver.thread();
    std::weak_ptr<State> watched = state;
    // Runs on the receiver's thread as it is deleted, before Qt drops the calls queued for it.
    state->receiverWatch = QObject::connect(&receiver, &QObject::destroyed, [watched] {
        if (std::shared_ptr<State> gone = watched.lock())
            gone->Close();
    });
    m_state = state;
    m_worker.Run([state, work = std::move(work), done = std::move(done)]() mutable {
        Context context(state);
        t_current = &context;
        work(context);
        t_current = nullptr;
        work = nullptr; // what the work held goes on this thread, before the end is delivered
        const bool queued = state->Enqueue({std::move(done), nullptr, true}, state);
        std::lock_guard lock(state->mutex);
        state->workEnded = true;
        if (!queued)
            state->endDelivered = true;
        state->changed.notify_all();
    });
    return true;
}

void BackgroundJob::Cancel() {
    if (m_state)
        m_state->cancel = true;
}

bool BackgroundJob::IsRunning() const {
    if (!m_state)
        return false;
    std::lock_guard lock(m_state->mutex);
    return !m_state->endDelivered;
}

void BackgroundJob::Wait() {
    if (!m_state)
        return;
    const std::shared_ptr<State> state = m_state;
    const bool onReceiverThread = QThread::currentThread() == state->receiverThread;
    if (onReceiverThread) {
        // The work may wait for this thread: its deliveries are made here as they come.
        for (bool ended = false; !ended;) {
            {
                std::unique_lock lock(state->mutex);
                state->changed.wait(lock, [&] { return state->workEnded || !state->pending.empty(); });
                ended = state->workEnded;
            }
            state->RunPending();
        }
    }
    m_worker.Wait();
    if (onReceiverThread)
        state->RunPending();
}

void BackgroundJob::Stop() {
    if (!m_state)
        return;
    m_state->cancel = true;
    m_state->Close();
    m_worker.Wait();
}

bool OnThreadOf(const QObject& object) {
    return QThread::currentThread() == object.thread();
}

} // namespace platform
