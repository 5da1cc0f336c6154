#pragma once
// The state of one run of the program that every part of the window side shares: where its data
// folder is, its settings and secrets, the busy flags, the view state, every list pane, and how it
// asks the user. The main window owns it; controllers take it instead of the window.

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "common/AppSettings.h"
#include "common/SecretBox.h"
#include "frame/RunFlags.h"
#include "frame/ViewState.h"
#include "store/ListSet.h"
#include "store/RowFiles.h"

namespace reading {
class SmimeSession;
} // namespace reading

namespace platform {
class Profile;
}

namespace frame {

class UserPrompts;

struct RunContext {
    RunContext(std::filesystem::path dataFolder, std::filesystem::path programFolder, std::string commandLine)
        : dataFolder(std::move(dataFolder)), programFolder(std::move(programFolder)),
          commandLine(std::move(commandLine)), secrets(this->dataFolder) {}
    RunContext(const RunContext&) = delete;
    RunContext& operator=(const RunContext&) = delete;

    const std::filesystem::path dataFolder;
    const std::filesystem::path programFolder;
    std::string commandLine; // without double quotes; a hand-off replaces it
    common::SecretBox secrets;
    common::AppSettings settings;
    RunFlags flags;
    ViewState view;
    store::ListSet lists;
    // Another version wrote the settings: flag digits 7 and 8 of mail file names are not read.
    bool upgradeRun = false;
    // The address list told of the entry files it could not read; it tells once a run.
    bool unreadableEntriesTold = false;
    UserPrompts* prompts = nullptr;       // never null once the window exists
    platform::Profile* profile = nullptr; // the application profile; none in tests
    // The counter behind the cycling work-page names; the display worker takes from it too.
    std::atomic<int> workPageCounter{0};
    // The S/MIME keys and private work files (RunSmime makes it); its files go with the run.
    std::shared_ptr<reading::SmimeSession> smime;
    // How a message of the other program's store is taken out when its row's file is needed;
    // unset while no part of the window reads that store.
    store::ExtractStoreMessageFn extractStoreMessage;
};

} // namespace frame
