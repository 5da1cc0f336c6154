/*
 * Tests the web history file. ParseWebHistory reads tab-separated url, login, password, flag, name
 * and icon fields into the fixed slots of a CUrlHistoryTable. SerializeWebHistory loads or saves
 * that file under the data folder, with passwords sealed by SecretBox. The icon helpers keep icon
 * names inside the icon folder and delete icon files no entry names. Describe flattens the entries
 * in use into one string a case can compare.
 */
#include "reading/WebHistoryFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/DataFolder.h"
#include "platform/Codepage.h"
#include "reading/WebHistoryTable.h"
#include "support/TempDir.h"

using namespace reading;
using common::CUrlHistoryTable;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;
namespace fs = std::filesystem;

namespace {

// The entries in use as "url|id|password|flag|name|icon|key", one a line.
std::string Describe(const CUrlHistoryTable& t) {
    std::string out;
    // Only entries counted by CountWebHistoryEntries are listed, so slots past them never show.
    for (int i = 0; i < reading::CountWebHistoryEntries(t); ++i) {
        out += t.urls[i] + "|" + t.logins[i] + "|" + t.passwords[i] + "|" + std::to_string(t.tabFlags[i]) +
               "|" + t.names[i] + "|" + t.iconFiles[i] + "|" + std::to_string(t.tabKeys[i]) + "\n";
    }
    return out;
}

class WebHistoryFileTest : public ::testing::Test {
protected:
    fs::path file() const { return m_dir.path() / kWebHistoryFileName; }
    // Loading sets the loaded flag, and a save writes only when that flag is set.
    CUrlHistoryTable load() {
        CUrlHistoryTable table;
        bool loaded = false;
        reading::SerializeWebHistory(false, m_dir.path(), m_secrets, table, loaded);
        EXPECT_TRUE(loaded);
        return table;
    }
    // loaded defaults to true, as after a load; passing false shows a save that writes nothing.
    bool save(CUrlHistoryTable& table, bool loaded = true) {
        return reading::SerializeWebHistory(true, m_dir.path(), m_secrets, table, loaded);
    }
    TempDir m_dir;
    common::SecretBox m_secrets{m_dir.path()};
};

} // namespace

