#pragma once
// Where each list keeps its settings file, and loading and saving a pane's settings: the
// folder's "custom.txt", the store folders' own, and the three files in the mail root.

#include <filesystem>

#include "common/AccountRecords.h"
#include "common/SecretBox.h"
#include "store/FolderSettings.h"
#include "store/ListSet.h"

namespace store {

// The settings files in the mail root of the lists that have no folder of their own.
inline constexpr const char* kJunkSenderSettingsFileName = "cus_spamd.txt";
inline constexpr const char* kAddressSettingsFileName = "cus_meibo.txt";
inline constexpr const char* kGroupSettingsFileName = "cus_meibol.txt";

// The settings file of a list id: "custom.txt" in a folder's directory (FindFolderList), in
// "Dust", "Spam", "Ysnd", "Send" or "Resv" of the mail root, in the roster, backup or mirror
// folder; the three files above in the mail root. Empty when the folder is not known (no
// folder, no backup folder chosen ...) and for any other id.
std::filesystem::path GetFolderCustomPath(const ListSet& lists, int listId);

// The settings file of a pane: a folder's own "custom.txt" (empty while the entry is free),
// else the file of its list id.
std::filesystem::path PaneSettingsFile(const ListSet& lists, const ListPane& pane);

// Reads a settings file into the pane's settings: `path` empty means the pane's own file, a
// folder means its "custom.txt", else the file named. Equal text and background colours fall
// back to black on white. The widths the file keeps go onto the pane's columns. A folder of an account takes
// the account's name as its reply server: the top-level receive folder always, its sub-folders when the file
// named none. False when no file was read (the settings then keep their values).
bool LoadPaneSettings(ListPane& pane, const ListSet& lists, const common::AccountTable& accounts,
                      const common::SecretBox& box, const std::filesystem::path& path = {});

// Writes the pane's settings to its own file, with its columns' present widths. False when it has none or it
// cannot be written.
bool SavePaneSettings(const ListPane& pane, const ListSet& lists, const common::SecretBox& box);

// A pane's settings as SavePaneSettings writes them, taken now and written later (by another
// thread): the file, the settings with the columns' present widths, and how often the file had
// been written when they were taken.
struct PaneSettingsWrite {
    std::filesystem::path file;
    FolderSettings settings;
    uint64_t generation = 0;
};
PaneSettingsWrite TakePaneSettings(const ListPane& pane, const ListSet& lists);
// Writes what TakePaneSettings took, unless the file was saved since (by SavePaneSettings or any
// other settings write): that newer file stays. False when there is no file or it cannot be written.
bool WritePaneSettings(const PaneSettingsWrite& taken, const common::SecretBox& box);

} // namespace store
