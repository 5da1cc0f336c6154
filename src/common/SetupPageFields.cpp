/*
 * Describes the controls of the setup pages as one constant table, kFields. Each row ties a page
 * and control name to a settings field, a bit of an option word or a choice list. LoadPageFields
 * fills a PageValues map, keyed by control, from the settings. StorePageFields takes such a map
 * back: it first checks every path and the start-up password, so a refused page changes nothing,
 * then applies the rows to a copy that replaces the settings only at the end. Radio groups are
 * resolved after the rows, and StartDrivePathForm rewrites a path on the data folder's mount into
 * its start-drive form.
 */
#include "common/SetupPageFields.h"

#include <algorithm>
#include <array>

#include "common/SecretBox.h"
#include "common/StoredPath.h"
#include "platform/ProgramPath.h"

namespace common {
namespace {

// Pointers to the two option words. Check derives the settings key from which of the two a row
// uses.
constexpr uint32_t AppSettings::*kWord = &AppSettings::optionsWord;
constexpr uint32_t AppSettings::*kWord2 = &AppSettings::optionsWord2;

// kWord2 rows are keyed "BpFlag2", and all others "BpFlag". With `inverted`, the box shows the
// opposite of the bit.
constexpr SetupField Check(const char* page, const char* control, uint32_t AppSettings::*word, uint32_t bit,
                           bool inverted = false) {
    SetupField field{page, control, word == kWord2 ? "BpFlag2" : "BpFlag", FieldKind::Check};
    field.word = word;
    field.bit = bit;
    field.inverted = inverted;
    return field;
}

// A radio backed by one bit of optionsWord. The group number ties it to its siblings on the same
// page.
constexpr SetupField RadioBit(const char* page, const char* control, int group, uint32_t bit,
                              bool inverted = false) {
    SetupField field{page, control, "BpFlag", FieldKind::Radio};
    field.word = kWord;
    field.bit = bit;
    field.inverted = inverted;
    field.group = group;
    return field;
}

// A radio that holds when the int field equals `value`. Its word stays null, which is how
// ShownRadio and StorePageFields tell the two radio forms apart.
constexpr SetupField RadioValue(const char* page, const char* control, const char* key, int group,
                                int AppSettings::*number, int value) {
    SetupField field{page, control, key, FieldKind::Radio};
    field.number = number;
    field.value = value;
    field.group = group;
    return field;
}

// `lowest` clamps what is shown and what is stored, while stepMin and stepMax bound only
// StepNumber. For example, Interval shows a stored 0 as 1.
constexpr SetupField Number(const char* page, const char* control, const char* key, int AppSettings::*number,
                            int lowest, int stepMin, int stepMax) {
    SetupField field{page, control, key, FieldKind::Number};
    field.number = number;
    field.lowest = lowest;
    field.stepMin = stepMin;
    field.stepMax = stepMax;
    return field;
}

// Only a path rule gives the row a word: the optionsWord bit that decides whether the path is
// turned into start-drive form.
constexpr SetupField Text(const char* page, const char* control, const char* key,
                          std::string AppSettings::*text, PathRule rule = PathRule::None, uint32_t bit = 0) {
    SetupField field{page, control, key, FieldKind::Text};
    field.text = text;
    field.pathRule = rule;
    field.word = rule == PathRule::None ? nullptr : kWord;
    field.bit = bit;
    return field;
}

// The stored int is one of the entries' values, and it is shown as that entry's index.
constexpr SetupField Choice(const char* page, const char* control, const char* key, int AppSettings::*number,
                            std::span<const ChoiceEntry> choices) {
    SetupField field{page, control, key, FieldKind::Choice};
    field.number = number;
    field.choices = choices;
    return field;
}

// The start-up password row is bound to MaxDsp and startupPassword. Nothing is loaded into it, and
// only a hash of typed text is stored.
constexpr SetupField Password(const char* page, const char* control) {
    SetupField field{page, control, "MaxDsp", FieldKind::Password};
    field.text = &AppSettings::startupPassword;
    // The prompt's bit: with it on, a password must be set.
    field.word = kWord;
    field.bit = kOptionStartupPassword;
    return field;
}

// Each entry pairs a label with the number of days stored; a stored value that is not listed has
// no index.
constexpr std::array<ChoiceEntry, 4> kBackupChoices = {{
    {"バックアップしない", 0},
    {"受信時から３日後にバックアップする", 3},
    {"受信時から１週間後にバックアップする", 7},
    {"受信時から２週間後にバックアップする", 14},
}};

constexpr std::array<ChoiceEntry, 5> kDeleteChoices = {{
    {"削除しない", 0},
    {"受信時から１日後に削除する", 1},
    {"受信時から２日後に削除する", 2},
    {"受信時から３日後に削除する", 3},
    {"受信時から１週間後に削除する", 7},
}};

// Radio groups of the operation page.
constexpr int kDateSortGroup = 1;
// Group numbers only need to differ within a page, since ShownRadio matches both page and group.
constexpr int kMailDoubleClickGroup = 2;
constexpr int kAddressDoubleClickGroup = 3;
constexpr int kColorStyleGroup = 4;

// A control name may recur on different pages, as check1058 does on CBasic and CBasic3, because
// every lookup pairs it with the page. ARead's lowest of INT32_MIN leaves stored values unclamped.
// radio1293 uses radio490's bit inverted, so the pair shows one bit as two choices.
constexpr std::array kFields = {
    // Receive options.
    Check("CBasic", "check1058", kWord, kOptionReceivePeriodically),
    // A stored 0 would leave the timer never firing while the box shows on: at least one minute.
    Number("CBasic", "edit1023", "Interval", &AppSettings::checkIntervalMinutes, 1, 1, 60),
    Check("CBasic", "check1048", kWord, kOptionReceiveAtStart),
    Check("CBasic", "check1049", kWord2, kOption2NewMailSound),
    Text("CBasic", "edit1368", "RcvSound", &AppSettings::newMailSound),
    Number("CBasic", "edit1006", "ARead", &AppSettings::readDelaySeconds, INT32_MIN, 1, 10),
    // Display.
    Check("CBasic3", "check1060", kWord, kOptionHtmlAsHtml),
    Check("CBasic3", "check1057", kWord, kOptionMailtoLinks),
    Check("CBasic3", "check1058", kWord, kOptionShadeSortColumn),
    Check("CBasic3", "check1061", kWord, kOptionHideToolView),
    Check("CBasic3", "check1064", kWord2, kOption2HideSearchView),
    Check("CBasic3", "check1394", kWord2, kOption2HideMainButtons),
    RadioValue("CBasic3", "radio1162", "Style", kColorStyleGroup, &AppSettings::colorStyle, 0),
    RadioValue("CBasic3", "radio1163", "Style", kColorStyleGroup, &AppSettings::colorStyle, 1),
    RadioValue("CBasic3", "radio1164", "Style", kColorStyleGroup, &AppSettings::colorStyle, 2),
    // Operation.
    Check("CMailDet", "check1059", kWord, kOptionNoTrashDeleteQuestion),
    Check("CMailDet", "check1058", kWord, kOptionNoAutoComplete, true),
    Check("CMailDet", "check1057", kWord, kOptionCloseToTray),
    Check("CMailDet", "check1056", kWord, kOptionNoUnreadFolderQuestion),
    RadioBit("CMailDet", "radio1026", kDateSortGroup, kOptionDateOldestFirst),
    RadioBit("CMailDet", "radio1023", kDateSortGroup, kOptionDateNewestFirst),
    RadioBit("CMailDet", "radio488", kDateSortGroup, kOptionDateSortBothWays),
    RadioBit("CMailDet", "radio1089", kMailDoubleClickGroup, kOptionDoubleClickFullScreen),
    RadioBit("CMailDet", "radio1061", kMailDoubleClickGroup, kOptionDoubleClickDeletes),
    RadioBit("CMailDet", "radio1060", kMailDoubleClickGroup, kOptionDoubleClickReplies),
    RadioBit("CMailDet", "radio1073", kMailDoubleClickGroup, kOptionDoubleClickRepliesAll),
    RadioBit("CMailDet", "radio490", kAddressDoubleClickGroup, kOptionDoubleClickEditsEntry),
    RadioBit("CMailDet", "radio1293", kAddressDoubleClickGroup, kOptionDoubleClickEditsEntry, true),
    // Web mail.
    Check("CSetWebMail", "check1055", kWord, kOptionWebHomeAtStart),
    Check("CSetWebMail", "check1056", kWord, kOptionWebTabsAtStart),
    // Maintenance.
    Choice("CAutoDel", "combo1003", "AutBackup", &AppSettings::autoBackup, kBackupChoices),
    Choice("CAutoDel", "combo1001", "AutDelDust", &AppSettings::autoDeleteTrashDays, kDeleteChoices),
    Choice("CAutoDel", "combo1002", "AutDelSpam", &AppSettings::autoDeleteJunkDays, kDeleteChoices),
    // Security.
    Check("CSecurity", "check1055", kWord, kOptionStartupPassword),
    Password("CSecurity", "edit1020"),
    Check("CSecurity", "check1056", kWord, kOptionScrambleMailFiles),
    // Backup.
    Text("CSetBackup", "edit1020", "BackupDir", &AppSettings::backupFolder, PathRule::StartDriveRequired,
         kOptionBackupOnStartDrive),
    Check("CSetBackup", "check1056", kWord, kOptionBackupOnStartDrive),
    Check("CSetBackup", "check1055", kWord, kOptionGreyBackedUpMails),
    Check("CSetBackup", "check1057", kWord, kOptionDeleteAfterBackup),
    // External editor.
    Text("CSetEditor", "edit1020", "Editor", &AppSettings::editor, PathRule::StartDrive,
         kOptionEditorOnStartDrive),
    Check("CSetEditor", "check1055", kWord, kOptionEditorOnStartDrive),
    Text("CSetEditor", "edit1023", "EditorPara", &AppSettings::editorParameters),
    Check("CSetEditor", "check1056", kWord, kOptionEditorOnCompose),
};

// With the bit set, a normal row shows checked and an inverted row shows unchecked.
bool BitShown(const SetupField& field, const AppSettings& settings) {
    return ((settings.*field.word & field.bit) != 0) != field.inverted;
}

// Checked on an inverted row clears the bit. Other bits of the word stay as they are.
void SetBitShown(const SetupField& field, bool on, AppSettings& settings) {
    if (on != field.inverted)
        settings.*field.word |= field.bit;
    else
        settings.*field.word &= ~field.bit;
}

// The radio a group shows: the first of its rows that holds, none (null) when none does.
const SetupField* ShownRadio(std::string_view page, int group, const AppSettings& settings) {
    // When several bits of a group are set, the earliest row in kFields wins: with both date-sort
    // bits set, radio1026 shows.
    for (const SetupField& field : kFields) {
        if (field.kind != FieldKind::Radio || field.group != group || field.page != page)
            continue;
        // Bit-backed and value-backed radios share this test, chosen by whether the row has a
        // word.
        if (field.word ? BitShown(field, settings) : settings.*field.number == field.value)
            return &field;
    }
    return nullptr;
}

// Returns -1 when no entry's value equals the stored one.
int ChoiceIndex(const SetupField& field, int stored) {
    for (size_t i = 0; i < field.choices.size(); ++i) {
        if (field.choices[i].value == stored)
            return static_cast<int>(i);
    }
    return -1;
}

// Null when the page sent no value for the control.
const FieldValue* ValueOf(const PageValues& values, const char* control) {
    auto found = values.find(control);
    return found == values.end() ? nullptr : &found->second;
}

// Whether the page's own control of a bit is on in `values`; the stored bit when the page has none.
bool BitOnPage(std::string_view page, uint32_t AppSettings::*word, uint32_t bit, const PageValues& values,
               const AppSettings& settings) {
    // Finds this page's Check row for the same word and bit, so an unsaved tick on the page
    // already decides how a path beside it is stored, as CSetBackup's check1056 does for
    // BackupDir.
    for (const SetupField& field : kFields) {
        if (field.kind == FieldKind::Check && field.page == page && field.word == word && field.bit == bit) {
            if (const FieldValue* value = ValueOf(values, field.control))
                return value->checked != field.inverted;
        }
    }
    // The page has no such box, or it sent no value, so the stored bit decides.
    return (settings.*word & bit) != 0;
}

// The text a path row stores, or the message that refuses it.
bool PathToStore(const SetupField& field, std::string_view page, const std::string& typed,
                 const PageValues& values, const AppSettings& settings,
                 const std::filesystem::path& dataFolder, std::string& stored, std::string& refusal) {
    // A required path is refused when empty, before the bit is even consulted.
    if (field.pathRule == PathRule::StartDriveRequired && typed.empty()) {
        refusal = kEmptyBackupFolderMessage;
        return false;
    }
    stored = typed;
    // The path is kept as typed when the row has no rule, the text is empty, or the start-drive
    // bit is off for this page.
    if (field.pathRule == PathRule::None || typed.empty() ||
        !BitOnPage(page, field.word, field.bit, values, settings))
        return true;
    // An empty result means the path is not on the data folder's mount, and both StartDrive and
    // StartDriveRequired rows then refuse it.
    stored = StartDrivePathForm(typed, dataFolder);
    if (stored.empty()) {
        refusal = kNotOnStartDriveMessage;
        return false;
    }
    return true;
}

} // namespace

std::span<const SetupField> SetupFields() {
    return kFields;
}

// Pointers into the static kFields, in table order, so they stay valid.
std::vector<const SetupField*> FieldsOfPage(std::string_view page) {
    std::vector<const SetupField*> fields;
    for (const SetupField& field : kFields) {
        if (field.page == page)
            fields.push_back(&field);
    }
    return fields;
}

// Every control of the page gets an entry; the password row's entry keeps its default value.
PageValues LoadPageFields(std::string_view page, const AppSettings& settings) {
    PageValues values;
    for (const SetupField* field : FieldsOfPage(page)) {
        FieldValue& value = values[field->control];
        switch (field->kind) {
        case FieldKind::Check:
            value.checked = BitShown(*field, settings);
            break;
        case FieldKind::Radio:
            // At most one radio of a group shows checked: the one ShownRadio picks.
            value.checked = ShownRadio(page, field->group, settings) == field;
            break;
        case FieldKind::Number:
            value.number = std::max(settings.*field->number, field->lowest);
            break;
        case FieldKind::Text:
            value.text = settings.*field->text;
            break;
        case FieldKind::Choice:
            value.choice = ChoiceIndex(*field, settings.*field->number);
            break;
        case FieldKind::Password:
            break; // never shown: only its hash is kept
        }
    }
    return values;
}

std::string StorePageFields(std::string_view page, const PageValues& values, AppSettings& settings,
                            const std::filesystem::path& dataFolder) {
    // Controls missing from `values` leave their fields unchanged. Returns the refusal message, or
    // an empty string once the page is stored.
    const std::vector<const SetupField*> fields = FieldsOfPage(page);
    // Refusals first, so a refused page writes nothing.
    std::map<const SetupField*, std::string> paths;
    // `paths` receives the text each Text row will store; it is computed once here and used again
    // in the second pass.
    for (const SetupField* field : fields) {
        const FieldValue* value = ValueOf(values, field->control);
        if (!value)
            continue;
        std::string refusal;
        if (field->kind == FieldKind::Text &&
            !PathToStore(*field, page, value->text, values, settings, dataFolder, paths[field], refusal))
            return refusal;
        // An empty password box is refused only when no password is stored yet and the prompt bit
        // is on in the page's values, so re-saving a page with a password already set keeps that
        // password.
        if (field->kind == FieldKind::Password && value->text.empty() && (settings.*field->text).empty() &&
            BitOnPage(page, field->word, field->bit, values, settings))
            return kNoStartupPasswordMessage;
    }

    // The changes go to a copy, so the settings change only as a whole.
    AppSettings updated = settings;
    std::map<int, const SetupField*> checkedRadios;
    std::map<int, bool> groupsOnPage;
    for (const SetupField* field : fields) {
        const FieldValue* value = ValueOf(values, field->control);
        if (!value)
            continue;
        switch (field->kind) {
        case FieldKind::Check:
            SetBitShown(*field, value->checked, updated);
            break;
        case FieldKind::Radio:
            groupsOnPage[field->group] = true;
            // The first checked radio of a group, in table order, is taken.
            if (value->checked && !checkedRadios.count(field->group))
                checkedRadios[field->group] = field;
            break;
        case FieldKind::Number:
            updated.*field->number = std::max(value->number, field->lowest);
            break;
        case FieldKind::Text:
            updated.*field->text = paths[field];
            break;
        case FieldKind::Choice:
            // An index out of range, including -1, leaves the stored number as it was.
            if (value->choice >= 0 && static_cast<size_t>(value->choice) < field->choices.size())
                updated.*field->number = field->choices[static_cast<size_t>(value->choice)].value;
            break;
        case FieldKind::Password:
            // Empty text keeps the stored hash, and so does a hash that comes back empty.
            if (!value->text.empty()) {
                std::string hash = HashStartupPassword(value->text);
                if (!hash.empty())
                    updated.*field->text = std::move(hash);
            }
            break;
        }
    }
    // A group as it was shown keeps its bits, even several set; a changed one holds the checked
    // radio's bit alone (or none).
    for (const auto& [group, unused] : groupsOnPage) {
        auto checked = checkedRadios.find(group);
        const SetupField* now = checked == checkedRadios.end() ? nullptr : checked->second;
        // A group whose checked radio is the one ShownRadio picks from the old settings is left
        // alone, so two date bits set in the file survive a page the user did not touch.
        if (now == ShownRadio(page, group, settings))
            continue;
        for (const SetupField* field : fields) {
            // Clears every bit of the group's non-inverted rows. An inverted row shares its bit
            // with a normal row, as radio1293 does with radio490, so that bit is cleared too.
            if (field->kind == FieldKind::Radio && field->group == group && field->word && !field->inverted)
                updated.*field->word &= ~field->bit;
        }
        // Then sets the chosen bit (an inverted radio leaves it clear) or stores the chosen value.
        // With none checked, a bit group is left all clear.
        if (now && now->word)
            SetBitShown(*now, true, updated);
        else if (now)
            updated.*now->number = now->value;
    }
    settings = std::move(updated);
    return {};
}

// Adds in 64 bits before clamping, so a step from INT_MAX cannot overflow. Interval at 60 plus 5
// steps gives 60, and ARead at 0 minus 1 step gives 1.
int StepNumber(const SetupField& field, int value, int steps) {
    const long long next = static_cast<long long>(value) + steps;
    return static_cast<int>(std::clamp<long long>(next, field.stepMin, field.stepMax));
}

// Drive-letter and relative paths come back unchanged. An absolute path on a different mount from
// the data folder gives an empty string.
std::string StartDrivePathForm(std::string_view path, const std::filesystem::path& dataFolder) {
    const std::filesystem::path given{std::string(path)};
    if (IsDriveLetterPath(path) || !given.is_absolute())
        return std::string(path);
    const std::filesystem::path mount = platform::MountPointOf(dataFolder);
    if (platform::MountPointOf(given) != mount)
        return {};
    std::error_code error;
    // weakly_canonical resolves dots and links as far as the path exists; on error, a lexical
    // cleanup is used instead.
    std::filesystem::path full = std::filesystem::weakly_canonical(given, error);
    if (error)
        full = given.lexically_normal();
    // The part below the mount point, with '/' turned into '\', follows the "X:\" prefix:
    // /mnt/usb/Backup on mount /mnt/usb gives X:\Backup, and the mount point itself gives X:\.
    std::string rest = full.lexically_relative(mount).generic_string();
    if (rest == ".")
        rest.clear();
    std::replace(rest.begin(), rest.end(), '/', '\\');
    return "X:\\" + rest;
}

} // namespace common
