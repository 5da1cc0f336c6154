// The option pages' mapping of controls onto the settings: every control changes its own key of
// "IniFile.txt" and nothing else, the inverted bit, radio groups with none or several bits set,
// drop-down values no entry has, the spin limits, the paths that follow the data folder's file
// system, the refused inputs and the start-up password's hash.

#include "common/SetupPageFields.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "common/SecretBox.h"
#include "common/SettingsFile.h"
#include "common/StoredPath.h"
#include "platform/ProgramPath.h"
#include "support/TempDir.h"

using namespace common;
namespace fs = std::filesystem;

namespace {

// Splits the text at '\n' only, so in a CRLF file each value keeps its '\r'; this does no harm
// because both sides of a comparison carry it. A line without '=' becomes a key with an empty
// value, and a repeated key keeps its last value.
std::map<std::string, std::string> KeyValues(const std::string& text) {
    std::map<std::string, std::string> values;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const size_t equals = line.find('=');
        values[line.substr(0, equals)] = equals == std::string::npos ? "" : line.substr(equals + 1);
    }
    return values;
}

// The keys whose lines differ between two settings files (a key written or left out counts).
std::vector<std::string> ChangedKeys(const std::string& before, const std::string& after) {
    // Keys that changed or went missing come first, in sorted order, followed by keys found only
    // in after. For example, Interval going from 5 to 45 gives {"Interval"}.
    const std::map<std::string, std::string> a = KeyValues(before), b = KeyValues(after);
    std::vector<std::string> keys;
    for (const auto& [key, value] : a) {
        auto other = b.find(key);
        if (other == b.end() || other->second != value)
            keys.push_back(key);
    }
    for (const auto& [key, value] : b) {
        if (!a.count(key))
            keys.push_back(key);
    }
    return keys;
}

class SetupPageFieldsTest : public ::testing::Test {
protected:
    void SetUp() override { SetDataFolderDefaults(settings, data); }

    // Passing false leaves the passwords out, so comparisons never depend on sealed text.
    std::string ini(const AppSettings& s) { return FormatIniFile(s, secrets, false, "host"); }

    // Members initialise in declaration order: dir first, then data inside it, then secrets for
    // data. SetUp then fills in the data-folder defaults before each test.
    testsupport::TempDir dir;
    fs::path data = dir / "data";
    SecretBox secrets{data};
    AppSettings settings;
};

enum class Change { Toggle, Pick, Number, Text, Choice };

// One case: a control on a page, how it is changed and the single key it may change. It also holds
// how the record must look afterwards and an optional step that sets the record up first, so that
// the change is visible.
struct Row {
    const char* page;
    const char* control;
    Change change;
    int number = 0; // Number and Choice: the value set
    const char* text = "";
    const char* key = "";
    std::function<void(AppSettings&)> expected; // the record as the change must leave it
    // Runs on before, ahead of loading the page; when it is null the defaults are used as they
    // stand.
    std::function<void(AppSettings&)> prepare = nullptr;
};

} // namespace

