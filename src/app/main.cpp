// Velmarquist: starts a run in the data folder.

#include <cstdio>

#include "common/AppSettings.h"
#include "common/DataFolder.h"
#include "common/SecretBox.h"
#include "common/SettingsFile.h"

int main() {
    std::filesystem::path dataFolder = common::ResolveDataFolder();
    std::error_code ec;
    std::filesystem::create_directories(dataFolder, ec);
    common::SecretBox secrets(dataFolder);
    common::AppSettings settings;
    common::SetDataFolderDefaults(settings, dataFolder);
    common::LoadSettings(dataFolder, settings, secrets);
    for (const std::string& message :
         common::CreateMailStoreFolders(dataFolder, settings.backupFolder, settings.accounts))
        std::fprintf(stderr, "%s\n", message.c_str());
    std::printf("%s %s [%s]\n", common::kProductName, common::kProgramVersion, dataFolder.c_str());
    return 0;
}
