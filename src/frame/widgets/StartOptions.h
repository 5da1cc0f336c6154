#pragma once
// What a run of the main window starts from.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "frame/CommandTable.h"
#include "frame/widgets/Services.h"
#include "frame/widgets/StoreAreas.h"
#include "frame/widgets/TrayIcon.h"

namespace platform {
class Profile;
}

namespace frame {

class MainWindowPort;
struct RunContext;
class UserPrompts;
struct WindowAreas;

// What an area's controller is made with: the run's context, the window's port and the window's
// own areas. A controller that takes a window role (the mail display, the address list's events)
// puts itself into the areas.
struct ControllerWiring {
    RunContext& run;
    MainWindowPort& port;
    WindowAreas& areas;
};

// Makes an area's controller for a run, from the wiring or from the run and the port alone.
class ControllerFactory {
public:
    using Make = std::function<std::unique_ptr<CommandOwner>(ControllerWiring&)>;

    template <typename F>
    requires std::is_invocable_v<F&, ControllerWiring&> ControllerFactory(F make) : m_make(std::move(make)) {}
    template <typename F>
    requires std::is_invocable_v<F&, RunContext&, MainWindowPort&> ControllerFactory(F make)
        : m_make([make = std::move(make)](ControllerWiring& wiring) mutable {
              return make(wiring.run, wiring.port);
          }) {}

    std::unique_ptr<CommandOwner> operator()(ControllerWiring& wiring) const { return m_make(wiring); }

private:
    Make m_make;
};

struct StartOptions {
    std::filesystem::path dataFolder;
    std::string commandLine; // without double quotes
    Services services;
    platform::Profile* profile = nullptr; // the application profile; none in tests
    // How the run asks the user; none: message boxes and dialogs. Tests give a recording one.
    UserPrompts* prompts = nullptr;
    // The first run offers the preset web-mail account; tests whose fresh data folders stand for
    // a store in use leave it out.
    bool offerPresetAccount = true;
    // The POP3 port that means TLS; tests whose server listens elsewhere name theirs.
    int pop3TlsPort = 995;
    // The controllers of the subsystems above the window, made with the window; each puts its
    // commands into the command table.
    std::vector<ControllerFactory> controllers;
    // Makes the store's controllers and the receive run; MakeMainWindow gives the program's maker
    // when this is unset.
    StoreAreasMaker storeAreas;
    // The tray icon; unset: the desktop's tray.
    TrayIconMaker trayIcon;
};

} // namespace frame
