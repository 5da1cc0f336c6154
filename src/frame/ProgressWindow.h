#pragma once
// The progress popup of a long operation as the controllers see it: a text, a percentage, and the
// window closed when the object goes. The operation runs as a background job, so the window
// paints itself and its close box answers while it runs. The window makes it
// (MainWindowPort::OpenProgressWindow).

#include <string>

namespace frame {

class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;
    virtual void SetText(const std::string& text) = 0;
    virtual void SetPercent(int percent) = 0;
};

} // namespace frame
