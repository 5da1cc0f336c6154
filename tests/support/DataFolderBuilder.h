#pragma once
// A test's data folder written through the program's own writers: "IniFile.txt" from an
// AppSettings the test fills, and a folder's "custom.txt" from a FolderSettings, so the files hold
// what the program itself would save and read back. A test of how the readers meet a damaged or
// foreign file writes those bytes by hand instead.

#include <filesystem>
#include <string>

#include "common/AppSettings.h"
#include "common/SecretBox.h"
#include "common/SettingsFile.h"
#include "platform/Codepage.h"
#include "store/FolderSettings.h"
#include "support/TempDir.h"

namespace testsupport {

class DataFolderBuilder {
public:
    explicit DataFolderBuilder(std::filesystem::path dataFolder) : m_data(std::move(dataFolder)) {}

    // What "IniFile.txt" gets: the program's defaults until the test changes them.
    common::AppSettings settings;

    // The account of `slot`, named `name` (a slot with a name is in use).
    common::CMailAccount& Account(int slot, const std::string& name) {
        common::CMailAccount& account = settings.accounts.at(static_cast<std::size_t>(slot));
        account.identName = name;
        return account;
    }

    // Writes "IniFile.txt" as the program saves it, the passwords sealed under the folder's key.
    const DataFolderBuilder& WriteSettings() const {
        std::filesystem::create_directories(m_data); // the key is made there as the first secret is sealed
        const common::SecretBox box(m_data);
        const std::string text = common::FormatIniFile(settings, box, true, settings.computerName);
        WriteFile(common::GetSettingsFilePath(0, m_data), platform::Utf8ToCp932(text));
        return *this;
    }

    // Writes "IniFilev.txt" (fonts, window places, the web-mail home page ...) as the program saves it.
    const DataFolderBuilder& WriteViewSettings() const {
        WriteFile(common::GetSettingsFilePath(1, m_data),
                  platform::Utf8ToCp932(common::FormatIniFilev(settings)));
        return *this;
    }

    // Writes the settings file of the list folder `folder` as the program saves it.
    const DataFolderBuilder& WriteFolderSettings(const std::filesystem::path& folder,
                                                 const store::FolderSettings& folderSettings) const {
        std::filesystem::create_directories(folder);
        store::SaveFolderSettings(folder, folderSettings, common::SecretBox(m_data));
        return *this;
    }

    const std::filesystem::path& path() const { return m_data; }

private:
    std::filesystem::path m_data;
};

} // namespace testsupport
