/*
 * Runs a BackgroundJob together with its progress display. Open picks the window or the
 * status-line bar and takes the busy flag. The Report methods post only changed steps through the
 * job's context to Show on the window's thread. Close undoes Open, either from Run's end callback
 * or from Stop.
 */
#include "frame/ProgressJob.h"

namespace frame {

using platform::BackgroundJob;

ProgressJob::~ProgressJob() {
    // The window may be going too: its status line is left alone.
    if (m_shown == Shown::kStatusLine)
        m_shown = Shown::kNothing;
    Stop();
}

void ProgressJob::Stop() {
    // The shared cancel flag is set only while a job runs, so a Stop with nothing running leaves
    // it as it was.
    if (m_cancel && m_job.IsRunning())
        *m_cancel = true;
    m_job.Stop();
    // After a stop the end callback, which would call Close, is not delivered, so the window and
    // busy flag are released here.
    Close();
}

void ProgressJob::Cancel() {
    // The job's own token first: a work that ends on its flag then answers that it was cancelled.
    m_job.Cancel();
    if (m_cancel)
        *m_cancel = true;
}

void ProgressJob::Open(Shown shown, const std::string& caption) {
    m_shown = shown;
    m_shownText.clear();
    // -1 matches no real percentage, so the first Report after Open always posts.
    m_shownPercent = -1;
    if (shown == Shown::kWindow)
        m_window = m_status.OpenProgressWindow(caption, [this] { Cancel(); });
    if (shown == Shown::kStatusLine) {
        m_status.ShowReceiveProgress(0);
        // The bar already shows 0, so a ReportPercent(0) that follows is skipped.
        m_shownPercent = 0;
    }
    if (m_busy) {
        *m_busy = 1;
        // Records that this object set the flag, so Close clears only a flag it took.
        m_holdsBusy = true;
    }
}

void ProgressJob::Close() {
    // A helper thread that reports after the end then finds no context and posts nothing.
    m_context = nullptr;
    m_window.reset();
    if (m_shown == Shown::kStatusLine)
        m_status.ShowReceiveProgress(-1);
    m_shown = Shown::kNothing;
    if (m_holdsBusy)
        *m_busy = 0;
    m_holdsBusy = false;
}

void ProgressJob::Show(const std::string* text, int percent) {
    if (m_shown == Shown::kStatusLine) {
        m_status.ShowReceiveProgress(percent);
    } else if (m_window) {
        if (text)
            m_window->SetText(*text);
        m_window->SetPercent(percent);
    }
}

void ProgressJob::Report(const std::string& text, int percent) {
    // Report("a", 10) twice in a row posts once; changing either value posts again.
    if (text == m_shownText && percent == m_shownPercent)
        return;
    m_shownText = text;
    m_shownPercent = percent;
    if (BackgroundJob::Context* context = JobContext())
        context->Post([this, text, percent] { Show(&text, percent); });
}

void ProgressJob::ReportPercent(int percent) {
    if (percent == m_shownPercent)
        return;
    m_shownPercent = percent;
    if (BackgroundJob::Context* context = JobContext())
        context->Post([this, percent] { Show(nullptr, percent); });
}

void ProgressJob::ReportStatusLine(const std::string& text) {
    if (BackgroundJob::Context* context = JobContext())
        context->Post([this, text] { m_status.SetStatusLine(text); });
}

// Current() answers on the work's own thread; helper threads get the context that Run's wrapper
// stored.
BackgroundJob::Context* ProgressJob::JobContext() const {
    if (BackgroundJob::Context* current = BackgroundJob::Context::Current())
        return current;
    return m_context.load();
}

} // namespace frame
