/*
 * Exercises loading and saving of the two settings files in a temporary data folder. A
 * hand-written fixture is loaded and checked field by field, then saved and compared with expected
 * files, then loaded and saved again to show the round trip is stable. Each test builds its own
 * TempDir and a SecretBox tied to that folder, which seals and opens the stored passwords. Further
 * tests cover missing files, a version mismatch, line parsing, passwords across folders, refused
 * or failed saves, values kept to one line, path mapping and the profile written by a save.
 */
#include "common/SettingsFile.h"

#include <gtest/gtest.h>

#include <regex>

#include "common/SecretBox.h"
#include "platform/Codepage.h"
#include "platform/Profile.h"
#include "support/TempDir.h"

using namespace common;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

const std::filesystem::path kFixtures = std::filesystem::path(VELM_FIXTURES) / "settings";
const std::string kHost = "testhost.example";

struct Loaded {
    AppSettings settings;
    SettingsLoadResult result;
};

// Returns the settings together with the load result, because several tests check the found flag
// and the rebuild reason beside the values.
Loaded load(const std::filesystem::path& folder, const SecretBox& secrets) {
    Loaded loaded;
    loaded.result = LoadSettings(folder, loaded.settings, secrets);
    return loaded;
}

// Copies both fixture files, so a test works on copies and never writes into the fixture folder.
void copyFixture(const TempDir& dir) {
    WriteFile(dir / "IniFile.txt", ReadFile(kFixtures / "IniFile.txt"));
    WriteFile(dir / "IniFilev.txt", ReadFile(kFixtures / "IniFilev.txt"));
}

// Sealed passwords differ from run to run: open them, check them, and put a placeholder in.
std::string maskSealed(const std::string& bytes, const SecretBox& secrets, std::vector<std::string>& opened) {
    // Group 1 is the key, group 2 the two-digit slot, and group 3 the sealed text from #S# to #E#.
    // Each match becomes key, slot and "=<sealed>", and the text between matches is copied as it
    // is. The sealed text is opened with mode 0 of ScramblePassword, and the opened passwords are
    // collected in file order.
    std::regex sealed("(SvrPopPass|SvrSmtpPass)(\\d\\d)=(#S#[A-Za-z0-9+/=]+#E#)");
    std::string out;
    auto begin = std::sregex_iterator(bytes.begin(), bytes.end(), sealed);
    size_t last = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
        // position() counts from the start of bytes, so position() - last is the stretch since the
        // end of the previous match.
        out.append(bytes, last, it->position() - last);
        out += (*it)[1].str() + (*it)[2].str() + "=<sealed>";
        opened.push_back(secrets.ScramblePassword((*it)[3].str(), 0));
        last = it->position() + it->length();
    }
    out.append(bytes, last);
    return out;
}

} // namespace

