#pragma once
// The viewing history of shown mails: a mail shown is recorded (not while an entry of it is
// opened); back (1093) and forward (1092) open its entries, passing over those whose file is gone.

#include <string>

#include "mainwnd/logic/CommandTable.h"
#include "mainwnd/logic/MailHistory.h"

namespace mainwnd {

class MainWindowPort;
struct RunContext;

class MailHistoryController : public CommandOwner {
public:
    MailHistoryController(RunContext& run, MainWindowPort& window);

    void RegisterCommands(CommandTable& table) override;

    void AddViewHistory(int listId, const std::string& title, const std::string& path);
    void ClearViewHistory();
    // A deleted file's entry goes; a moved file's entry follows it.
    void RemoveViewHistory(const std::string& path);
    void RenameViewHistory(const std::string& oldPath, const std::string& newPath, int listId);
    void NavigateHistory(bool back);
    // The back and forward buttons enabled as the history can step.
    void UpdateHistoryButtons();
    const MailHistory& mailHistory() const { return m_mailHistory; }

private:
    // Shows the entry's list and selects and shows its mail; false when either is gone.
    bool NavigateToHistoryEntry(int listId, const std::string& path);

    RunContext& m_run;
    MainWindowPort& m_window;
    MailHistory m_mailHistory;
};

} // namespace mainwnd
