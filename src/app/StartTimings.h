#pragma once
// For start-up benchmarks (VELMARQUIST_QUIT_AFTER_SHOW): tells on standard error how long after
// the process began the first progress window was shown and the main window first painted, how
// often the progress window painted, and when the start was done, then ends the run.

#include <QObject>

namespace frame {
class MainWindow;
}

namespace app {

class StartTimings : public QObject {
public:
    // Watches the application's windows when the environment asks for timings; idle otherwise.
    explicit StartTimings(frame::MainWindow& main);
    bool enabled() const { return m_enabled; }
    // The start is done: the last figures are told and the run ends.
    void StartFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EndWhenSeen();

    frame::MainWindow& m_main;
    bool m_enabled = false;
    bool m_mainShown = false;
    bool m_finished = false;
    bool m_ending = false;
    bool m_progressShown = false;
    int m_progressPaints = 0;
};

// The time since this process was started, from its start time in /proc and the boot clock; -1
// when it cannot be read.
long long MillisecondsSinceExec();

} // namespace app
