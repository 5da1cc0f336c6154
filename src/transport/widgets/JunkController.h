#pragma once
// The junk mail commands of the main window: the junk tests over a snapshot of the settings and
// the junk-sender list, registering the senders of selected mails, and the commands of the
// junk-sender list.

#include <string>
#include <utility>

#include "frame/CommandTable.h"
#include "frame/RunContext.h"
#include "frame/widgets/MainWindowPort.h"
#include "transport/JunkRules.h"

namespace store {
class FolderDialogsController;
} // namespace store

namespace transport {

class JunkController : public frame::CommandOwner {
public:
    // `folderDialogs` customises the junk-sender list.
    JunkController(frame::RunContext& run, frame::MainWindowPort& window,
                   store::FolderDialogsController& folderDialogs);

    void RegisterCommands(frame::CommandTable& table) override;

    // The junk handling is active only while the junk folder is in the folder tree.
    bool IsJunkFolderShown() const;
    // A snapshot of the junk rules, exemptions and registered senders, for one receive run.
    JunkRules MakeJunkRules() const;
    // The junk tests with and without exemptions: reason 1-6, 0 for none (`body` null: none).
    // Each call takes a snapshot; a receive run takes one with MakeJunkRules for all its mails.
    int TestJunkMail(const common::CMailHeader& header, const std::string* body) const;
    int TestJunkHeader(const common::CMailHeader& header, const std::string* body) const;
    void OnAddSenderToJunkList();  // 32801
    void OnDeleteAllJunkEntries(); // 32802
    void OnDeleteJunkEntries();    // 32803
    void OnCustomizeJunkList();    // 32873
    // The folder customisation asked for last (list id, page).
    std::pair<int, int> lastCustomizeRequest{0, 0};

private:
    void ShowJunkMessage(const std::string& text);
    void OnCustomizeFolder(int listId, int page);
    void SaveJunkSenderList();

    frame::RunContext& m_run;
    frame::MainWindowPort& m_window;
    store::FolderDialogsController& m_folderDialogs;
};

} // namespace transport