TEST_F(SetupPageFieldsTest, EachControlChangesOnlyItsOwnKey) {
    // flip and flip2 toggle one bit of the first or second option word, which is the change a
    // check box toggle must make.
    const auto flip = [](uint32_t bit) { return [bit](AppSettings& s) { s.optionsWord ^= bit; }; };
    const auto flip2 = [](uint32_t bit) { return [bit](AppSettings& s) { s.optionsWord2 ^= bit; }; };
    // A radio group holds one bit: picking a radio leaves its bit alone in the group's bits.
    const auto only = [](uint32_t group, uint32_t bit) {
        return [group, bit](AppSettings& s) { s.optionsWord = (s.optionsWord & ~group) | bit; };
    };
    // These are the bits of the date radio group; the next constant holds the four click radios.
    const uint32_t date = 0x200 | 0x1000 | 0x2000;
    const uint32_t click = 0x40000 | 0x80000 | 0x100000 | 0x200000;
    // set turns a bit on. It gives radio490's expected state and radio1293's prepared state, and
    // radio1293's expected only(0x8, 0) clears that bit again.
    const auto set = [](uint32_t bit) { return [bit](AppSettings& s) { s.optionsWord |= bit; }; };
    // Example: radio488 starts from only(date, 0x1000), and picking it must leave (word & ~0x3200)
    // | 0x200. The combo rows pick a list index and expect the value behind it: index 3 of
    // combo1003 gives 14, and index 4 of combo1001 gives 7. The CSecurity and CSetBackup rows
    // prepare a start-up password and a backup folder, so the toggle alone changes BpFlag.
    const Row rows[] = {
        {"CBasic", "check1058", Change::Toggle, 0, "", "BpFlag", flip(0x2)},
        {"CBasic", "edit1023", Change::Number, 45, "", "Interval",
         [](AppSettings& s) { s.checkIntervalMinutes = 45; }},
        {"CBasic", "check1048", Change::Toggle, 0, "", "BpFlag", flip(0x4)},
        {"CBasic", "check1049", Change::Toggle, 0, "", "BpFlag2", flip2(0x1)},
        {"CBasic", "edit1368", Change::Text, 0, "/tmp/ding.oga", "RcvSound",
         [](AppSettings& s) { s.newMailSound = "/tmp/ding.oga"; }},
        {"CBasic", "edit1006", Change::Number, 7, "", "ARead",
         [](AppSettings& s) { s.readDelaySeconds = 7; }},
        {"CBasic3", "check1060", Change::Toggle, 0, "", "BpFlag", flip(0x1)},
        {"CBasic3", "check1057", Change::Toggle, 0, "", "BpFlag", flip(0x10000)},
        {"CBasic3", "check1058", Change::Toggle, 0, "", "BpFlag", flip(0x80000000)},
        {"CBasic3", "check1061", Change::Toggle, 0, "", "BpFlag", flip(0x4000)},
        {"CBasic3", "check1064", Change::Toggle, 0, "", "BpFlag2", flip2(0x4)},
        {"CBasic3", "check1394", Change::Toggle, 0, "", "BpFlag2", flip2(0x8)},
        {"CBasic3", "radio1162", Change::Pick, 0, "", "Style", [](AppSettings& s) { s.colorStyle = 0; }},
        {"CBasic3", "radio1163", Change::Pick, 0, "", "Style", [](AppSettings& s) { s.colorStyle = 1; },
         [](AppSettings& s) { s.colorStyle = 2; }},
        {"CBasic3", "radio1164", Change::Pick, 0, "", "Style", [](AppSettings& s) { s.colorStyle = 2; }},
        {"CMailDet", "check1059", Change::Toggle, 0, "", "BpFlag", flip(0x40000000)},
        {"CMailDet", "check1058", Change::Toggle, 0, "", "BpFlag", flip(0x20000000)},
        {"CMailDet", "check1057", Change::Toggle, 0, "", "BpFlag", flip(0x100)},
        {"CMailDet", "check1056", Change::Toggle, 0, "", "BpFlag", flip(0x80)},
        {"CMailDet", "radio1026", Change::Pick, 0, "", "BpFlag", only(date, 0x2000)},
        {"CMailDet", "radio1023", Change::Pick, 0, "", "BpFlag", only(date, 0x1000)},
        {"CMailDet", "radio488", Change::Pick, 0, "", "BpFlag", only(date, 0x200), only(date, 0x1000)},
        {"CMailDet", "radio1089", Change::Pick, 0, "", "BpFlag", only(click, 0x40000), only(click, 0x80000)},
        {"CMailDet", "radio1061", Change::Pick, 0, "", "BpFlag", only(click, 0x80000)},
        {"CMailDet", "radio1060", Change::Pick, 0, "", "BpFlag", only(click, 0x100000)},
        {"CMailDet", "radio1073", Change::Pick, 0, "", "BpFlag", only(click, 0x200000)},
        {"CMailDet", "radio490", Change::Pick, 0, "", "BpFlag", set(0x8)},
        {"CMailDet", "radio1293", Change::Pick, 0, "", "BpFlag", only(0x8, 0), set(0x8)},
        {"CSetWebMail", "check1055", Change::Toggle, 0, "", "BpFlag", flip(0x8000000)},
        {"CSetWebMail", "check1056", Change::Toggle, 0, "", "BpFlag", flip(0x10000000)},
        {"CAutoDel", "combo1003", Change::Choice, 3, "", "AutBackup",
         [](AppSettings& s) { s.autoBackup = 14; }},
        {"CAutoDel", "combo1001", Change::Choice, 4, "", "AutDelDust",
         [](AppSettings& s) { s.autoDeleteTrashDays = 7; }},
        {"CAutoDel", "combo1002", Change::Choice, 2, "", "AutDelSpam",
         [](AppSettings& s) { s.autoDeleteJunkDays = 2; }},
        {"CSecurity", "check1055", Change::Toggle, 0, "", "BpFlag", flip(0x20),
         [](AppSettings& s) { s.startupPassword = HashStartupPassword("secret"); }},
        {"CSecurity", "check1056", Change::Toggle, 0, "", "BpFlag", flip(0x40)},
        {"CSetBackup", "edit1020", Change::Text, 0, "Elsewhere", "BackupDir",
         [](AppSettings& s) { s.backupFolder = "Elsewhere"; }},
        {"CSetBackup", "check1056", Change::Toggle, 0, "", "BpFlag", flip(0x800),
         [](AppSettings& s) { s.backupFolder = "Backup"; }},
        {"CSetBackup", "check1055", Change::Toggle, 0, "", "BpFlag", flip(0x4000000)},
        {"CSetBackup", "check1057", Change::Toggle, 0, "", "BpFlag", flip(0x1000000)},
        {"CSetEditor", "edit1020", Change::Text, 0, "/usr/bin/vim", "Editor",
         [](AppSettings& s) { s.editor = "/usr/bin/vim"; }},
        {"CSetEditor", "check1055", Change::Toggle, 0, "", "BpFlag", flip(0x8000)},
        {"CSetEditor", "edit1023", Change::Text, 0, "-f \"%s\"", "EditorPara",
         [](AppSettings& s) { s.editorParameters = "-f \"%s\""; }},
        {"CSetEditor", "check1056", Change::Toggle, 0, "", "BpFlag", flip(0x10)},
    };

    std::set<std::string> covered;
    for (const Row& row : rows) {
        const std::string name = std::string(row.page) + " " + row.control;
        covered.insert(name);
        // Each row starts from the defaults, not from the result of the previous row.
        AppSettings before = settings;
        if (row.prepare)
            row.prepare(before);
        PageValues values = LoadPageFields(row.page, before);
        ASSERT_TRUE(values.count(row.control)) << name;
        FieldValue& value = values[row.control];
        switch (row.change) {
        case Change::Toggle:
            value.checked = !value.checked;
            break;
        case Change::Pick:
            // A radio that is already checked would store no change, so each case must pick one
            // that is shown unchecked.
            ASSERT_FALSE(value.checked) << name << ": the case must pick a radio not shown";
            // Finds the picked field, then sets every radio of its group: the picked one checked
            // and the rest unchecked, as a click on a radio does.
            for (const SetupField* picked : FieldsOfPage(row.page)) {
                if (picked->control != std::string(row.control))
                    continue;
                for (const SetupField* field : FieldsOfPage(row.page)) {
                    if (field->kind == FieldKind::Radio && field->group == picked->group)
                        values[field->control].checked = field == picked;
                }
            }
            break;
        case Change::Number:
            value.number = row.number;
            break;
        case Change::Text:
            value.text = row.text;
            break;
        case Change::Choice:
            value.choice = row.number;
            break;
        }
        // Stores into a copy so that before stays intact for building the expected record and for
        // the key comparison.
        AppSettings after = before;
        EXPECT_EQ(StorePageFields(row.page, values, after, data), "") << name;
        AppSettings expected = before;
        row.expected(expected);

        EXPECT_EQ(ini(after), ini(expected)) << name;
        // The second file must never change through the option pages.
        EXPECT_EQ(FormatIniFilev(after), FormatIniFilev(before)) << name;
        // colorStyle is compared here because it is not written to IniFile.txt; this is why the
        // Style rows expect no key to change.
        EXPECT_EQ(after.colorStyle, expected.colorStyle) << name;
        const std::vector<std::string> keys = ChangedKeys(ini(before), ini(after));
        if (std::string(row.key) == "Style")
            EXPECT_TRUE(keys.empty()) << name << ": the style lives in the profile";
        else
            EXPECT_EQ(keys, std::vector<std::string>{row.key}) << name;
    }

    // Every field except the password fields needs a row above, so a field added without a row
    // fails here.
    for (const SetupField& field : SetupFields()) {
        if (field.kind != FieldKind::Password) {
            EXPECT_TRUE(covered.count(std::string(field.page) + " " + field.control))
                << field.page << " " << field.control << " has no case";
        }
    }
}