TEST(SettingsFile, HandWrittenFileLoadsWithDefaultsForWhatIsMissing) {
    TempDir dir;
    copyFixture(dir);
    SecretBox secrets(dir.path());
    Loaded loaded = load(dir.path(), secrets);
    const AppSettings& s = loaded.settings;

    EXPECT_TRUE(loaded.result.settingsFound);
    EXPECT_FALSE(loaded.result.otherVersion) << "the version compares without case";
    EXPECT_EQ(loaded.result.ListRebuildReason(), 0);

    EXPECT_EQ(s.runCount, 12);
    // The sequence number keeps only the low byte: 300 & 0xFF is 44.
    EXPECT_EQ(s.sequenceNumber.Value(), 300 & 0xFF);
    EXPECT_EQ(s.checkIntervalMinutes, -5);
    EXPECT_EQ(s.readDelaySeconds, 0) << "a hexadecimal-looking number reads as its leading digits";
    EXPECT_EQ(s.optionsWord, 0x84040200u);
    EXPECT_EQ(s.bringBackFolder, "") << "(null) counts as not present";
    EXPECT_EQ(s.backupFolder, "/home/user/バックアップ");
    EXPECT_EQ(s.otherMailStoreDir, "") << "an empty text keeps the default";
    EXPECT_EQ(s.honorific, "殿");
    EXPECT_EQ(s.spamRules.flagWord, 4098u);
    EXPECT_EQ(s.spamRules.keywords[5], "ｶﾞｯｺｳ FREE");
    EXPECT_EQ(s.spamRules.flags[5], 3);
    EXPECT_EQ(s.spamExemptions.keywords[9], "ﾎﾟｲﾝﾄ");
    EXPECT_EQ(s.syncImageFolder, "写真");
    EXPECT_EQ(s.syncFolder, "Contacts") << "missing read-only key keeps its default";
    EXPECT_EQ(s.syncMaxCountHandheld, 20);
    EXPECT_EQ(s.syncMaxCountPlayer, 10);

    // Accounts in slots 3 and 7 move to slots 0 and 1, in that order.
    const CMailAccount& work = s.accounts[0];
    EXPECT_EQ(work.identName, "会社のメール");
    EXPECT_EQ(work.popPassword, "pop secret") << "a password typed in by hand loads unchanged";
    EXPECT_EQ(work.smtpPassword, "smtp secret");
    EXPECT_EQ(work.options, 0u);
    EXPECT_EQ(work.signatureNumber, -2);
    EXPECT_EQ(work.popPort, 995);
    const CMailAccount& home = s.accounts[1];
    EXPECT_EQ(home.identName, "Home ~ 予備\\備考");
    EXPECT_EQ(home.senderName, "") << "(null) leaves the sender name unchanged";
    EXPECT_EQ(home.options, 0x80000001u);
    // A save refuses any record whose guard word differs (see DamagedRecordsAreNeverWritten), so a
    // loaded account must carry kAccountGuardWord.
    EXPECT_EQ(home.guardWord, kAccountGuardWord);
    for (int i = 2; i < kAccountCount; ++i)
        EXPECT_FALSE(s.accounts[i].IsInUse()) << i;
    EXPECT_TRUE(s.accounts[3].popServer.empty()) << "a slot left behind starts afresh";

    EXPECT_EQ(s.lastCondition[2], 0) << "the third value is ignored";
    EXPECT_EQ(s.lastCondition[9], 9);
    EXPECT_EQ(s.mailFont.face, "ＭＳ 明朝");
    EXPECT_EQ(s.listFont.face, "メイリオ") << "Fontlf=(null) is not taken, nor is it read as Fontl";
    EXPECT_EQ(s.windowFont.charset, 0);
    EXPECT_EQ(s.windowFont.italic, 0) << "a missing fourth number keeps its value";
    EXPECT_EQ(s.pickerRect2, (StoredRect{0, 0, 0, 0}));
    EXPECT_EQ(s.broadcastFlags, 17u);
    EXPECT_EQ(s.displayItems.Entry(kReceivedListTable, 3).order, 8);
    EXPECT_EQ(s.displayItems.Entry(kReceivedListTable, 8).show, 1);
    EXPECT_EQ(s.displayItems.Entry(kFolderTreeTable, 6).show, 0);
}

TEST(SettingsFile, SaveWritesTheFixedKeyOrderInCp932) {
    TempDir dir;
    copyFixture(dir);
    SecretBox secrets(dir.path());
    Loaded loaded = load(dir.path(), secrets);
    // Passing true writes the sealed passwords; maskSealed then swaps them for "<sealed>" so the
    // file can be compared byte for byte with the expected one.
    ASSERT_EQ(SaveSettings(dir.path(), loaded.settings, secrets, true, kHost), SettingsSaveResult::Saved);

    std::vector<std::string> passwords;
    std::string ini = maskSealed(ReadFile(dir / "IniFile.txt"), secrets, passwords);
    EXPECT_EQ(ini, ReadFile(kFixtures / "IniFile.expected.txt"));
    EXPECT_EQ(passwords, (std::vector<std::string>{"pop secret", "smtp secret"}));
    EXPECT_EQ(ReadFile(dir / "IniFilev.txt"), ReadFile(kFixtures / "IniFilev.expected.txt"));
    EXPECT_EQ(ReadFile(dir / "IniFile.txt").find("secret"), std::string::npos) << "no password in clear";
}

TEST(SettingsFile, LoadSaveLoadSaveGivesIdenticalFiles) {
    TempDir dir;
    copyFixture(dir);
    SecretBox secrets(dir.path());
    Loaded first = load(dir.path(), secrets);
    ASSERT_EQ(SaveSettings(dir.path(), first.settings, secrets, true, kHost), SettingsSaveResult::Saved);
    std::string ini = ReadFile(dir / "IniFile.txt");
    std::string iniv = ReadFile(dir / "IniFilev.txt");

    // A fresh box, as in the next run of the program.
    SecretBox nextRun(dir.path());
    // This box is new, yet it must open the passwords sealed under the first box. Its key
    // therefore has to be found again from the folder alone.
    Loaded second = load(dir.path(), nextRun);
    ASSERT_EQ(SaveSettings(dir.path(), second.settings, nextRun, true, kHost), SettingsSaveResult::Saved);
    // Both files must come out byte-identical to the first save, sealed passwords included.
    EXPECT_EQ(ReadFile(dir / "IniFile.txt"), ini);
    EXPECT_EQ(ReadFile(dir / "IniFilev.txt"), iniv);
    EXPECT_EQ(second.settings.accounts[0].popPassword, "pop secret");
}

