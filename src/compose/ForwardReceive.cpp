#include "compose/ForwardReceive.h"

#include <map>
#include <optional>
#include <utility>

#include "store/PaneSettings.h"

namespace compose {

ReceiveForwarder MakeReceiveForwarder(const store::ListSet& lists, const ForwardEnvironment& env,
                                      std::function<void(const std::string& reason)> refused) {
    struct Folder {
        std::filesystem::path path;
        std::filesystem::path settingsFile;
        std::optional<int> account;
    };
    std::map<int, Folder> folders;
    const store::FolderTable& table = lists.folders();
    for (int i = 0; i < store::kFolderCount; ++i) {
        const store::ListPane& pane = table.Entry(i);
        if (!pane.inUse)
            continue;
        Folder folder{pane.folderPath, store::PaneSettingsFile(lists, pane), std::nullopt};
        if (pane.accountIndex != store::kNoAccount)
            folder.account = pane.accountIndex;
        folders.emplace(pane.listId, std::move(folder));
    }
    return [folders = std::move(folders), env,
            refused = std::move(refused)](const common::CMailHeader& header, int listId) {
        const auto it = folders.find(listId);
        if (it == folders.end() || !env.secrets)
            return;
        // Read now: a keyword mail of this run may have switched the folder's forwarding.
        store::FolderSettings settings;
        if (!store::LoadFolderSettings(it->second.settingsFile, settings, *env.secrets))
            return;
        if (!(settings.forwarding.options & kForwardOn))
            return;
        ForwardFolder folder;
        folder.listId = listId;
        folder.folderPath = it->second.path;
        folder.forwarding = settings.forwarding;
        folder.server = settings.replyServer;
        folder.folderAccount = it->second.account;
        std::string reason;
        if (BuildForwardMail(header, folder, env, &reason).empty() && refused)
            refused(reason);
    };
}

} // namespace compose