TEST_F(SetupPageFieldsTest, PagesLeftAsShownStoreNothingWhateverTheWords) {
    struct Case {
        const char* name;
        uint32_t word, word2;
        int style, backup;
    };
    const Case cases[] = {
        {"defaults", kDefaultOptionsWord, kDefaultOptionsWord2, 1, 0},
        {"no bits", 0, 0, 0, 3},
        {"every bit, several radios of a group", 0xFFFFFFFF, 0xFFFFFFFF, 2, 7},
        {"unknown style and drop-down value", 0x12345678, 0x10, 4, 5},
    };
    // Each case loads every page and stores it untouched, and the record must stay the same. This
    // holds for words with bits no control shows, for several radios of one group set, and for a
    // style or drop-down value that has no entry.
    for (const Case& c : cases) {
        AppSettings s = settings;
        s.optionsWord = c.word;
        s.optionsWord2 = c.word2;
        s.colorStyle = c.style;
        s.autoBackup = c.backup;
        // The same value goes to the trash days, so 5, a value with no entry there, is tried as
        // well.
        s.autoDeleteTrashDays = c.backup;
        s.startupPassword = HashStartupPassword("pw");
        // A folder in the data folder reads the same with the start-drive bit on or off.
        s.backupFolder = "Backup";
        const AppSettings before = s;
        for (const char* page : {"CBasic", "CBasic3", "CMailDet", "CSetWebMail", "CAutoDel", "CSecurity",
                                 "CSetBackup", "CSetEditor"})
            EXPECT_EQ(StorePageFields(page, LoadPageFields(page, s), s, data), "") << c.name << " " << page;
        EXPECT_EQ(ini(s), ini(before)) << c.name;
        EXPECT_EQ(s.colorStyle, before.colorStyle) << c.name;
    }
}

