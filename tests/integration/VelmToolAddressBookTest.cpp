// velm-tool vcard-import and complete on cards made by other address-book programs, run as a user
// would run them. A program that is not installed skips its case.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "integration/VelmToolRun.h"
#include "support/DataFolderBuilder.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ProcessRun;
using testsupport::RunProcess;
using testsupport::RunVelmTool;
using testsupport::TempDir;
using testsupport::WriteFile;

// Looks only at the exact path given, with no search along PATH. A program installed anywhere else
// counts as missing, and its test skips.
bool Installed(const char* program) {
    return fs::exists(program);
}

// Passes the data folder first, then the card files in the order given.
ProcessRun Import(const fs::path& data, const std::vector<fs::path>& files) {
    std::vector<std::string> args = {"vcard-import", data.string()};
    for (const fs::path& file : files)
        args.push_back(file.string());
    return RunVelmTool(args);
}

TEST(VelmToolAddressBook, ImportsCardsOfAbook) {
    if (!Installed("/usr/bin/abook"))
        GTEST_SKIP() << "abook is not installed (scripts/deps.sh installs it)";
    TempDir dir;
    WriteFile(dir / "book",
              "[format]\nprogram=abook\nversion=0.6.1\n\n[0]\nname=John Doe\n"
              "email=john@example.org,jd@work.example\n\n[1]\nname=山田 太郎\nemail=taro@example.jp\n");
    // Lets abook write its own vCard output, so the import reads cards as that program makes them.
    const ProcessRun convert =
        RunProcess({"/usr/bin/abook", "--convert", "--informat", "abook", "--infile", (dir / "book").string(),
                    "--outformat", "vcard", "--outfile", (dir / "abook.vcf").string()});
    ASSERT_EQ(convert.exitCode, 0) << convert.err;
    // Stands for an address list built before the import. The import must remove it, so that the
    // next start builds the list from the cards.
    WriteFile(dir / "data/Mail/listm.txt", "an address list from before the import\r\n");
    const ProcessRun run = Import(dir / "data", {dir / "abook.vcf"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(fs::exists(dir / "data/Mail/listm.txt")) << "the next start lists the book from its cards";
    // The card file with three addresses comes out as a group named after the file stem, abook.
    // There is one member line per address, and John's two addresses share one name.
    EXPECT_EQ(run.out, "group\tabook.txt\tabook\t3\n"
                       "member\tjohn@example.org\tDoe\n"
                       "member\tjd@work.example\tDoe\n"
                       "member\ttaro@example.jp\t太郎\n");
}

TEST(VelmToolAddressBook, ImportsCardsOfKhard) {
    if (!Installed("/usr/bin/khard"))
        GTEST_SKIP() << "khard is not installed (scripts/deps.sh installs it)";
    TempDir dir;
    fs::create_directories(dir / "cards");
    // Points khard at the empty cards folder. Its editors are /bin/true, so they exit at once and
    // khard never waits on an interactive editor.
    WriteFile(dir / "khard.conf", "[addressbooks]\n[[test]]\npath = " + (dir / "cards").string() +
                                      "\n[general]\neditor = /bin/true\nmerge_editor = /bin/true\n");
    WriteFile(dir / "one.yaml",
              "First name : 花子\nLast name : 鈴木\nEmail :\n    home : hanako@home.example\n");
    const ProcessRun made = RunProcess({"/usr/bin/khard", "-c", (dir / "khard.conf").string(), "new", "-a",
                                        "test", "-i", (dir / "one.yaml").string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    std::vector<fs::path> cards;
    for (const auto& file : fs::directory_iterator(dir / "cards"))
        cards.push_back(file.path());
    // khard picks the card's file name, so the folder is read rather than named. Exactly one card
    // is expected.
    ASSERT_EQ(cards.size(), 1u);
    const ProcessRun run = Import(dir / "data", cards);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "entry\tV00000000.vcf\t花子 鈴木\thanako@home.example\n");
    // The prefix "HAN" matches an address in lowercase. This card has no nickname, so completion
    // gives the bare address.
    EXPECT_EQ(RunVelmTool({"complete", (dir / "data").string(), "HAN"}).out, "hanako@home.example\n");
}

TEST(VelmToolAddressBook, ImportsCardsOfPythonVobject) {
    const char* python = "/usr/bin/python3";
    // Both python3 and an importable vobject are needed. Either one missing skips the case.
    if (!Installed(python) || RunProcess({python, "-c", "import vobject"}).exitCode != 0)
        GTEST_SKIP() << "python3-vobject is not installed (scripts/deps.sh installs it)";
    TempDir dir;
    // The card carries a nickname with a comma, an EMAIL with a type parameter and a note of two
    // lines. The import must read past all of them.
    const std::string script =
        "import sys, vobject\n"
        "c = vobject.vCard()\n"
        "c.add('n').value = vobject.vcard.Name(family='山田', given='花子')\n"
        "c.add('fn').value = '山田 花子'\n"
        "c.add('nickname').value = 'Hanako, Y'\n"
        "e = c.add('email'); e.value = 'hanako@example.jp'; e.type_param = 'INTERNET'\n"
        "c.add('note').value = 'line 1\\nline 2'\n"
        "open(sys.argv[1], 'w', encoding='utf-8').write(c.serialize())\n";
    WriteFile(dir / "make.py", script);
    const ProcessRun made = RunProcess({python, (dir / "make.py").string(), (dir / "vobject.vcf").string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const ProcessRun run = Import(dir / "data", {dir / "vobject.vcf"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "entry\tV00000000.vcf\t山田 花子\thanako@example.jp\n");
    EXPECT_EQ(RunVelmTool({"complete", (dir / "data").string(), "hanako"}).out,
              "\"Hanako, Y\" <hanako@example.jp>\n");
}

TEST(VelmToolAddressBook, CompletesAddressesNamesAndGroups) {
    TempDir dir;
    WriteFile(dir / "friends.vcf",
              "BEGIN:VCARD\r\nN:Taro\r\nEMAIL:taro@x.jp\r\nEMAIL:t2@x.jp\r\nEND:VCARD\r\n");
    WriteFile(dir / "t.vcf",
              "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:T\r\nNICKNAME:Tom\r\nEMAIL;INTERNET:tom@x.jp\r\n"
              "END:VCARD\r\n");
    ASSERT_EQ(Import(dir / "data", {dir / "friends.vcf", dir / "t.vcf"}).exitCode, 0);
    const ProcessRun run = RunVelmTool({"complete", (dir / "data").string(), "t"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "Tom <tom@x.jp>\n");
    // The friends card completes by its file stem, as a group-list line.
    EXPECT_EQ(RunVelmTool({"complete", (dir / "data").string(), "f"}).out, "グループリスト friends\n");

    EXPECT_NE(Import(dir / "data", {dir / "missing.vcf"}).exitCode, 0);
    // Running complete with no arguments is a usage error, exit code 2, as opposed to the failure
    // code 1.
    EXPECT_EQ(RunVelmTool({"complete"}).exitCode, 2);
}

// An EMAIL line of hundreds of double-byte lead bytes, imported or lying in the book, stops neither.
TEST(VelmToolAddressBook, ALongDoubleByteLineStopsNeitherImportNorCompletion) {
    TempDir dir;
    // The address is 514 bytes, all the same double-byte lead byte.
    const std::string card = "BEGIN:VCARD\r\nEMAIL:" + std::string(514, '\x81') + "\r\nEND:VCARD\r\n";
    WriteFile(dir / "bad.vcf", card);
    WriteFile(dir / "t.vcf", "BEGIN:VCARD\r\nVERSION:2.1\r\nNICKNAME:Tom\r\nEMAIL:tom@x.jp\r\nEND:VCARD\r\n");
    // bad.vcf comes first, so a hang or stop on it would also lose t.vcf.
    const ProcessRun run = Import(dir / "data", {dir / "bad.vcf", dir / "t.vcf"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Placed straight into the book, without going through the import, so completion must read it
    // as it lies.
    WriteFile(dir / "data/Mail/Group/V00000099.vcf", card);
    const ProcessRun completed = RunVelmTool({"complete", (dir / "data").string(), "t"});
    EXPECT_EQ(completed.exitCode, 0) << completed.err;
    EXPECT_EQ(completed.out, "Tom <tom@x.jp>\n");
}

// The recipients that choosing address-list rows gives in the address-list window: the chosen rows
// in the list's order, a group list as all its members, names that would split quoted, and the
// first row's send account.
TEST(VelmToolAddressBook, RecipientsOfChosenRowsAsTheAddressListWindowGivesThem) {
    TempDir dir;
    testsupport::DataFolderBuilder folder(dir / "data");
    folder.Account(0, "home");
    folder.WriteSettings();
    WriteFile(dir / "friends.vcf",
              "BEGIN:VCARD\r\nN:Friends\r\nEMAIL:taro@x.jp\r\nEMAIL:b@x.jp\r\nEMAIL:c@x.jp\r\nEND:VCARD\r\n");
    WriteFile(dir / "h.vcf", "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Yamada;Hanako\r\nFN:Yamada Hanako\r\n"
                             "NICKNAME:Yamada, Hanako\r\nEMAIL;INTERNET:hanako@x.jp\r\nEND:VCARD\r\n");
    ASSERT_EQ(Import(dir / "data", {dir / "friends.vcf", dir / "h.vcf"}).exitCode, 0);
    const std::string data = (dir / "data").string();

    // Rows are named by group name or by display name. Hanako's row comes out before friends, so
    // the order follows the list and not the arguments. Every group member is named after the
    // group card's N.
    const ProcessRun both = RunVelmTool({"recipients", data, "friends", "Yamada Hanako"});
    ASSERT_EQ(both.exitCode, 0) << both.err;
    EXPECT_EQ(both.out, "to\t\"Yamada, Hanako\" <hanako@x.jp>,Friends <taro@x.jp>,Friends <b@x.jp>,"
                        "Friends <c@x.jp>\naccount\thome\n");
    EXPECT_EQ(RunVelmTool({"recipients", data, "hanako@x.jp"}).out,
              "to\t\"Yamada, Hanako\" <hanako@x.jp>\naccount\thome\n");

    // One unknown row fails the whole call: nothing goes to the output, not even the known friends
    // row, and the error names the row.
    const ProcessRun unknown = RunVelmTool({"recipients", data, "friends", "nobody"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.out, "");
    EXPECT_NE(unknown.err.find("nobody"), std::string::npos);
    // Running recipients with no rows chosen is a usage error, exit code 2.
    EXPECT_EQ(RunVelmTool({"recipients", data}).exitCode, 2);
}

} // namespace
