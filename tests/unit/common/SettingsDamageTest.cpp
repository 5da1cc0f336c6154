// Settings files that are empty, cut off, binary or have over-long lines load what can be read,
// and a save after such a load keeps all of it.

#include "common/SettingsFile.h"

#include <gtest/gtest.h>

#include <random>

#include "common/SecretBox.h"
#include "platform/Codepage.h"
#include "support/TempDir.h"

using namespace common;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

const std::filesystem::path kFixtures = std::filesystem::path(VELM_FIXTURES) / "settings";

std::string goodFile() {
    return ReadFile(kFixtures / "IniFile.txt");
}

// A fixed seed of 42 gives the same junk on every run, so a failing case can be repeated; each
// byte is the low 8 bits of one draw.
std::string binaryJunk(size_t size) {
    std::mt19937 random(42);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

struct DamagedFile {
    const char* name;
    std::string bytes;
    // check is a plain function pointer, so each case's lambda must capture nothing; this is why
    // the checks hold literal values rather than parts of the good file.
    void (*check)(const AppSettings&);
};

// Built afresh on each call, including each call from the name generator, and the fixture is read
// again every time.
std::vector<DamagedFile> damagedFiles() {
    std::string good = goodFile();
    // The cut case keeps "SrvIdent07=" (11 bytes) plus one byte more, which is the first byte of
    // that key's value.
    size_t accountStart = good.find("SrvIdent07=");
    // 600 copies of あ fill all 1800 bytes the spaces held, at three UTF-8 bytes each. In CP932
    // each takes two bytes, so the value is 1200 bytes long, and the check expects 510 of them
    // kept: 9 key bytes plus 510 gives 519.
    std::string longValue =
        "FindWord=" + platform::Utf8ToCp932(std::string(600 * 3, ' ').replace(0, 1800, [] {
            std::string s;
            for (int i = 0; i < 600; ++i)
                s += "あ";
            return s;
        }()));
    return {
        {"Empty", "",
         [](const AppSettings& s) {
             EXPECT_EQ(s.checkIntervalMinutes, 5);
             EXPECT_FALSE(s.accounts[0].IsInUse());
         }},
        {"CutInsideADoubleByteCharacter", good.substr(0, accountStart + 12),
         [](const AppSettings& s) {
             EXPECT_EQ(s.accounts[0].identName, "会社のメール");
             EXPECT_EQ(s.accounts[0].popPassword, "pop secret");
             EXPECT_EQ(s.runCount, 12);
             // The half character at the cut is not taken for text.
             EXPECT_EQ(s.accounts[1].identName.find('\0'), std::string::npos);
         }},
        {"BinaryBetweenGoodLines",
         binaryJunk(3000) + "\r\nInterval=11\r\n" + binaryJunk(500) +
             "\nSrvIdent05=" + platform::Utf8ToCp932("残る") + "\r\n" + binaryJunk(100),
         [](const AppSettings& s) {
             EXPECT_EQ(s.checkIntervalMinutes, 11);
             EXPECT_EQ(s.accounts[0].identName, "残る");
         }},
        {"OverLongLines", longValue + "\r\n" + std::string(5000, 'x') + "SrvIdent00=evil\r\nInterval=8\r\n",
         [](const AppSettings& s) {
             // The line is cut at its 519th byte without splitting a character.
             EXPECT_EQ(platform::Utf8ToCp932(s.searchWord).size(), 510u);
             EXPECT_FALSE(s.accounts[0].IsInUse()) << "the tail of a long line is never a line of its own";
             EXPECT_EQ(s.checkIntervalMinutes, 8);
         }},
        {"CarriageReturnsOnly", "Interval=4\rARead=6\rSrvIdent00=cr\r",
         [](const AppSettings& s) {
             EXPECT_EQ(s.checkIntervalMinutes, 4);
             EXPECT_EQ(s.readDelaySeconds, 6);
             EXPECT_EQ(s.accounts[0].identName, "cr");
         }},
        {"NulInsideALine",
         std::string("Interval=3\0"
                     "9\r\nFindWord=ab\0cd\r\n",
                     28),
         [](const AppSettings& s) {
             // Passing 28 as the length stops the bytes right after "cd", so the last line ends
             // the file with no line end. The NUL after "3" ends that value, so 3 is read and not
             // 39.
             EXPECT_EQ(s.checkIntervalMinutes, 3);
             EXPECT_EQ(s.searchWord, "ab");
         }},
    };
}

class DamagedSettings : public ::testing::TestWithParam<size_t> {};

TEST_P(DamagedSettings, LoadWhatCanBeReadAndLoseNothingOnSave) {
    // GetParam indexes the same list the name generator reads, so Range(0, 6) has to match the six
    // entries.
    DamagedFile file = damagedFiles()[GetParam()];
    SCOPED_TRACE(file.name);
    TempDir dir;
    WriteFile(dir / "IniFile.txt", file.bytes);
    // Both files get the same bytes, so each file the load reads carries the damage.
    WriteFile(dir / "IniFilev.txt", file.bytes);
    SecretBox secrets(dir.path());
    AppSettings loaded;
    SettingsLoadResult result = LoadSettings(dir.path(), loaded, secrets);
    EXPECT_TRUE(result.settingsFound);
    file.check(loaded);

    // The test saves after the damaged load and then loads again. The second load must pass the
    // same check and format to identical text for both files, so writing loses and changes nothing
    // that was read.
    ASSERT_EQ(SaveSettings(dir.path(), loaded, secrets, true, "host"), SettingsSaveResult::Saved);
    AppSettings again;
    LoadSettings(dir.path(), again, secrets);
    file.check(again);
    EXPECT_EQ(FormatIniFile(again, secrets, false, "host"), FormatIniFile(loaded, secrets, false, "host"));
    EXPECT_EQ(FormatIniFilev(again), FormatIniFilev(loaded));
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedSettings, ::testing::Range<size_t>(0, 6),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return std::string(damagedFiles()[info.param].name);
                         });

} // namespace