TEST_F(SetupPageFieldsTest, RadioGroupsAndDropDownsShowNothingForValuesTheyDoNotHave) {
    // Clears every bit of both the date group and the click group.
    settings.optionsWord &= ~(0x200u | 0x1000 | 0x2000 | 0x40000 | 0x80000 | 0x100000 | 0x200000);
    settings.colorStyle = 4;
    settings.autoDeleteTrashDays = 5;
    settings.autoBackup = 14;
    PageValues operation = LoadPageFields("CMailDet", settings);
    for (const char* radio :
         {"radio488", "radio1023", "radio1026", "radio1089", "radio1060", "radio1073", "radio1061"})
        EXPECT_FALSE(operation[radio].checked) << radio << ": all bits clear shows none checked";
    EXPECT_TRUE(operation["radio1293"].checked) << "the address group's clear bit is its send radio";
    operation["check1056"].checked = true; // another control of the page changes
    AppSettings stored = settings;
    StorePageFields("CMailDet", operation, stored, data);
    // The result differs from the loaded word only by the bit of that one check.
    EXPECT_EQ(stored.optionsWord, settings.optionsWord | kOptionNoUnreadFolderQuestion)
        << "groups stay clear";

    const PageValues display = LoadPageFields("CBasic3", settings);
    EXPECT_FALSE(display.at("radio1162").checked || display.at("radio1163").checked ||
                 display.at("radio1164").checked);

    PageValues maintenance = LoadPageFields("CAutoDel", settings);
    EXPECT_EQ(maintenance["combo1001"].choice, -1) << "5 days is no entry";
    // autoBackup 14 shows as entry 3, the index the first test maps back to 14.
    EXPECT_EQ(maintenance["combo1003"].choice, 3);
    maintenance["combo1003"].choice = 0;
    // This store sets autoBackup from choice 0 but leaves the trash days alone, since their
    // control shows -1.
    StorePageFields("CAutoDel", maintenance, settings, data);
    EXPECT_EQ(settings.autoDeleteTrashDays, 5) << "an unknown value stays";
    EXPECT_EQ(settings.autoBackup, 0);

    // The operation page turns autocompletion on by clearing its inverted bit.
    settings.optionsWord |= kOptionNoAutoComplete;
    operation = LoadPageFields("CMailDet", settings);
    // The check shows the opposite of kOptionNoAutoComplete: with the bit set, the box is
    // unchecked.
    EXPECT_FALSE(operation["check1058"].checked);
    operation["check1058"].checked = true;
    StorePageFields("CMailDet", operation, settings, data);
    EXPECT_EQ(settings.optionsWord & kOptionNoAutoComplete, 0u);
}