TEST(SettingsFile, NoFilesMeansDefaultsAndAFullRebuild) {
    TempDir dir;
    SecretBox secrets(dir.path());
    Loaded loaded = load(dir.path(), secrets);
    EXPECT_FALSE(loaded.result.settingsFound);
    // The rebuild reasons these tests use are 0 for none, 1 for no settings found and 2 for a
    // different version in the file.
    EXPECT_EQ(loaded.result.ListRebuildReason(), 1);
    EXPECT_EQ(loaded.settings.optionsWord, 0x84040200u);
    EXPECT_EQ(loaded.settings.spamRules.flagWord, 0x1002u);
    EXPECT_EQ(loaded.settings.windowPos[2], 1070);
    EXPECT_EQ(loaded.settings.mailFont.height, -13);
}

TEST(SettingsFile, OtherVersionAsksForARebuild) {
    TempDir dir;
    // A save writes Ver=1.30E; 1.29A differs, and the test expects rebuild reason 2.
    WriteFile(dir / "IniFile.txt", "Ver=1.29A\r\n");
    SecretBox secrets(dir.path());
    EXPECT_EQ(load(dir.path(), secrets).result.ListRebuildReason(), 2);
}

TEST(SettingsFile, LineRules) {
    TempDir dir;
    WriteFile(dir / "IniFile.txt",
              "Interval=3\r\nInterval=9\n"                      // the later line wins; LF alone ends a line
              "SrvIdent00=a\r\nSrvName00=one\r\nSrvName00=\r\n" // an empty text keeps the value
              "interval=1\r\n"                                  // keys are case-sensitive
              "AutoCol\r\n"                                     // no "=": not a setting
              "ARead=\r\n");                                    // an empty number reads as 0
    SecretBox secrets(dir.path());
    AppSettings s = load(dir.path(), secrets).settings;
    // The result is 9, not 1: the later Interval line wins, and interval=1 is a different key.
    EXPECT_EQ(s.checkIntervalMinutes, 9);
    EXPECT_EQ(s.accounts[0].senderName, "one");
    // The bare AutoCol line leaves the wrap column at its default of 72.
    EXPECT_EQ(s.wrapColumn, 72);
    EXPECT_EQ(s.readDelaySeconds, 0);
}

TEST(SettingsFile, SavingWithoutPasswordsLeavesThemOut) {
    TempDir dir;
    SecretBox secrets(dir.path());
    AppSettings s;
    s.accounts[0].identName = "acc";
    s.accounts[0].popPassword = "pw";
    // Passing false leaves both password keys out, so the next load has no password to open.
    ASSERT_EQ(SaveSettings(dir.path(), s, secrets, false, kHost), SettingsSaveResult::Saved);
    std::string ini = ReadFile(dir / "IniFile.txt");
    EXPECT_EQ(ini.find("SvrPopPass"), std::string::npos);
    EXPECT_EQ(ini.find("SvrSmtpPass"), std::string::npos);
    EXPECT_TRUE(load(dir.path(), secrets).settings.accounts[0].popPassword.empty());
}

