#pragma once
// The window's status caption and line, the counts of the shown list, and progress.

#include <functional>
#include <memory>
#include <string>

namespace frame {

class ProgressWindow;

class StatusPort {
public:
    virtual ~StatusPort() = default;

    // A progress popup over the window; `onCancel` runs on this thread when the user closes it.
    virtual std::unique_ptr<ProgressWindow> OpenProgressWindow(const std::string& caption,
                                                               std::function<void()> onCancel) = 0;
    // The status caption, the status line and the two counts of the shown list.
    virtual void SetStatusText(const std::string& text) = 0;
    virtual void SetStatusLine(const std::string& text) = 0;
    // The status line (1009) as last set.
    virtual const std::string& statusLine() const = 0;
    virtual void UpdateStatusCounts() = 0;
    virtual void ShowReceiveProgress(int percent) = 0; // -1 hides the bar
};

} // namespace frame
