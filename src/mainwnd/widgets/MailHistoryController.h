#pragma once
// The viewing history of shown mails: a mail shown is recorded (not while an entry of it is
// opened); back (1093) and forward (1092) open its entries, passing over those whose file is gone;
// the history popup (1607, a right click on back) lists them newest first and opens the one chosen
// without moving the current position.

#include <QMenu>
#include <QPointer>

#include <string>

#include "frame/CommandTable.h"
#include "reading/MailHistory.h"

namespace frame {
class MainWindowPort;
struct RunContext;
} // namespace frame

namespace mainwnd {

class MailHistoryController : public frame::CommandOwner {
public:
    MailHistoryController(frame::RunContext& run, frame::MainWindowPort& window);
    ~MailHistoryController() override;

    void RegisterCommands(frame::CommandTable& table) override;

    void AddViewHistory(int listId, const std::string& title, const std::string& path);
    void ClearViewHistory();
    // A deleted file's entry goes; a moved file's entry follows it.
    void RemoveViewHistory(const std::string& path);
    void RenameViewHistory(const std::string& oldPath, const std::string& newPath, int listId);
    void NavigateHistory(bool back);
    // The history popup at the mouse; it closes itself, and a chosen entry opens.
    void OnHistoryMenu();
    // The back and forward buttons enabled as the history can step.
    void UpdateHistoryButtons();
    const reading::MailHistory& mailHistory() const { return m_mailHistory; }
    // The popup OnHistoryMenu shows; null when none is open.
    QMenu* historyMenu() const { return m_menu; }

private:
    // Shows the entry's list and selects and shows its mail; false when either is gone.
    bool NavigateToHistoryEntry(int listId, const std::string& path);

    frame::RunContext& m_run;
    frame::MainWindowPort& m_window;
    reading::MailHistory m_mailHistory;
    QPointer<QMenu> m_menu;
};

} // namespace mainwnd
