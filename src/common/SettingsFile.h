#pragma once
// Reading and writing the settings files "IniFile.txt" and "IniFilev.txt" of the data folder:
// CP932 text, one "Key=value" line per setting, CR-LF line ends, keys in a fixed order.

#include <filesystem>
#include <string>

#include "common/AppSettings.h"

namespace platform {
class ProfileValues;
}

namespace common {

class SecretBox;

// 0 the path of "IniFile.txt" in the data folder, 1 of "IniFilev.txt", 2 and 3 their bare names.
std::string GetSettingsFilePath(int kind, const std::filesystem::path& dataFolder);

struct SettingsLoadResult {
    bool settingsFound = false; // "IniFile.txt" was there
    bool otherVersion = false;  // it was written by another version of the program

    // Why the mail lists must be rebuilt: 1 no settings, 2 another version wrote them, 0 none.
    int ListRebuildReason() const { return !settingsFound ? 1 : otherVersion ? 2 : 0; }
};

// Reads both settings files into `settings`, whose defaults stay for every key that is missing.
// Stored passwords are opened with `secrets`; a start-up password typed into the file by hand is
// turned into its hash at once.
SettingsLoadResult LoadSettings(const std::filesystem::path& dataFolder, AppSettings& settings,
                                const SecretBox& secrets);

enum class SettingsSaveResult {
    Saved,
    DataDamaged, // the account guard word changed: nothing was written
    IniFileFailed,
    IniFilevFailed,
};

// Writes both settings files. With `withPasswords` false the account passwords are left out.
// `computerName` is the name of this machine, stored to notice a change of machine. When a
// profile is given, the colour style, the data folder and the version are written into it last.
SettingsSaveResult SaveSettings(const std::filesystem::path& dataFolder, const AppSettings& settings,
                                const SecretBox& secrets, bool withPasswords, const std::string& computerName,
                                platform::ProfileValues* profile = nullptr);

// The profile section that holds "Style", "Start" and "Version".
constexpr const char* kProfileSection = "Velmarquist";

// The message the user sees for a failed save (empty for Saved).
const char* SettingsSaveMessage(SettingsSaveResult result);

// The two files' contents as UTF-8 text with CR-LF line ends, before conversion to CP932.
std::string FormatIniFile(const AppSettings& settings, const SecretBox& secrets, bool withPasswords,
                          const std::string& computerName);
std::string FormatIniFilev(const AppSettings& settings);

} // namespace common