TEST_F(WebHistoryFileTest, HandMadeFilesGiveTheirEntries) {
    const std::string longUrl = "http://a.example/" + std::string(583, 'x');
    ASSERT_EQ(longUrl.size(), 600u);
    const std::string tooLong = "http://big.example/" + std::string(reading::kWebHistoryMaxLineBytes, 'y');
    struct Case {
        const char* name;
        std::string file;
        std::string entries;
    };
    // A line ends at CR LF, LF or CR, and text after a lone CR up to the next LF is dropped. An
    // empty line or a line with no URL ends the table. Duplicate URLs stay separate entries. A
    // sixth tab stays inside the icon field, which then fails as a name. Icon names that point
    // outside the folder are cleared. The tab key is -1 for a URL alone or a URL with only a zero
    // flag, and counts 1, 2 and so on in table order for the other entries shown.
    const Case cases[] = {
        {"url_alone", "http://a/\r\n", "http://a/|||0|||-1\n"},
        {"last_line_without_end", "http://a/\t\t\t1", "http://a/|||1|||1\n"},
        {"all_fields", "http://a/\tme\t\t0\tMail A\t3.ico\r\n", "http://a/|me||0|Mail A|3.ico|1\n"},
        {"empty_line_ends_the_table", "http://a/\t\t\t1\r\n\r\nhttp://b/\t\t\t1\r\n", "http://a/|||1|||1\n"},
        {"line_without_url_ends_the_table", "http://a/\r\n\tlost\t\t1\r\nhttp://b/\r\n",
         "http://a/|||0|||-1\n"},
        {"duplicate_lines", "http://a/\t\t\t1\r\nhttp://b/\r\nhttp://a/\t\t\t1\r\nhttp://a/\t\t\t0\r\n",
         "http://a/|||1|||1\nhttp://b/|||0|||-1\nhttp://a/|||0|||-1\n"},
        {"600_byte_url", longUrl + "\t\t\t1\tLong\r\nhttp://b/\r\n",
         longUrl + "|||1|Long||1\nhttp://b/|||0|||-1\n"},
        {"line_over_64k_is_dropped", "http://a/\r\n" + tooLong + "\r\nhttp://b/\r\n",
         "http://a/|||0|||-1\nhttp://b/|||0|||-1\n"},
        {"lf_only_and_cr_cut", "http://a/\t\t\t1\nhttp://b/\rjunk\n",
         "http://a/|||1|||1\nhttp://b/|||0|||-1\n"},
        {"sixth_tab_belongs_to_the_icon_name", "http://a/\t\t\t1\tA\tx.ico\tmore\r\n",
         "http://a/|||1|A||1\n"},
        {"icon_names_outside_the_folder",
         "http://a/\t\t\t1\t\t../Secret.key\r\nhttp://b/\t\t\t1\t\ta/b.ico\r\n"
         "http://c/\t\t\t1\t\tNone\r\nhttp://d/\t\t\t1\t\t..\r\n",
         "http://a/|||1|||1\nhttp://b/|||1|||2\nhttp://c/|||1||None|3\nhttp://d/|||1|||4\n"},
        {"tab_keys_follow_table_order", "http://a/\t\t\t1\r\nhttp://b/\r\nhttp://c/\tme\t\t0\r\n",
         "http://a/|||1|||1\nhttp://b/|||0|||-1\nhttp://c/|me||0|||2\n"},
        {"shift_jis_name", "http://a/\t\t\t1\t" + platform::Utf8ToCp932("受信箱") + "\r\n",
         "http://a/|||1|受信箱||1\n"},
    };
    // Names read as CP932 bytes come back as UTF-8, as the shift_jis_name case shows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUrlHistoryTable table;
        reading::ParseWebHistory(c.file, m_secrets, table);
        EXPECT_EQ(Describe(table), c.entries);
    }
}

// Of thirty-five lines only the first thirty load, in file order, so slot 29 holds site29.
TEST_F(WebHistoryFileTest, ReadsAtMostThirtyEntries) {
    std::string file;
    for (int i = 0; i < 35; ++i)
        file += "http://site" + std::to_string(i) + "/\r\n";
    CUrlHistoryTable table;
    reading::ParseWebHistory(file, m_secrets, table);
    EXPECT_EQ(reading::CountWebHistoryEntries(table), 30);
    EXPECT_EQ(table.urls[29], "http://site29/");
}

// A file from before passwords were sealed loads, and is written again at once with the
// password sealed and the file private.
TEST_F(WebHistoryFileTest, OldPasswordFormLoadsAndIsRewrittenSealed) {
    // The plain password field is the old form. Loading returns it as written, rewrites the file
    // with a #S# sealed field, and narrows the 0644 permissions to owner read and write. A second
    // load yields the same entries, so the sealed password opens to the same text.
    WriteFile(file(), "http://a/\tme\told-secret\t1\tA\t\r\nhttp://b/\r\n");
    fs::permissions(file(), fs::perms(0644));
    CUrlHistoryTable table = load();
    EXPECT_EQ(table.passwords[0], "old-secret");
    const std::string written = ReadFile(file());
    EXPECT_EQ(written.find("old-secret"), std::string::npos) << written;
    EXPECT_NE(written.find("\t#S#"), std::string::npos) << written;
    EXPECT_EQ(fs::status(file()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Describe(load()), Describe(table));
}

TEST_F(WebHistoryFileTest, SealedPasswordOfAnotherKeyLoadsEmpty) {
    TempDir other;
    // A password sealed by a box of another folder cannot be opened here. The entry loads with an
    // empty password, and needsRewrite stays false.
    const std::string foreign = common::SecretBox(other.path()).ScramblePassword("theirs", 1);
    CUrlHistoryTable table;
    const reading::WebHistoryRead read =
        reading::ParseWebHistory("http://a/\t\t" + foreign + "\t1\r\n", m_secrets, table);
    EXPECT_FALSE(read.needsRewrite);
    EXPECT_EQ(Describe(table), "http://a/|||1|||1\n");
}

TEST_F(WebHistoryFileTest, RoundTripKeepsEveryLineWhole) {
    CUrlHistoryTable table;
    bool loaded = false;
    // This first load fills the slots and sets loaded, so the save below writes the file.
    reading::SerializeWebHistory(false, m_dir.path(), m_secrets, table, loaded);
    // Tabs and line ends inside fields must not split a line. The URL's come back as %09, %0D and
    // %0A. The name's become spaces. The password is sealed, so "p\\tw" never appears in the file.
    // The icon path ../../escape.ico comes back empty.
    table.urls[0] = "http://a.example/in\tbox?q=1\r\n";
    table.logins[0] = "me@example.jp";
    table.passwords[0] = "p\\tw 日本";
    table.tabFlags[0] = 1;
    table.names[0] = "受信\tトレイ\r\n";
    table.iconFiles[0] = "1.ico";
    table.urls[1] = "https://b.example/";
    table.iconFiles[1] = "../../escape.ico";
    ASSERT_TRUE(save(table));

    const std::string bytes = ReadFile(file());
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 2) << bytes;
    EXPECT_EQ(bytes.find("p\\tw"), std::string::npos);
    EXPECT_EQ(Describe(load()),
              "http://a.example/in%09box?q=1%0D%0A|me@example.jp|p\\tw 日本|1|受信 トレイ  |1.ico|1\n"
              "https://b.example/|||0|||-1\n");
}

