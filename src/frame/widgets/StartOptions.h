#pragma once
// What a run of the main window starts from.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/CommandTable.h"
#include "frame/widgets/Services.h"
#include "frame/widgets/TrayIcon.h"

namespace platform {
class Profile;
}

namespace frame {

class MainWindowPort;
struct RunContext;
class UserPrompts;

// Makes an area's controller for a run; it takes the run's context and the window's port.
using ControllerFactory = std::function<std::unique_ptr<CommandOwner>(RunContext&, MainWindowPort&)>;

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
    // The tray icon; unset: the desktop's tray.
    TrayIconMaker trayIcon;
};

} // namespace frame
