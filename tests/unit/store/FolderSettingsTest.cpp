/*
 * Checks LoadFolderSettings and SaveFolderSettings, which read and write a folder's settings as
 * "Key=value" lines ending in CRLF, with the FTP password sealed through a SecretBox. The fixture
 * makes a temporary root with a data folder that the box is built over. A hand-written file must
 * load every known key. The writer must put keys in a fixed order, fill in defaults, leave out
 * empty optional texts, seal the password and round-trip its own output byte for byte. Further
 * tests cover malformed and overlong lines, the keyword list, line breaks inside values, a foreign
 * sealed password, and missing or unwritable paths.
 */
#include "store/FolderSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdlib.h>

namespace fs = std::filesystem;
using store::FolderSettings;

namespace {

// CP932 bytes of the Japanese texts below (some end in 0x5C, the byte of "\").
#define SJ_JUSHIN "\x8e\xf3\x90\x4d"             // 受信
// The macros are joined into the file texts by literal concatenation, so the file holds exactly
// these bytes. The load test compares the results with the same words written in the source, so
// loading converts them and saving converts them back. Values ending in 0x5C check that such a
// second byte stays part of its character.
#define SJ_HYOUJI "\x95\x5c\x8e\xa6"             // 表示
#define SJ_TENSOUSAKI "\x93\x5d\x91\x97\x90\xe6" // 転送先
#define SJ_NOU "\x94\x5c"                        // 能
#define SJ_SO "\x83\x5c"                         // ソ

// Every key but "ForwardStr", out of order, with an unknown key among them; the password is
// typed in clear as a user might.
const std::string kHandFile = "ViewMode=3\r\n"
                              "BackColor=10 20 30\r\n"
                              "TextColor=200 100 50\r\n"
                              "ListView=-1 0\r\n"
                              "ListCol=80 200 -3 0 1 2 3 4 5 6 7 8 \r\n"
                              "Border=1\r\nGrid=0\r\nDoho=1\r\nBackup=1\r\n"
                              "Server=" SJ_JUSHIN "srv\r\n"
                              "DistKind=2\r\nDistFlag=-1\r\n"
                              "DistFrom=" SJ_HYOUJI "@example.jp\r\n"
                              "DistTom=to@example.jp\r\n"
                              "DistSrv=" SJ_NOU "\r\n"
                              "DistKeyFlag00=1\r\nDistKey00=" SJ_SO "ft\r\n"
                              "DistKeyFlag01=-2\r\nDistKey01=word\r\n"
                              "UnknownKey=5\r\n"
                              "ForwardFlag=7\r\nForwardLimitCr=-5\r\nForwardLimitSz=300\r\n"
                              "ForwardTo=a@example.jp\r\nForwardCc=b@example.jp\r\n"
                              "ForwardFrom=" SJ_TENSOUSAKI " <f@example.jp>\r\n"
                              "ForwardStartStr=start\r\nForwardStopStr=stop\r\nForwardToggle=1\r\n"
                              "FtpHost=ftp.example.jp\r\nFtpAccount=user\r\nFtpDir=/pub\r\nFtpFlag=3\r\n"
                              "HttpUrl=http://example.jp/\r\n"
                              "FtpPass=secret\r\n";

// What the writer makes of it: the table's order, the missing "ForwardStr" at its default,
// the password sealed (shown here as "*").
const std::string kSavedFile = "BackColor=10 20 30\r\n"
                               "TextColor=200 100 50\r\n"
                               "ListView=-1 0\r\n"
                               "ListCol=80 200 -3 0 1 2 3 4 5 6 7 8 \r\n"
                               "Border=1\r\nGrid=0\r\nDoho=1\r\nBackup=1\r\n"
                               "Server=" SJ_JUSHIN "srv\r\n"
                               "DistKind=2\r\nDistFlag=-1\r\n"
                               "DistFrom=" SJ_HYOUJI "@example.jp\r\n"
                               "DistTom=to@example.jp\r\n"
                               "DistSrv=" SJ_NOU "\r\n"
                               "DistKeyFlag00=1\r\nDistKey00=" SJ_SO "ft\r\n"
                               "DistKeyFlag01=-2\r\nDistKey01=word\r\n"
                               "ForwardFlag=7\r\nForwardLimitCr=-5\r\nForwardLimitSz=300\r\n"
                               "ForwardTo=a@example.jp\r\nForwardCc=b@example.jp\r\n"
                               "ForwardFrom=" SJ_TENSOUSAKI " <f@example.jp>\r\n"
                               "ForwardStr=_auto_forward_\r\n"
                               "ForwardStartStr=start\r\nForwardStopStr=stop\r\nForwardToggle=1\r\n"
                               "FtpHost=ftp.example.jp\r\nFtpAccount=user\r\nFtpDir=/pub\r\nFtpFlag=3\r\n"
                               "HttpUrl=http://example.jp/\r\n"
                               "FtpPass=*\r\n"
                               "ViewMode=3\r\n";

// A fresh data folder per test, removed afterwards.
class FolderSettingsTest : public ::testing::Test {
protected:
    // mkdtemp replaces the X's in place, which std::string::data allows to be written. If it
    // fails, the ASSERT stops SetUp and the test body is skipped. m_file is the root's custom.txt,
    // the file a folder path resolves to.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "velm-folderset-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        m_file = m_root / "custom.txt";
        fs::create_directory(m_root / "data");
        // The box is built over the data folder. A second box over the same folder opens what this
        // one seals, as the round-trip test shows.
        m_box = std::make_unique<common::SecretBox>(m_root / "data");
    }
    const common::SecretBox& box() { return *m_box; }
    // Removes the root with every file a test wrote, including saved.txt and the "other" folder.
    void TearDown() override { fs::remove_all(m_root); }

