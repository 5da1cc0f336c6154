#include "DataStore.h"

#include <cstdio>

#include "common/SettingsFile.h"
#include "platform/ProgramPath.h"

namespace tool {

DataStore::DataStore(const std::filesystem::path& dataFolder)
    : folder(std::filesystem::absolute(dataFolder)), secrets(folder) {
    common::SetDataFolderDefaults(settings, folder);
    common::LoadSettings(folder, settings, secrets);
}

bool DataStore::Save() {
    auto result = common::SaveSettings(folder, settings, secrets, true, platform::GetComputerName());
    if (result == common::SettingsSaveResult::Saved)
        return true;
    std::fprintf(stderr, "%s\n", common::SettingsSaveMessage(result));
    return false;
}

} // namespace tool
