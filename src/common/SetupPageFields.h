#pragma once
// How the option pages of the settings dialog show and store their settings: one row per control
// names the page, the control, the settings key and what of it the control holds (a bit of an
// option word, possibly inverted, a radio of a group, a number, a text, a drop-down value table).
// The pages are views over these rows: values move between the settings and the controls only
// through LoadPageFields and StorePageFields, and a page leaves every other setting as it was.

#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/AppSettings.h"

namespace common {

enum class FieldKind {
    Check,    // a check box over one bit
    Radio,    // one radio of a group: a bit (possibly inverted) or a value of a number
    Number,   // a number field with a spin
    Text,     // an edit field
    Choice,   // a drop-down list over a value table
    Password, // the start-up password: shown empty, stored as its hash when typed
};

// One entry of a drop-down list: its text and the value it stores.
struct ChoiceEntry {
    const char* text;
    int value;
};

// How a stored path may be written.
enum class PathRule {
    None,
    // With the row's `bit` set, a path is kept in the drive-letter form relative to the mount
    // point of the data folder's file system, so it follows the data folder to another mount.
    StartDrive,
    // Like StartDrive, and an empty path is refused.
    StartDriveRequired,
};

struct SetupField {
    const char* page;    // the page class: "CBasic"
    const char* control; // the control's name on its page: "check1058"
    const char* key;     // the settings key: "BpFlag"
    FieldKind kind;
    uint32_t AppSettings::*word = nullptr; // Check, Radio over a bit, and the bit a path rule reads
    uint32_t bit = 0;
    bool inverted = false; // the bit is set while the control is off
    int group = 0;         // Radio: the radios of one group share the number
    int AppSettings::*number = nullptr;
    int value = 0;                            // Radio over a number: the value it stands for
    int lowest = INT32_MIN;                   // Number: shown and stored at least this
    int stepMin = 0, stepMax = 0;             // Number: the spin's limits
    std::string AppSettings::*text = nullptr; // Text, Password
    std::span<const ChoiceEntry> choices{};   // Choice
    PathRule pathRule = PathRule::None;
};

// Every control of the option pages, page by page in the order of their controls; a radio group
// in the order the program gives its bits precedence.
std::span<const SetupField> SetupFields();
// The rows of one page.
std::vector<const SetupField*> FieldsOfPage(std::string_view page);

// What a control shows: a check or radio `checked`, a number, a text, a drop-down's entry index
// (-1 none).
struct FieldValue {
    bool checked = false;
    int number = 0;
    std::string text;
    int choice = -1;
};
using PageValues = std::map<std::string, FieldValue, std::less<>>;

// What the controls of `page` show for `settings`. A radio group whose bits are all clear (or
// whose number no radio has) shows none checked; a drop-down whose stored value no entry has shows
// no entry.
PageValues LoadPageFields(std::string_view page, const AppSettings& settings);

// Writes the controls of `page` into `settings`. A radio group left as it was shown, and a
// drop-down showing no entry, leave their setting as it is. Refused as a whole (nothing written)
// with the message the user sees when a path cannot be stored; empty when stored.
std::string StorePageFields(std::string_view page, const PageValues& values, AppSettings& settings,
                            const std::filesystem::path& dataFolder);

// The value a spin makes of `value` after `steps` clicks (negative: down), within its limits.
int StepNumber(const SetupField& field, int value, int steps);

// A path as a start-drive setting keeps it: a drive-letter or relative path as it stands; an
// absolute path on the file system that holds `dataFolder` as "X:\rest" relative to that file
// system's mount point. Empty when the path lies on another file system.
std::string StartDrivePathForm(std::string_view path, const std::filesystem::path& dataFolder);

// The temporary-file extensions the external editor works with, shown by the editor page in
// fields it keeps hidden, never changed.
constexpr const char* kEditorTextExtension = "txt";
constexpr const char* kEditorHtmlExtension = "htm";

// Messages of refused input.
constexpr const char* kEmptyBackupFolderMessage = "バックアップするフォルダを指定してください。";
constexpr const char* kNotOnStartDriveMessage =
    "リムーバルドライブ指定のときは、起動ドライブ上のパスを指定してください。";
constexpr const char* kNoStartupPasswordMessage = "起動時のパスワードを入力してください。";

} // namespace common
