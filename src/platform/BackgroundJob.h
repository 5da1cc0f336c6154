#pragma once
// A long task on a thread of the worker pool. The work polls a cancel token, posts its progress
// and asks questions of the receiver's thread through its Context; its end is delivered to a
// receiver QObject on that object's thread, after everything the work posted. A receiver deleted
// before a delivery drops it. No nested event loop runs anywhere in here.
//
// The rule of waiting: Wait() joins the thread. Called on the receiver's thread, it makes the job's
// own deliveries itself as they come (posts, calls and the end, in their order; nothing else runs),
// so a work that waits in Context::Ask for that thread is answered instead of deadlocking.
// A work therefore asks the receiver's thread only through Context::Ask (frame::CallOnUiThread
// does so on a job's thread), never with a BlockingQueuedConnection of its own: that one waits for
// an event loop which a waiting thread does not run. Stop() (and the destructor) drop what is not
// delivered yet and answer the calls still to come with nothing, so they never wait at all.

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/WorkerThreads.h"

class QThread;

namespace platform {

class BackgroundJob {
    struct State;

public:
    // What the work holds of its job, on the job's thread.
    class Context {
    public:
        bool Cancelled() const;
        // The token itself, for code that takes a pointer to a cancel flag.
        const std::atomic<bool>* CancelToken() const;
        // Runs `step` on the receiver's thread later, in the order of the posts and before the end.
        void Post(std::function<void()> step);
        // Runs `call` on the receiver's thread and answers its result once it ran; a call that
        // cannot run any more (receiver gone, job stopped) answers a value-initialised result.
        template <typename Call> auto Ask(Call call) -> decltype(call()) {
            using Result = decltype(call());
            if constexpr (std::is_void_v<Result>) {
                AskErased(std::move(call));
            } else {
                Result result{};
                AskErased([&] { result = call(); });
                return result;
            }
        }
        QThread* receiverThread() const;
        // The context of the job that runs on this thread; null on any other thread.
        static Context* Current();

    private:
        friend class BackgroundJob;
        explicit Context(std::shared_ptr<State> state) : m_state(std::move(state)) {}
        bool AskErased(std::function<void()> call);
        std::shared_ptr<State> m_state;
    };

    BackgroundJob() = default;
    ~BackgroundJob(); // Stop()
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // Starts `work(Context&)` on a worker thread; at its end `done` gets what the work answered (or
    // nothing, for a work without a result) on the receiver's thread. False while a job runs.
    template <typename Work, typename Done> bool Start(QObject& receiver, Work work, Done done) {
        using Result = std::invoke_result_t<Work&, Context&>;
        if constexpr (std::is_void_v<Result>) {
            return StartErased(receiver, std::move(work), std::move(done));
        } else {
            auto result = std::make_shared<std::optional<Result>>();
            return StartErased(
                receiver,
                [work = std::move(work), result](Context& context) mutable {
                    result->emplace(work(context));
                },
                [done = std::move(done), result]() mutable { done(std::move(**result)); });
        }
    }
    bool Start(QObject& receiver, std::function<void(Context&)> work) {
        return StartErased(receiver, std::move(work), {});
    }

    // Asks the work to stop at its next look at the token; its end is still delivered.
    void Cancel();
    // From the start until the end was delivered (or dropped).
    bool IsRunning() const;
    // Blocks until the work ended and its thread let it go; on the receiver's thread it makes the job's
    // deliveries as they come and the end at last (see the rule above).
    void Wait();
    // Cancels, drops every delivery not made yet, and joins.
    void Stop();

private:
    bool StartErased(QObject& receiver, std::function<void(Context&)> work, std::function<void()> done);

    std::shared_ptr<State> m_state;
    WorkerGroup m_worker;
};

// True on the thread that `object` lives in.
bool OnThreadOf(const QObject& object);

} // namespace platform
