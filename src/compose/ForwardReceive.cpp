#include "compose/ForwardReceive.h"

#include <sys/stat.h>

#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "store/FolderSettings.h"
#include "store/PaneSettings.h"

namespace compose {

namespace {

// What a settings file was when it was read: a file put in its place (a remote switch writes a
// new one and renames it over) or written over differs in one of these.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static std::optional<FileIdentity> Of(const std::filesystem::path& path) {
        struct ::stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return std::nullopt;
        return FileIdentity{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    }
    bool operator==(const FileIdentity& other) const {
        auto same = [](const timespec& a, const timespec& b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        return device == other.device && inode == other.inode && size == other.size &&
               same(modified, other.modified) && same(changed, other.changed);
    }
};

// A folder's settings as last read from its file, and what the file was then.
struct ReadSettings {
    FileIdentity file;
    store::FolderSettings settings;
};

} // namespace

ReceiveForwarder MakeReceiveForwarder(const store::ListSet& lists, const ForwardEnvironment& env,
                                      std::function<void(const std::string& reason)> refused) {
    struct Folder {
        std::filesystem::path path;
        std::filesystem::path settingsFile;
        std::optional<int> account;
        std::optional<ReadSettings> read; // kept while the file stays as it was
    };
    // Shared by the copies of the forwarder, so that what one read serves them all.
    auto folders = std::make_shared<std::map<int, Folder>>();
    const store::FolderTable& table = lists.folders();
    for (int i = 0; i < store::kFolderCount; ++i) {
        const store::ListPane& pane = table.Entry(i);
        if (!pane.inUse)
            continue;
        Folder folder{pane.folderPath, store::FolderSettingsFile(store::PaneSettingsFile(lists, pane)),
                      std::nullopt, std::nullopt};
        if (pane.accountIndex != store::kNoAccount)
            folder.account = pane.accountIndex;
        folders->emplace(pane.listId, std::move(folder));
    }
    return [folders, env, refused = std::move(refused)](const common::CMailHeader& header, int listId) {
        const auto it = folders->find(listId);
        if (it == folders->end() || !env.secrets)
            return;
        Folder& folder = it->second;
        // Looked at for every mail: a keyword mail of this run may have switched the folder's
        // forwarding. The file is read again only when it is another than the one read before.
        const std::optional<FileIdentity> file = FileIdentity::Of(folder.settingsFile);
        if (!file) {
            folder.read.reset();
            return;
        }
        if (!folder.read || !(folder.read->file == *file)) {
            ReadSettings read{*file, {}};
            if (!store::LoadFolderSettings(folder.settingsFile, read.settings, *env.secrets)) {
                folder.read.reset();
                return;
            }
            folder.read = std::move(read);
        }
        const store::FolderSettings& settings = folder.read->settings;
        if (!(settings.forwarding.options & kForwardOn))
            return;
        ForwardFolder forward;
        forward.listId = listId;
        forward.folderPath = folder.path;
        forward.forwarding = settings.forwarding;
        forward.server = settings.replyServer;
        forward.folderAccount = folder.account;
        std::string reason;
        if (BuildForwardMail(header, forward, env, &reason).empty() && refused)
            refused(reason);
    };
}

} // namespace compose