TEST_F(WebHistoryFileTest, WritesOnlyOnceLoadedAndReportsAFailedWrite) {
    CUrlHistoryTable table;
    table.urls[0] = "http://a/";
    // With loaded false the save returns true but creates no file, so a table that was never
    // loaded is not written.
    EXPECT_TRUE(save(table, false));
    EXPECT_FALSE(fs::exists(file()));

    fs::create_directory(file()); // a folder in the file's place cannot be replaced
    EXPECT_FALSE(save(table));
}

TEST_F(WebHistoryFileTest, IconFilesStayInsideTheIconFolder) {
    // Rejected names: empty, "." and "..", any with / or \, and any with a tab. Each gives an
    // empty WebIconPath, as kNoWebIconName does, while a plain name resolves into the icon temp
    // folder.
    for (const char* bad : {"", ".", "..", "../x.ico", "a/b.ico", "a\\b.ico", "x\t.ico"}) {
        EXPECT_FALSE(reading::IsHistoryIconFileName(bad)) << bad;
        EXPECT_TRUE(reading::WebIconPath(m_dir.path(), bad).empty()) << bad;
    }
    EXPECT_TRUE(reading::WebIconPath(m_dir.path(), reading::kNoWebIconName).empty());
    EXPECT_EQ(reading::WebIconPath(m_dir.path(), "T0.ico"),
              common::GetIconTempFolder(m_dir.path()) / "T0.ico");
}

TEST_F(WebHistoryFileTest, UnnamedIconFilesAreRemoved) {
    const fs::path icons = common::GetIconTempFolder(m_dir.path());
    for (const char* name : {"1.ico", "0.ico", "12345.ico", "T0.ico"})
        WriteFile(icons / name, "icon");
    WriteFile(m_dir.path() / "keep.ico", "outside the icon folder");
    CUrlHistoryTable table;
    table.urls[0] = "http://a/";
    table.iconFiles[0] = "1.ico";
    table.iconFiles[5] = "T0.ico"; // beyond the entries in use: names nothing
    // Icons named by entries in use are kept, along with the extra "0.ico". 12345.ico and T0.ico
    // are deleted, making 2, because slot 5 lies past the one entry in use. Files outside the icon
    // folder are left alone.
    EXPECT_EQ(reading::RemoveUnusedWebIcons(m_dir.path(), table, "0.ico"), 2);
    EXPECT_EQ(testsupport::FileNamesIn(icons), (std::vector<std::string>{"0.ico", "1.ico"}));
    EXPECT_TRUE(fs::exists(m_dir.path() / "keep.ico"));
}
