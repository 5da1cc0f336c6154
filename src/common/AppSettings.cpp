/*
 * Sets the defaults that member initializers cannot give and resolves the stored backup folder
 * against the data folder.
 */
#include "common/AppSettings.h"

#include "common/StoredPath.h"

namespace common {

AppSettings::AppSettings() {
    // Only the spam rules' flag word needs setting here; every other member takes its initializer.
    spamRules.flagWord = kDefaultSpamFlag;
}

void SetDataFolderDefaults(AppSettings& settings, const std::filesystem::path& dataFolder) {
    // Overwrites whatever backupFolder held.
    settings.backupFolder = (dataFolder / "Backup").string();
}

std::filesystem::path ResolveBackupFolder(std::string_view backupDir,
                                          const std::filesystem::path& dataFolder) {
    if (backupDir.empty())
        return {};
    std::filesystem::path folder = MapStoredPath(backupDir, dataFolder);
    // An absolute mapped path is used as it is; a relative one is joined to the data folder and
    // normalized, e.g. "Backup/../Old" under "/data" gives "/data/Old".
    if (folder.is_absolute())
        return folder;
    return (dataFolder / folder).lexically_normal();
}

} // namespace common
