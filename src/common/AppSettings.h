#pragma once
// Everything the two settings files "IniFile.txt" and "IniFilev.txt" keep, with the defaults that
// hold before the files are read. The main window owns one of these for the whole run.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/AccountRecords.h"
#include "common/DisplayItems.h"
#include "common/OptionBits.h"
#include "common/SequenceCounter.h"

namespace common {

constexpr const char* kProgramVersion = "1.30E";
constexpr const char* kProductName = "Velmarquist";

// A font as stored: height (negative = character height), character set, weight, italic, face.
struct FontSetting {
    int height = 0;
    int charset = 128;
    int weight = 400;
    int italic = 0;
    std::string face;
};

// A window rectangle as stored: four numbers.
using StoredRect = std::array<int, 4>;

struct AppSettings {
    AppSettings();

    // IniFile.txt
    int runCount = 0;                             // "FirstStart": runs that ended normally; 0 = first start
    SequenceCounter sequenceNumber;               // "SeqNo": 0-255, shared with the receive run
    uint32_t syncFlags = 12;                      // "SyFlag"
    int syncKind = 0;                             // "SyKind"
    int checkIntervalMinutes = 5;                 // "Interval"
    int readDelaySeconds = 2;                     // "ARead"
    uint32_t optionsWord2 = kDefaultOptionsWord2; // "BpFlag2"
    uint32_t optionsWord = kDefaultOptionsWord;   // "BpFlag"
    int autoDeleteTrashDays = 0;                  // "AutDelDust"
    int autoDeleteJunkDays = 0;                   // "AutDelSpam"
    int autoBackup = 0;                           // "AutBackup"
    uint32_t takeOutFlags = 0x1C;                 // "GoFlag"
    std::string takeOutFolder;                    // "GoDir"
    uint32_t bringBackFlags = 0;                  // "BackFlag"
    int wrapColumn = 72;                          // "AutoCol"
    std::string bringBackFolder;                  // "BackDir"
    std::string backupFolder;                     // "BackupDir": default set from the data folder
    std::string editor;                           // "Editor"
    std::string searchWord;                       // "FindWord"
    std::string editorParameters;                 // "EditorPara"
    std::string otherMailStoreDir;                // "WindowsMailDir"
    // "RcvSound": the desktop sound theme's new-mail sound stands in for the system's notify sound.
    std::string newMailSound = "/usr/share/sounds/freedesktop/stereo/message-new-instant.oga";
    std::string computerName;         // "ComputerName": the machine at the last save
    std::string startupPassword;      // "MaxDsp": kept as a salted hash, never in clear
    std::string honorific = "様";     // "BpResp"
    int signatureDefault = 0;         // "SigDefault"
    int signatureQuotes = 0;          // "SigQuotes"
    int broadcastIntervalSeconds = 0; // "DohoInterval"
    CConditionList spamRules;         // "SpamFlag", "SpamKeyFlag%02d", "SpamKey%02d"
    CSpamExemptions spamExemptions;
    AccountTable accounts;

    // Read from IniFile.txt and never written (device-sync options).
    std::string syncImageFolder = "Notes"; // "ImageFol"
    std::string syncFolder = "Contacts";   // "PspSyncfol"
    std::string syncExtension = "txt";     // "Syncext"
    int syncMaxCountPlayer = 10;           // "SyMaxcntiPod"
    int syncMaxCountHandheld = 10;         // "SyMaxcntPsp"

    // IniFilev.txt
    std::array<int, 10> lastCondition{};                      // "LastCond"; the third value is always 0
    FontSetting mailFont{-13, 128, 400, 0, "ＭＳ ゴシック"};  // "Fontm", "Fontmf"
    FontSetting listFont{-12, 128, 400, 0, "メイリオ"};       // "Fontl", "Fontlf"
    FontSetting windowFont{-12, 128, 100, 0, "メイリオ"};     // "Fontw", "Fontwf"
    int composeFontChoice = 0;                                // "SMDFont"
    int defaultAccountIndex = -1;                             // "SrvNo"
    std::string webHomeUrl = "https://mail.google.com/mail/"; // "WebHome"
    std::string webHomeName;                                  // "WebHomeName"
    std::string webHomeIconUrl;                               // "WebHomeIconUrl"
    StoredRect pickerRect{};                                  // "MeiboRect"
    StoredRect pickerRect2{};                                 // "MeiboRect2"
    StoredRect previewRect{};                                 // "PrevRect"
    StoredRect phonePreviewRect{};                            // "KeitaiRect"
    // "WindowPos": left, top, width, height, the three pane splits, the view kind, two kept numbers.
    std::array<int, 10> windowPos{0, 0, 1070, 802, 350, 350, 300, 0, 580, 860};
    std::array<int, 4> signOptions{};  // "DSign"
    std::string lastBroadcastRoster;   // "LastDohoMeibo"
    std::string lastBroadcastText;     // "LastDohoText"
    std::string lastBroadcastFolder;   // "LastDohoFolder": where the broadcast page last imported a file from
    uint32_t broadcastFlags = 1;       // "DohoFlag"
    DisplayItemCatalogue displayItems; // "LList%02d" ... "TList%02d"

    // Kept in the application profile, not in the settings files.
    int colorStyle = 1; // "Style"
};

// Defaults that depend on where the data folder is: the backup root.
void SetDataFolderDefaults(AppSettings& settings, const std::filesystem::path& dataFolder);

// The folder a "BackupDir" value names: a relative value lies in the data folder, whatever folder
// the program was started from; a drive-letter path is mapped as stored paths are. Empty for an
// empty value. The settings keep the value as the user gave it; every use goes through here.
std::filesystem::path ResolveBackupFolder(std::string_view backupDir,
                                          const std::filesystem::path& dataFolder);

} // namespace common
