#pragma once
// The incoming-mail rules of a receive run, in the order a received mail meets them: the remote
// switching keywords of its receive folder, the sorting rules of the folders, the junk tests for
// a mail no folder claimed, and the own-address marks of the folder it goes to. Built on the
// user-interface thread from the settings and lists as they stand at the start of a run, so the
// receive worker answers from its own copy and never touches a list. The program and velm-tool
// both receive through it.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "common/AppSettings.h"
#include "common/SecretBox.h"
#include "store/ListPane.h"
#include "store/ListSet.h"
#include "transport/JunkRules.h"
#include "transport/ReceiveSeams.h"
#include "transport/RemoteControl.h"
#include "transport/SortRules.h"

namespace transport {

class RuleSeams : public ReceiveSeams {
public:
    // Makes a remote switch last: the folder of `listId`, whose settings file is `settingsFile`,
    // gets forwarding on or off. False when it could not be saved (the mail is then ordinary mail
    // and stays on the server).
    using SaveSwitchFn =
        std::function<bool(int listId, const std::filesystem::path& settingsFile, bool forwardingOn)>;

    // The junk senders are the rows of the junk-sender list. `saveSwitch` empty: the settings file
    // is rewritten with that bit (SaveForwardingSwitch).
    RuleSeams(const store::ListSet& lists, const common::AppSettings& settings, const common::SecretBox& box,
              SaveSwitchFn saveSwitch = {});

    bool ApplyRemoteSwitching(common::CMailHeader& header, int targetListId) override;
    std::optional<SortTarget> FindSortFolder(const common::CMailHeader& header, int account) override;
    int TestJunkMail(const common::CMailHeader& header, const std::string& body) override;
    void MarkOwnAddressRecipients(common::CMailHeader& header, int targetListId) override;
    // The hold marks the server-operations dialog left in the data folder.
    bool IsHeldOnServer(int account, const std::string& storedId) override;

    const SortRules& sortRules() const { return m_sortRules; }
    const JunkRules& junkRules() const { return m_junkRules; }

private:
    // One mail folder as the rules see it.
    struct Folder {
        store::ListPane identity; // in use, kind, account, nesting level: no rows, no settings
        std::filesystem::path settingsFile;
        RemoteControlFolder remote;
    };

    Folder* FindFolder(int listId);

    common::AccountTable m_accounts;
    std::filesystem::path m_dataFolder;
    bool m_unsentShown = false; // remote switching needs the pending list in the tree
    std::array<std::optional<Folder>, store::kFolderCount> m_folders;
    SortRules m_sortRules;
    JunkRules m_junkRules;
    const common::SecretBox& m_box;
    SaveSwitchFn m_saveSwitch;
};

} // namespace transport
