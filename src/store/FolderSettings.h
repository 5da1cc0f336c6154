#pragma once
// A list pane's settings file ("custom.txt" and its twins): the record and its reader and writer.

#include <array>
#include <cstdint>
#include <filesystem>

#include "common/AccountRecords.h"
#include "common/SecretBox.h"

namespace store {

// The settings file in a list's folder.
constexpr const char* kFolderSettingsFileName = "custom.txt";
// Widths the writer stores; the reader takes up to kFolderReadColumnCount and keeps these.
constexpr int kFolderColumnCount = 12;
constexpr int kFolderReadColumnCount = 15;
// Longest line the reader takes; the rest of a longer line is dropped.
constexpr size_t kFolderSettingsLineBytes = 259;

// A colour as the file holds it: red, green and blue, each 0-255.
struct FolderColor {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const FolderColor&) const = default;
};

// Bit of the forwarding flag word ("ForwardFlag"): the folder's mails are forwarded.
inline constexpr uint32_t kForwardFlagOn = 0x1;

struct FolderSettings {
    FolderColor backColor{255, 255, 255};               // "BackColor" (also the text background)
    FolderColor textColor{0, 0, 0};                     // "TextColor"
    int sortColumn = 0;                                 // "ListView", first number
    int sortDirection = 1;                              // "ListView", second: 1 ascending, 0 descending
    std::array<int, kFolderColumnCount> columnWidths{}; // "ListCol"
    bool stripedRows = false;                           // "Border"
    bool gridLines = false;                             // "Grid"
    bool broadcastRoster = false;                       // "Doho"
    bool inBulkBackup = false;                          // "Backup"
    std::string replyServer;                            // "Server": the account replies go out from
    common::CConditionList sorting;                     // "Dist..." keys
    common::CAutoForwardSettings forwarding;            // "Forward..." keys and the FTP block
    int forwardToggle = 0;                              // "ForwardToggle"
    int viewMode = 0;                                   // "ViewMode": 0 all, 1 unread, 2-6 by date
};

// The file a path names: a folder's "custom.txt", or the path itself.
std::filesystem::path FolderSettingsFile(const std::filesystem::path& path);

// Reads the settings file at `path` (a file, or a folder holding "custom.txt") into `settings`;
// keys the file does not have keep their values. The FTP password is opened with `box`. Finally,
// equal background and text colours become black on white so the list stays readable, also
// when no file was read. False when no file could be read.
bool LoadFolderSettings(const std::filesystem::path& path, FolderSettings& settings,
                        const common::SecretBox& box);

// The bytes of the settings file (CP932, CR-LF). The FTP password is sealed with `box`.
std::string FormatFolderSettings(const FolderSettings& settings, const common::SecretBox& box);

// Replaces the settings file at `path` (a file, or a folder holding "custom.txt"). False when
// the path is empty or the file could not be written.
bool SaveFolderSettings(const std::filesystem::path& path, const FolderSettings& settings,
                        const common::SecretBox& box);

// How often the settings file at `path` was written by this program so far: taken with the
// settings for a write made later, by SaveFolderSettingsTakenAt.
uint64_t FolderSettingsGeneration(const std::filesystem::path& path);
// SaveFolderSettings for settings taken when the file was at `generation`: a file written since
// then holds newer settings and is left as it is (true). False as SaveFolderSettings.
bool SaveFolderSettingsTakenAt(const std::filesystem::path& path, const FolderSettings& settings,
                               const common::SecretBox& box, uint64_t generation);

} // namespace store