    // Binary mode keeps the CR bytes, so CRLF line ends compare exactly.
    std::string ReadFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void WriteFile(const fs::path& path, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are flushed before
        // any load reads them.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // The saved bytes with the sealed password replaced by "*", after checking its form.
    std::string MaskPassword(std::string bytes, const std::string& clear) {
        // A text without a password key is returned as it is. This lets masking be applied to any
        // saved file.
        size_t start = bytes.find("FtpPass=");
        if (start == std::string::npos)
            return bytes;
        // 8 is the length of "FtpPass=", so start moves to the first byte of the sealed value.
        start += 8;
        size_t end = bytes.find("\r\n", start);
        std::string sealed = bytes.substr(start, end - start);
        // The sealed form is framed by "#S#" and "#E#" and must not contain the clear password
        // anywhere.
        EXPECT_EQ(sealed.substr(0, 3), "#S#");
        EXPECT_EQ(sealed.substr(sealed.size() - 3), "#E#");
        EXPECT_EQ(sealed.find(clear), std::string::npos);
        return bytes.replace(start, end - start, "*");
    }

    fs::path m_root;
    fs::path m_file;
    std::unique_ptr<common::SecretBox> m_box;
};

// The file's key names differ from the fields: Border fills stripedRows, Doho broadcastRoster,
// Backup inBulkBackup, Server replyServer, and the Dist keys the sorting block. UnknownKey is
// skipped, and key order in the file does not matter.
TEST_F(FolderSettingsTest, HandFileLoadsEveryKeyAndMissingKeysKeepDefaults) {
    WriteFile(m_file, kHandFile);
    FolderSettings s;
    ASSERT_TRUE(store::LoadFolderSettings(m_root, s, box())); // a folder: its custom.txt
    EXPECT_EQ(s.backColor, (store::FolderColor{10, 20, 30}));
    EXPECT_EQ(s.textColor, (store::FolderColor{200, 100, 50}));
    EXPECT_EQ(s.sortColumn, -1);
    EXPECT_EQ(s.sortDirection, 0);
    EXPECT_EQ(s.columnWidths, (std::array<int, 12>{80, 200, -3, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_TRUE(s.stripedRows);
    EXPECT_FALSE(s.gridLines);
    EXPECT_TRUE(s.broadcastRoster);
    EXPECT_TRUE(s.inBulkBackup);
    EXPECT_EQ(s.replyServer, "受信srv");
    EXPECT_EQ(s.sorting.kind, 2);
    // DistFlag=-1 lands in an unsigned 32-bit word as 0xFFFFFFFF, yet kSavedFile writes it back as
    // "-1".
    EXPECT_EQ(s.sorting.flagWord, 0xFFFFFFFFu);
    EXPECT_EQ(s.sorting.fromText, "表示@example.jp");
    EXPECT_EQ(s.sorting.toText, "to@example.jp");
    EXPECT_EQ(s.sorting.serverText, "能");
    EXPECT_EQ(s.sorting.flags[0], 1);
    EXPECT_EQ(s.sorting.keywords[0], "ソft");
    EXPECT_EQ(s.sorting.flags[1], -2);
    EXPECT_EQ(s.sorting.keywords[1], "word");
    // Only keywords 00 and 01 appear in the file, so slot 2 keeps its empty default.
    EXPECT_EQ(s.sorting.keywords[2], "");
    EXPECT_EQ(s.forwarding.options, 7u);
    EXPECT_EQ(s.forwarding.countLimit, -5);
    EXPECT_EQ(s.forwarding.sizeLimit, 300);
    EXPECT_EQ(s.forwarding.forwardTo, "a@example.jp");
    EXPECT_EQ(s.forwarding.forwardCc, "b@example.jp");
    EXPECT_EQ(s.forwarding.sender, "転送先 <f@example.jp>");
    // No ForwardStr line was given, so the default text remains.
    EXPECT_EQ(s.forwarding.forwardText, "_auto_forward_");
    EXPECT_EQ(s.forwarding.startKeyword, "start");
    EXPECT_EQ(s.forwarding.stopKeyword, "stop");
    EXPECT_EQ(s.forwardToggle, 1);
    EXPECT_EQ(s.forwarding.ftp.host, "ftp.example.jp");
    EXPECT_EQ(s.forwarding.ftp.account, "user");
    EXPECT_EQ(s.forwarding.ftp.folder, "/pub");
    EXPECT_EQ(s.forwarding.ftp.options, 3u);
    EXPECT_EQ(s.forwarding.ftp.testUrl, "http://example.jp/");
    EXPECT_EQ(s.forwarding.ftp.password, "secret");
    EXPECT_EQ(s.viewMode, 3);
}

// The file is loaded by its own path, not by folder. The saved bytes must equal kSavedFile once
// the sealed value is masked. That means the writer's own key order, with ViewMode last,
// UnknownKey dropped, and ForwardStr filled in after ForwardFrom.
TEST_F(FolderSettingsTest, SavesTheExactBytesAndRoundTripsUnchanged) {
    WriteFile(m_file, kHandFile);
    FolderSettings first;
    store::LoadFolderSettings(m_file, first, box());
    fs::path saved = m_root / "saved.txt";
    ASSERT_TRUE(store::SaveFolderSettings(saved, first, box()));
    std::string bytes = ReadFile(saved);
    EXPECT_EQ(MaskPassword(bytes, "secret"), kSavedFile);

    FolderSettings second;
    store::LoadFolderSettings(saved, second, box());
    EXPECT_EQ(second.forwarding.ftp.password, "secret");
    // Loading the saved file and saving again must give exactly the first save's bytes, sealed
    // password included.
    ASSERT_TRUE(store::SaveFolderSettings(saved, second, box()));
    EXPECT_EQ(ReadFile(saved), bytes);

    // Another program run (a fresh box over the same key) opens the sealed password too.
    common::SecretBox again(m_root / "data");
    FolderSettings third;
    store::LoadFolderSettings(saved, third, again);
    EXPECT_EQ(third.forwarding.ftp.password, "secret");
}

// Number keys are always written. Empty texts such as Server, DistFrom, the FTP texts and FtpPass
// are left out. ForwardStr is written even at its default. Every ListCol width is followed by a
// space, the last one too.
TEST_F(FolderSettingsTest, DefaultsSaveWithoutTheOptionalKeys) {
    FolderSettings defaults;
    ASSERT_TRUE(store::SaveFolderSettings(m_root, defaults, box())); // a folder: its custom.txt
    EXPECT_EQ(ReadFile(m_file),
              "BackColor=255 255 255\r\nTextColor=0 0 0\r\nListView=0 1\r\n"
              "ListCol=0 0 0 0 0 0 0 0 0 0 0 0 \r\n"
              "Border=0\r\nGrid=0\r\nDoho=0\r\nBackup=0\r\nDistKind=0\r\nDistFlag=0\r\n"
              "ForwardFlag=0\r\nForwardLimitCr=20\r\nForwardLimitSz=200\r\n"
              "ForwardStr=_auto_forward_\r\nForwardToggle=0\r\nFtpFlag=0\r\nViewMode=0\r\n");
}

// Each case writes one small file, loads it into fresh defaults and runs its own checks.
TEST_F(FolderSettingsTest, SingleLineCases) {
    struct Case {
        const char* file;
        void (*check)(const FolderSettings&);
    };
    const Case cases[] = {
        {"ViewMode=1\r\n",
         [](const FolderSettings& s) {
             FolderSettings d;
             EXPECT_EQ(s.viewMode, 1);
             EXPECT_EQ(s.backColor, d.backColor);
             EXPECT_EQ(s.columnWidths, d.columnWidths);
             EXPECT_EQ(s.forwarding.countLimit, 20);
         }},
        {"BackColor=300 0 0\r\n",
         [](const FolderSettings& s) {
             // Colour parts wrap to a byte: 300 - 256 = 44.
             EXPECT_EQ(s.backColor, (store::FolderColor{44, 0, 0}));
         }},
        {"BackColor=-1 256 7\r\n",
         [](const FolderSettings& s) {
             // The same wrapping gives -1 as 255 and 256 as 0.
             EXPECT_EQ(s.backColor, (store::FolderColor{255, 0, 7}));
         }},
        {"ListCol=9 9 9 9 9 9 9 9 9 9 9 9 9 9\r\nListCol=80 200 \r\n",
         [](const FolderSettings& s) {
             // A later ListCol line replaces all twelve widths: "80 200 " leaves the other ten at
             // 0, and the first line's 14 values are gone.
             EXPECT_EQ(s.columnWidths, (std::array<int, 12>{80, 200}));
         }},
        {"ListView=(null) 3\r\nListView=\r\nBorder=\r\n",
         [](const FolderSettings& s) {
             // After "(null) 3" and an empty ListView line, the sort column and direction are the
             // defaults 0 and 1. An empty Border value reads as false.
             EXPECT_EQ(s.sortColumn, 0);
             EXPECT_EQ(s.sortDirection, 1);
             EXPECT_FALSE(s.stripedRows);
         }},
        {"ForwardToggle=1\r\nForwardLimitCr=\r\nForwardStr=(null)\r\n",
         [](const FolderSettings& s) {
             EXPECT_EQ(s.forwarding.forwardTo, "");
             EXPECT_EQ(s.forwardToggle, 1);
             EXPECT_EQ(s.forwarding.countLimit, 0); // other number keys read an empty value as 0
             // For a text key, "(null)" leaves the default in place rather than being stored.
             EXPECT_EQ(s.forwarding.forwardText, "_auto_forward_");
         }},
        {"DistKey00=\r\nDistKey05=late\r\nDistKeyFlag05=4x\r\nviewmode=2\r\nViewMode 2\r\n",
         [](const FolderSettings& s) {
             EXPECT_EQ(s.sorting.keywords[0], "");
             EXPECT_EQ(s.sorting.keywords[5], "late");
             // "4x" reads its leading digits as 4. Key names are case-sensitive and need "=", so
             // neither "viewmode=2" nor "ViewMode 2" sets viewMode.
             EXPECT_EQ(s.sorting.flags[5], 4);
             EXPECT_EQ(s.viewMode, 0);
         }},
        {"BackColor=1 2 3\r\nTextColor=1 2 3\r\n",
         [](const FolderSettings& s) {
             // Equal back and text colours would make the list unreadable, so both fall back to
             // white and black. This happens even when only one is read from the file.
             EXPECT_EQ(s.backColor, (store::FolderColor{255, 255, 255}));
             EXPECT_EQ(s.textColor, (store::FolderColor{0, 0, 0}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WriteFile(m_file, c.file);
        FolderSettings s;
        EXPECT_TRUE(store::LoadFolderSettings(m_file, s, box()));
        c.check(s);
    }
}

TEST_F(FolderSettingsTest, OverlongLineIsCutAndItsRestDropped) {
    // 259 bytes are kept; the rest of the line never reads as a line of its own.
    std::string longText(300, 'a');
    // The line is "Server=" (7 bytes) plus 300 'a's, with "ViewMode=5" at 'a' positions 270 to
    // 279, that is bytes 277 to 286 of the line.
    longText.replace(270, 10, "ViewMode=5");
    WriteFile(m_file, "Server=" + longText + "\r\nGrid=1\r\n");
    FolderSettings s;
    store::LoadFolderSettings(m_file, s, box());
    // 259 bytes are kept, 7 of them the key, so 252 'a's remain. "ViewMode=5" starts beyond the
    // cut, is skipped with the rest of the line, and never becomes a key. The next line, Grid=1,
    // is still read.
    EXPECT_EQ(s.replyServer, std::string(259 - 7, 'a'));
    EXPECT_EQ(s.viewMode, 0);
    EXPECT_TRUE(s.gridLines);
}

TEST_F(FolderSettingsTest, KeywordsStopAtTheFirstEmptyOne) {
    FolderSettings s;
    s.sorting.keywords[0] = "one";
    s.sorting.keywords[2] = "after the gap";
    // A keyword made only of line breaks is empty once they are stripped. The writer therefore
    // stops after keyword 00, and "after the gap" in slot 2 is never written.
    s.sorting.keywords[1] = "\r\n"; // nothing left on one line: ends the keywords too
    ASSERT_TRUE(store::SaveFolderSettings(m_file, s, box()));
    std::string bytes = ReadFile(m_file);
    // Each keyword's flag line comes right before it, and ForwardFlag follows the last keyword
    // written.
    EXPECT_NE(bytes.find("DistKeyFlag00=0\r\nDistKey00=one\r\nForwardFlag="), std::string::npos);
    EXPECT_EQ(bytes.find("gap"), std::string::npos);
}

TEST_F(FolderSettingsTest, ValuesWithLineBreaksStayOnOneLine) {
    FolderSettings s;
    // Each plain text hides a key after a line break. The writer drops CR and LF from plain
    // values, so these keys are glued to their value and never start a line of their own.
    s.replyServer = "srv\r\nViewMode=4";
    s.sorting.fromText = "a\nDistKind=9";
    s.sorting.keywords[0] = "k\rForwardTo=evil@example.jp";
    s.forwarding.ftp.password = "pa\r\nss";
    s.forwarding.ftp.testUrl = "http://x/\r\nFtpHost=evil";
    ASSERT_TRUE(store::SaveFolderSettings(m_file, s, box()));
    std::string bytes = ReadFile(m_file);
    // Every CR is followed by LF and every LF follows a CR: no bare line breaks got through.
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            EXPECT_EQ(bytes[i + 1], '\n');
        }
        if (bytes[i] == '\n') {
            EXPECT_EQ(bytes[i - 1], '\r');
        }
    }
    FolderSettings back;
    store::LoadFolderSettings(m_file, back, box());
    EXPECT_EQ(back.replyServer, "srvViewMode=4");
    EXPECT_EQ(back.viewMode, 0);
    EXPECT_EQ(back.sorting.kind, 0);
    EXPECT_EQ(back.sorting.fromText, "aDistKind=9");
    EXPECT_EQ(back.sorting.keywords[0], "kForwardTo=evil@example.jp");
    EXPECT_EQ(back.forwarding.forwardTo, "");
    EXPECT_EQ(back.forwarding.ftp.host, "");
    // Only the password keeps its CR LF, since sealing hides it from the line structure.
    EXPECT_EQ(back.forwarding.ftp.password, "pa\r\nss"); // sealed, so it keeps its line break
    // The sealed text is random letters: look for the password itself and its halves on a line.
    EXPECT_EQ(bytes.find("FtpPass=pa"), std::string::npos);
    EXPECT_EQ(bytes.find("\r\nss"), std::string::npos);
}

TEST_F(FolderSettingsTest, PasswordIsNeverStoredInClear) {
    FolderSettings s;
    // A password mixing ASCII and non-ASCII text must not appear in clear, even partly.
    s.forwarding.ftp.password = "hunter2-パス";
    ASSERT_TRUE(store::SaveFolderSettings(m_file, s, box()));
    std::string bytes = ReadFile(m_file);
    EXPECT_EQ(bytes.find("hunter2"), std::string::npos);
    MaskPassword(bytes, "hunter2");

    // A sealed password that does not open under this key loads as empty.
    common::SecretBox other(m_root / "other");
    fs::create_directory(m_root / "other");
    // The value is sealed by a box over another folder, so this test's box cannot open it.
    WriteFile(m_file, "FtpPass=" + other.ScramblePassword("x", 1) + "\r\n");
    FolderSettings back;
    back.forwarding.ftp.password = "old";
    store::LoadFolderSettings(m_file, back, box());
    // A password that fails to open replaces the old value with an empty one rather than keeping
    // "old".
    EXPECT_EQ(back.forwarding.ftp.password, "");
}

TEST_F(FolderSettingsTest, MissingFileAndUnwritablePath) {
    FolderSettings s;
    s.backColor = s.textColor = {5, 5, 5};
    // A missing file fails to load, yet the equal-colour rule still runs, as the comment on the
    // next line shows.
    EXPECT_FALSE(store::LoadFolderSettings(m_root / "none.txt", s, box()));
    EXPECT_EQ(s.backColor, (store::FolderColor{255, 255, 255})); // still made readable
    EXPECT_FALSE(store::LoadFolderSettings(fs::path(), s, box()));
    EXPECT_FALSE(store::SaveFolderSettings(fs::path(), s, box()));
    // Saving fails when the directories on the way do not exist, as it does for an empty path.
    EXPECT_FALSE(store::SaveFolderSettings(m_root / "no" / "such" / "custom.txt", s, box()));
}

} // namespace
