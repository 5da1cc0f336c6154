#pragma once
// The fourteen pages of the settings dialog: navigation text, image and help page by index
// (the index is both the navigation row and the page number), the order in which confirmed pages
// store, and the help frame page the help button writes.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace settings {

constexpr int kSetupPageCount = 14;

enum SetupPageIndex {
    kPageMailServer = 0,
    kPageReceive = 1,
    kPageDisplay = 2,
    kPageTreeItems = 3,
    kPageListItems = 4,
    kPageEditor = 5,
    kPageOperation = 6,
    kPageSignatures = 7,
    kPageMaintenance = 8,
    kPageJunk = 9,
    kPageJunkExemptions = 10,
    kPageSecurity = 11,
    kPageBackup = 12,
    kPageWebMail = 13,
};

struct SetupPageInfo {
    const char* text;
    const char* icon;
    const char* help;
};

const std::array<SetupPageInfo, kSetupPageCount>& SetupPages();

// The order in which OK stores the visited pages.
constexpr std::array<int, kSetupPageCount> kSetupStoreOrder = {
    kPageReceive, kPageTreeItems,   kPageListItems,  kPageEditor,         kPageBackup,
    kPageWebMail, kPageMaintenance, kPageJunk,       kPageJunkExemptions, kPageOperation,
    kPageDisplay, kPageMailServer,  kPageSignatures, kPageSecurity,
};

// The page a remembered index opens: one outside the pages opens the first.
int ClampSetupPage(int index);

// The help page file of a page ("set_spam2.htm"); empty outside the pages.
std::string SetupHelpPage(int index);

// Writes the help frameset (Shift_JIS) into `file`: the menu "help/menu.htm" on the left and the
// page's help file on the right, both in `helpFolder`. False when the file cannot be written.
bool WriteSetupHelpFrame(const std::filesystem::path& file, const std::filesystem::path& helpFolder,
                         std::string_view page);

} // namespace settings