TEST_F(SetupPageFieldsTest, NumbersKeepToTheirLimits) {
    settings.checkIntervalMinutes = 0;
    PageValues receive = LoadPageFields("CBasic", settings);
    EXPECT_EQ(receive["edit1023"].number, 1) << "a stored 0 shows 1";
    receive["edit1023"].number = 0;
    receive["edit1006"].number = 0;
    StorePageFields("CBasic", receive, settings, data);
    EXPECT_EQ(settings.checkIntervalMinutes, 1) << "the timer needs at least one minute";
    EXPECT_EQ(settings.readDelaySeconds, 0) << "the read delay is stored as typed";
    receive["edit1023"].number = 240;
    StorePageFields("CBasic", receive, settings, data);
    // Storing takes the typed number as it is, without applying the spin's upper limit of 60.
    EXPECT_EQ(settings.checkIntervalMinutes, 240) << "typed past the spin's limit";

    const SetupField* interval = nullptr;
    const SetupField* read = nullptr;
    for (const SetupField* field : FieldsOfPage("CBasic")) {
        if (std::string(field->control) == "edit1023")
            interval = field;
        if (std::string(field->control) == "edit1006")
            read = field;
    }
    ASSERT_TRUE(interval && read);
    // Each row gives a field, a start value, the steps and the expected result. The results fit a
    // step followed by a clamp, to 1..60 for the interval and 1..10 for the read delay. Thus 240 -
    // 1 = 239 clamps to 60, and 0 + 1 = 1 stays 1, where clamping first would give 2.
    const struct {
        const SetupField* field;
        int value, steps, result;
    } steps[] = {{interval, 60, 1, 60}, {interval, 1, -1, 1}, {interval, 59, 1, 60}, {interval, 240, -1, 60},
                 {read, 10, 1, 10},     {read, 1, -1, 1},     {read, 0, 1, 1}};
    for (const auto& s : steps)
        EXPECT_EQ(StepNumber(*s.field, s.value, s.steps), s.result) << s.field->key << " " << s.value;
}

TEST_F(SetupPageFieldsTest, StartDrivePathsFollowTheDataFoldersFileSystem) {
    fs::create_directories(data);
    // Both data and the backup lie under the same TempDir, so they share the file system found
    // here.
    const fs::path mount = platform::MountPointOf(data);
    const fs::path backup = dir / "archive";

    PageValues page = LoadPageFields("CSetBackup", settings);
    page["check1056"].checked = true;
    page["edit1020"].text = backup.string();
    ASSERT_EQ(StorePageFields("CSetBackup", page, settings, data), "");
    // With check1056 on, the folder is stored as a drive-letter path with backslashes and no '/'.
    // Resolving it against data gives the canonical backup path back.
    EXPECT_TRUE(IsDriveLetterPath(settings.backupFolder)) << settings.backupFolder;
    EXPECT_EQ(ResolveBackupFolder(settings.backupFolder, data), fs::weakly_canonical(backup));
    EXPECT_EQ(settings.backupFolder.find('/'), std::string::npos);

    // Elsewhere than the data folder's file system nothing of the page is stored.
    if (platform::MountPointOf("/proc/self") != mount) {
        const AppSettings before = settings;
        page["edit1020"].text = "/proc/self";
        page["check1055"].checked = !page["check1055"].checked;
        // The toggled check1055 is discarded too, because the refusal stores nothing from the
        // page.
        EXPECT_EQ(StorePageFields("CSetBackup", page, settings, data), kNotOnStartDriveMessage);
        EXPECT_EQ(ini(settings), ini(before));
        page["check1056"].checked = false;
        EXPECT_EQ(StorePageFields("CSetBackup", page, settings, data), "") << "without the bit any path";
        EXPECT_EQ(settings.backupFolder, "/proc/self");
    }

    page["edit1020"].text = "";
    // An empty folder is refused, and the previous value stays.
    EXPECT_EQ(StorePageFields("CSetBackup", page, settings, data), kEmptyBackupFolderMessage);
    EXPECT_EQ(settings.backupFolder, "/proc/self");

    PageValues editor = LoadPageFields("CSetEditor", settings);
    editor["check1055"].checked = true;
    // Bare names, empty text and drive-letter text are all kept unchanged, even with check1055 on.
    for (const char* bare : {"vim", "", "C:\\tools\\edit.exe"}) {
        editor["edit1020"].text = bare;
        ASSERT_EQ(StorePageFields("CSetEditor", editor, settings, data), "") << bare;
        EXPECT_EQ(settings.editor, bare) << "kept as it stands";
    }
    // A path under the data folder's mount point is stored relative to that mount, as X: with
    // backslashes. MapStoredPath turns it back into the full path.
    editor["edit1020"].text = (mount / "opt" / "edit").string();
    ASSERT_EQ(StorePageFields("CSetEditor", editor, settings, data), "");
    EXPECT_EQ(settings.editor, "X:\\opt\\edit");
    EXPECT_EQ(MapStoredPath(settings.editor, data), (mount / "opt" / "edit").string());
}

