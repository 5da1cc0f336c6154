#pragma once
// The main window as the application and the tests see it: the run's start and end, its state
// and commands, the areas it makes, and the window steps of its port. Only the window's own
// files include its class (CMain.h), so a change there rebuilds them alone.

#include <functional>
#include <memory>
#include <string>

#include "frame/widgets/MainWindowPort.h"
#include "frame/widgets/StartOptions.h"
#include "frame/widgets/WindowAreas.h"

class QMainWindow;
class QString;

namespace frame {

class CommandTable;
struct RunContext;

class MainWindow : public MainWindowPort {
public:
    virtual QMainWindow& widget() = 0;
    virtual RunContext& run() = 0;
    virtual const RunContext& run() const = 0;
    virtual CommandTable& commands() = 0;
    virtual const WindowAreas& areas() const = 0;

    // The start of a run, in its fixed order. False when the run ends at once. The lists are read
    // from their files, or rebuilt by a background job while the event loop runs; the rest of
    // the start follows the lists, and `started` runs at its end (before the return when no list
    // had to be rebuilt). `windowReady` runs once the window is laid out, before its lists come:
    // the window can show then, with a rebuild's progress window over it.
    virtual bool OnInitDialog(std::function<void()> started = {}, std::function<void()> windowReady = {}) = 0;
    // From OnInitDialog until the start is done.
    virtual bool Starting() const = 0;
    // A request from outside (SIGTERM) to end the run the way the program's own exit does.
    virtual void RequestEnd() = 0;
    // The desktop session ends: save what a normal end saves and remove the marker.
    virtual void OnQueryEndSession() = 0;
    // A message from a second copy of the program: "show", or a "mailto:" text.
    virtual void HandleInstanceMessage(const QString& message) = 0;
    // Fills the address list (1260) from the address book and tells the address-list controller.
    virtual void LoadAddressList() = 0;
};

// The window of a run.
std::unique_ptr<MainWindow> MakeMainWindow(StartOptions options);

// The main window of the run among the application's windows; null before it is made and after
// it is gone.
MainWindow* FindMainWindow();

} // namespace frame
