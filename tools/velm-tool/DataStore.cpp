#include "DataStore.h"

#include <cstdio>

#include "common/DataFolder.h"
#include "common/SettingsFile.h"
#include "platform/ProgramPath.h"

namespace tool {

DataStore::DataStore(const std::filesystem::path& dataFolder)
    : folder(std::filesystem::absolute(dataFolder)), secrets(folder) {
    common::SetDataFolderDefaults(settings, folder);
    common::LoadSettings(folder, settings, secrets);
    // Accounts whose names give one folder name (settings edited by hand) receive nothing; the
    // clash is named here once for each account that comes after the other one.
    for (int slot = 0; slot < common::kAccountCount; ++slot) {
        const common::CMailAccount& account = settings.accounts[static_cast<std::size_t>(slot)];
        const int other = account.IsInUse()
                              ? common::FindAccountFolderClash(settings.accounts, slot, account.identName)
                              : -1;
        if (other >= 0 && other < slot)
            std::fprintf(stderr, "%s\n",
                         common::AccountFolderClashText(
                             account.identName, settings.accounts[static_cast<std::size_t>(other)].identName)
                             .c_str());
    }
}

bool DataStore::Save() {
    auto result = common::SaveSettings(folder, settings, secrets, true, platform::GetComputerName());
    if (result == common::SettingsSaveResult::Saved)
        return true;
    std::fprintf(stderr, "%s\n", common::SettingsSaveMessage(result));
    return false;
}

} // namespace tool