TEST_F(SetupPageFieldsTest, TheStartupPasswordIsKeptAsItsHash) {
    PageValues page = LoadPageFields("CSecurity", settings);
    page["check1055"].checked = true;
    EXPECT_EQ(StorePageFields("CSecurity", page, settings, data), kNoStartupPasswordMessage)
        << "the prompt needs a password";
    // The refusal leaves the prompt bit off.
    EXPECT_EQ(settings.optionsWord & kOptionStartupPassword, 0u);

    page["edit1020"].text = "open sesame";
    ASSERT_EQ(StorePageFields("CSecurity", page, settings, data), "");
    // Only the hash is stored, and CheckStartupPassword checks a clear text against it.
    const std::string hash = settings.startupPassword;
    EXPECT_TRUE(IsStartupPasswordHash(hash));
    EXPECT_TRUE(CheckStartupPassword("open sesame", hash));

    // Reloading shows an empty field, and storing that untouched field must not count as clearing
    // the password.
    page = LoadPageFields("CSecurity", settings);
    EXPECT_EQ(page["edit1020"].text, "") << "never shown";
    EXPECT_TRUE(page["check1055"].checked);
    ASSERT_EQ(StorePageFields("CSecurity", page, settings, data), "");
    EXPECT_EQ(settings.startupPassword, hash) << "an untouched field keeps the hash";

    // Text typed with the prompt off still replaces the hash, while the bit stays clear.
    page["check1055"].checked = false;
    page["edit1020"].text = "other";
    ASSERT_EQ(StorePageFields("CSecurity", page, settings, data), "");
    EXPECT_TRUE(CheckStartupPassword("other", settings.startupPassword)) << "stored with the prompt off too";
    EXPECT_EQ(settings.optionsWord & kOptionStartupPassword, 0u);
}

// A stick mounted at one place and then at another: the backup folder stored under the first reads
// back as the same folder under the second. The mounts live in a mount namespace of one thread.
TEST_F(SetupPageFieldsTest, ABackupFolderFollowsItsFileSystemToAnotherMountPoint) {
    const fs::path first = dir / "first", second = dir / "second";
    fs::create_directories(first);
    fs::create_directories(second);
    // The thread passes its results out by reference, and they are checked only after join, on the
    // test's own thread. skipped holds a reason when mounting is not allowed.
    std::string stored, refusal, skipped;
    fs::path before, after;
    std::thread([&] {
        // MS_PRIVATE on / with MS_REC stops the tmpfs mount and the later move from propagating
        // out of this namespace.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", first.c_str(), "tmpfs", 0, "size=1m") != 0) {
            skipped = "no right to mount";
            return;
        }
        const fs::path stickData = first / "data";
        fs::create_directories(stickData / "Backup");
        AppSettings s;
        SetDataFolderDefaults(s, stickData);
        PageValues page = LoadPageFields("CSetBackup", s);
        page["check1056"].checked = true;
        // The backup lies on the tmpfs at its first place, so it is stored relative to that mount.
        page["edit1020"].text = (first / "mails" / "kept").string();
        refusal = StorePageFields("CSetBackup", page, s, stickData);
        stored = s.backupFolder;
        before = ResolveBackupFolder(s.backupFolder, stickData);
        // MS_MOVE moves the same tmpfs, data folder included, from first to second, as when a
        // stick is mounted somewhere else.
        if (::mount(first.c_str(), second.c_str(), nullptr, MS_MOVE, nullptr) != 0) {
            skipped = "the mount could not be moved";
            return;
        }
        // Resolving the unchanged stored value against the data folder at its new place gives the
        // path under second.
        after = ResolveBackupFolder(s.backupFolder, second / "data");
        ::umount(second.c_str());
    }).join();
    // The skip is decided here, on the test's own thread, after the join.
    if (!skipped.empty())
        GTEST_SKIP() << skipped;
    EXPECT_EQ(refusal, "");
    EXPECT_EQ(stored, "X:\\mails\\kept");
    EXPECT_EQ(before, first / "mails" / "kept");
    EXPECT_EQ(after, second / "mails" / "kept");
}
