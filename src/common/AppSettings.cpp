#include "common/AppSettings.h"

namespace common {

AppSettings::AppSettings() {
    spamRules.flagWord = kDefaultSpamFlag;
}

void SetDataFolderDefaults(AppSettings& settings, const std::filesystem::path& dataFolder) {
    settings.backupFolder = (dataFolder / "Backup").string();
}

} // namespace common