TEST(SettingsFile, PasswordsOpenInACopiedDataFolderButNotUnderAnotherKey) {
    TempDir dir, copy, stranger;
    SecretBox secrets(dir.path());
    AppSettings s;
    s.accounts[0].identName = "acc";
    s.accounts[0].popPassword = "pässwörd 秘密";
    ASSERT_EQ(SaveSettings(dir.path(), s, secrets, true, kHost), SettingsSaveResult::Saved);
    // The whole folder is copied, so whatever the box keeps there comes along with IniFile.txt.
    std::filesystem::copy(dir.path(), copy.path(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    SecretBox copied(copy.path());
    EXPECT_EQ(load(copy.path(), copied).settings.accounts[0].popPassword, "pässwörd 秘密");

    // Another data folder's key cannot open it: the password loads empty and is asked for again.
    WriteFile(stranger / "IniFile.txt", ReadFile(dir / "IniFile.txt"));
    SecretBox other(stranger.path());
    // Sealing something first gives the stranger folder a key of its own, which is not the key the
    // password was sealed with.
    other.ScramblePassword("make a key", 1);
    EXPECT_EQ(load(stranger.path(), other).settings.accounts[0].popPassword, "");
}

TEST(SettingsFile, StartupPasswordIsKeptOnlyAsAHash) {
    TempDir dir;
    // MaxDsp holds the start-up password; a clear value in the file is turned into a hash on load.
    WriteFile(dir / "IniFile.txt", "MaxDsp=letmein\r\n");
    SecretBox secrets(dir.path());
    AppSettings s = load(dir.path(), secrets).settings;
    EXPECT_TRUE(IsStartupPasswordHash(s.startupPassword));
    EXPECT_TRUE(CheckStartupPassword("letmein", s.startupPassword));
    ASSERT_EQ(SaveSettings(dir.path(), s, secrets, true, kHost), SettingsSaveResult::Saved);
    std::string ini = ReadFile(dir / "IniFile.txt");
    EXPECT_EQ(ini.find("letmein"), std::string::npos);
    // The file holds the hash itself, ended by CRLF.
    EXPECT_NE(ini.find("MaxDsp=" + s.startupPassword + "\r\n"), std::string::npos);
}

TEST(SettingsFile, DamagedRecordsAreNeverWritten) {
    TempDir dir;
    WriteFile(dir / "IniFile.txt", "Interval=7\r\n");
    SecretBox secrets(dir.path());
    AppSettings s;
    // Any guard word other than kAccountGuardWord marks the record as damaged.
    s.accounts[0].guardWord = 1;
    EXPECT_EQ(SaveSettings(dir.path(), s, secrets, true, kHost), SettingsSaveResult::DataDamaged);
    EXPECT_EQ(ReadFile(dir / "IniFile.txt"), "Interval=7\r\n");
    EXPECT_STREQ(SettingsSaveMessage(SettingsSaveResult::DataDamaged), "設定のデータ異常です");
}

TEST(SettingsFile, AnUnwritableFolderFailsAndKeepsTheOldFile) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    TempDir dir;
    WriteFile(dir / "IniFile.txt", "Interval=7\r\n");
    // The folder is left with owner read and execute only, so its files can be read but nothing
    // can be created or renamed in it.
    std::filesystem::permissions(dir.path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    SecretBox secrets(dir.path());
    AppSettings s;
    EXPECT_EQ(SaveSettings(dir.path(), s, secrets, true, kHost), SettingsSaveResult::IniFileFailed);
    EXPECT_EQ(ReadFile(dir / "IniFile.txt"), "Interval=7\r\n");
}

TEST(SettingsFile, ASecondFileThatCannotBeReplacedFailsAfterTheFirst) {
    TempDir dir;
    // A non-empty directory at the place of IniFilev.txt stops that file from being replaced.
    // IniFile.txt is written before it and already holds the new version line.
    std::filesystem::create_directories(dir / "IniFilev.txt" / "blocker");
    SecretBox secrets(dir.path());
    AppSettings s;
    EXPECT_EQ(SaveSettings(dir.path(), s, secrets, true, kHost), SettingsSaveResult::IniFilevFailed);
    EXPECT_NE(ReadFile(dir / "IniFile.txt").find("Ver=1.30E\r\n"), std::string::npos);
    EXPECT_STREQ(SettingsSaveMessage(SettingsSaveResult::IniFilevFailed),
                 "設定の保存に失敗しました、環境を変えて再度行ってください");
}

TEST(SettingsFile, AFileNameInsteadOfAFolderFailsToSave) {
    TempDir dir;
    WriteFile(dir / "notafolder", "x");
    SecretBox secrets(dir.path());
    AppSettings s;
    // The folder path names a regular file, so IniFile.txt cannot be written under it.
    EXPECT_EQ(SaveSettings(dir / "notafolder", s, secrets, true, kHost), SettingsSaveResult::IniFileFailed);
}

TEST(SettingsFile, ValuesAreKeptToOneLine) {
    TempDir dir;
    SecretBox secrets(dir.path());
    AppSettings s;
    s.searchWord = "a\r\nInterval=1";
    s.accounts[0].identName = "acc\nSrvIdent01=evil";
    ASSERT_EQ(SaveSettings(dir.path(), s, secrets, true, kHost), SettingsSaveResult::Saved);
    AppSettings back = load(dir.path(), secrets).settings;
    // CR and LF are dropped from values, so text meant to start a new line stays inside the value,
    // and Interval keeps its default of 5.
    EXPECT_EQ(back.searchWord, "aInterval=1");
    EXPECT_EQ(back.checkIntervalMinutes, 5);
    EXPECT_EQ(back.accounts[0].identName, "accSrvIdent01=evil");
    EXPECT_FALSE(back.accounts[1].IsInUse());
}

TEST(SettingsFile, CharactersCp932CannotHoldBecomeQuestionMarks) {
    TempDir dir;
    SecretBox secrets(dir.path());
    AppSettings s;
    s.searchWord = "mail 😀 é";
    ASSERT_EQ(SaveSettings(dir.path(), s, secrets, true, kHost), SettingsSaveResult::Saved);
    // Each character CP932 lacks becomes one '?': the emoji and é give "mail ? ?".
    EXPECT_EQ(load(dir.path(), secrets).settings.searchWord, "mail ? ?");
}

TEST(SettingsFile, WindowsPathsMapToTheDataFolderDrive) {
    TempDir dir;
    WriteFile(dir / "IniFile.txt", "BackupDir=E:\\Mail\\Backup\r\nEditor=notepad.exe\r\n");
    SecretBox secrets(dir.path());
    AppSettings s = load(dir.path(), secrets).settings;
    // Only the tail is checked, because the drive part maps to wherever the data folder lies.
    EXPECT_EQ(s.backupFolder.substr(s.backupFolder.size() - 12), "/Mail/Backup");
    EXPECT_TRUE(std::filesystem::path(s.backupFolder).is_absolute());
    EXPECT_EQ(s.editor, "notepad.exe");
}

TEST(SettingsFile, BackupFolderIsResolvedAgainstTheDataFolderAndStoredAsGiven) {
    TempDir dir;
    const std::filesystem::path data = dir / "data";
    struct Case {
        const char* name;
        std::string value;
        std::filesystem::path folder;
    } cases[] = {
        {"empty", "", {}},
        {"absolute", "/srv/backup", "/srv/backup"},
        {"relative", "Backup2", data / "Backup2"},
        {"relative with steps", "./old/../Backup3/", data / "Backup3/"},
        {"drive-relative is relative", "E:Backup", data / "E:Backup"},
    };
    // "E:Backup" has no separator after the colon, so it is joined to the data folder like any
    // relative name. "./old/../Backup3/" is normalised and keeps its trailing slash.
    for (const Case& c : cases)
        EXPECT_EQ(ResolveBackupFolder(c.value, data), c.folder) << c.name;
    // A drive-letter path lies on the data folder's drive, as every stored path does.
    std::filesystem::path drive = ResolveBackupFolder("E:\\Mail\\Backup", data);
    EXPECT_TRUE(drive.is_absolute()) << drive;
    EXPECT_TRUE(drive.string().ends_with("/Mail/Backup")) << drive;

    // The settings keep a relative value as it was given.
    std::filesystem::create_directories(data);
    WriteFile(data / "IniFile.txt", "BackupDir=Backup2\r\n");
    SecretBox secrets(data);
    AppSettings s = load(data, secrets).settings;
    // The relative value is kept as written rather than resolved, and the save writes it back
    // unchanged.
    EXPECT_EQ(s.backupFolder, "Backup2");
    ASSERT_EQ(SaveSettings(data, s, secrets, true, kHost), SettingsSaveResult::Saved);
    EXPECT_NE(ReadFile(data / "IniFile.txt").find("BackupDir=Backup2\r\n"), std::string::npos);
}

TEST(SettingsFile, SaveWritesTheProfileValuesLast) {
    TempDir dir;
    SecretBox secrets(dir.path());
    AppSettings s;
    s.colorStyle = 2;
    platform::Profile profile((dir / "profile.ini").string());
    // With a profile given, the save also writes Style from colorStyle, Start as the data folder
    // and the version.
    ASSERT_EQ(SaveSettings(dir.path(), s, secrets, true, kHost, &profile), SettingsSaveResult::Saved);
    platform::Profile reread((dir / "profile.ini").string());
    EXPECT_EQ(reread.GetInt("Velmarquist", "Style", 0), 2);
    EXPECT_EQ(reread.GetString("Velmarquist", "Start", ""), dir.path().string());
    EXPECT_EQ(reread.GetString("Velmarquist", "Version", ""), "1.30E");
}
