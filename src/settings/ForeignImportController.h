#pragma once
// The imports of the other mail program's accounts and signatures from files the user picks
// (account files, a registry export): the two dialogs, and after an account import the window's
// folders, lists and tree made again for the new accounts.

#include <memory>

#include "mainwnd/logic/CommandTable.h"

namespace mainwnd {
class MainWindowPort;
struct RunContext;
} // namespace mainwnd

namespace settings {

class ForeignImportController : public mainwnd::CommandOwner {
public:
    ForeignImportController(mainwnd::RunContext& run, mainwnd::MainWindowPort& port);
    static std::unique_ptr<mainwnd::CommandOwner> Make(mainwnd::RunContext& run,
                                                       mainwnd::MainWindowPort& port);

    void RegisterCommands(mainwnd::CommandTable& table) override;

    void OnImportServers();    // 32943
    void OnImportSignatures(); // 32930

private:
    mainwnd::RunContext& m_run;
    mainwnd::MainWindowPort& m_port;
};

} // namespace settings
