#pragma once
// A window controller's long work: a background job shown in a progress window whose close box
// cancels it (or in the status line's bar), with a busy flag of the run held from its start to its
// end. What every controller that copies, imports, exports or backs up mail needs, in one place.

#include <atomic>
#include <memory>
#include <string>
#include <utility>

#include "frame/ProgressWindow.h"
#include "frame/StatusPort.h"
#include "platform/BackgroundJob.h"

namespace frame {

class ProgressJob {
public:
    // `busy`: the run's flag set to 1 while a job runs (null: none). `cancel`: a flag the work
    // polls besides its job's token (null: none), set too when the close box or Cancel stops it.
    explicit ProgressJob(StatusPort& status, std::atomic<int>* busy = nullptr,
                         std::atomic<bool>* cancel = nullptr)
        : m_status(status), m_busy(busy), m_cancel(cancel) {}
    // Stops the work; its end is not delivered, the progress window closes and the flag is freed.
    ~ProgressJob();
    ProgressJob(const ProgressJob&) = delete;
    ProgressJob& operator=(const ProgressJob&) = delete;

    bool IsRunning() const { return m_job.IsRunning(); }
    void Cancel();
    // Cancels and stops the work at once; its end is not delivered, the progress window closes and
    // the flag is freed.
    void Stop();

    // Opens the progress window titled `caption` (none for an empty caption), takes the busy flag
    // and starts `work(Context&)` as BackgroundJob::Start does. At the end the window closes and
    // the flag is freed before `done` gets what the work answered. False, with nothing left open,
    // when a job still runs.
    template <typename Work, typename Done>
    bool Start(QObject& receiver, const std::string& caption, Work work, Done done) {
        return Run(receiver, caption.empty() ? Shown::kNothing : Shown::kWindow, caption, std::move(work),
                   std::move(done));
    }
    // The same with the progress in the status line's bar, which is hidden at the end.
    template <typename Work, typename Done> bool StartInStatusLine(QObject& receiver, Work work, Done done) {
        return Run(receiver, Shown::kStatusLine, std::string(), std::move(work), std::move(done));
    }

    // From the work's thread or a helper thread it started (one at a time): the window's text and
    // percentage, posted only when either changed (the status line's bar shows the percentage alone).
    void Report(const std::string& text, int percent);
    // The percentage alone.
    void ReportPercent(int percent);
    // The main window's status line, as the work goes (left as it is when the job ends).
    void ReportStatusLine(const std::string& text);

private:
    enum class Shown { kNothing, kWindow, kStatusLine };

    template <typename Work, typename Done>
    bool Run(QObject& receiver, Shown shown, const std::string& caption, Work work, Done done) {
        if (m_job.IsRunning())
            return false;
        Open(shown, caption);
        // The work's helper threads report through the job's context too.
        auto known = [this, work = std::move(work)](platform::BackgroundJob::Context& context) mutable {
            m_context = &context;
            return work(context);
        };
        const bool started =
            m_job.Start(receiver, std::move(known), [this, done = std::move(done)](auto&&... result) mutable {
                Close();
                done(std::forward<decltype(result)>(result)...);
            });
        if (!started)
            Close();
        return started;
    }
    void Open(Shown shown, const std::string& caption);
    void Close();
    // On the window's thread: a reported step where the work is shown.
    void Show(const std::string* text, int percent);
    // The running job's context, from any of the work's threads.
    platform::BackgroundJob::Context* JobContext() const;

    StatusPort& m_status;
    std::atomic<int>* m_busy;
    std::atomic<bool>* m_cancel;
    bool m_holdsBusy = false;
    Shown m_shown = Shown::kNothing;
    std::unique_ptr<ProgressWindow> m_window;
    // What was last reported; touched by the work's thread only while it runs.
    std::string m_shownText;
    int m_shownPercent = -1;
    std::atomic<platform::BackgroundJob::Context*> m_context{nullptr};
    platform::BackgroundJob m_job; // last: stops before the members its work uses go
};

} // namespace frame
