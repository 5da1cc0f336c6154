#pragma once
// The imports of the other mail program's accounts and signatures from files the user picks
// (account files, a registry export): the two dialogs, and after an account import the window's
// folders, lists and tree made again for the new accounts.

#include <memory>

#include "frame/CommandTable.h"

namespace frame {
class MainWindowPort;
} // namespace frame
namespace frame {
struct RunContext;
} // namespace frame

namespace settings {

class ForeignImportController : public frame::CommandOwner {
public:
    ForeignImportController(frame::RunContext& run, frame::MainWindowPort& port);
    static std::unique_ptr<frame::CommandOwner> Make(frame::RunContext& run, frame::MainWindowPort& port);

    void RegisterCommands(frame::CommandTable& table) override;

    void OnImportServers();    // 32943
    void OnImportSignatures(); // 32930

private:
    frame::RunContext& m_run;
    frame::MainWindowPort& m_port;
};

} // namespace settings
