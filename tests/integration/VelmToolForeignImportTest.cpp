// velm-tool import-csv and import-mail on files other programs make: CSV lists written by
// python3's csv module and by miller, in UTF-8 with a byte-order mark and in CP932 through iconv,
// whose cards python3-vobject reads back; a mail folder of ".eml" files written by python3's
// email package and by mblaze's mmime, imported byte for byte. A program that is not installed
// skips its case (CI installs them all).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "integration/MailKillRun.h"
#include "integration/VelmToolRun.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ProcessRun;
using testsupport::ReadFile;
using testsupport::RunProcess;
using testsupport::RunVelmTool;
using testsupport::TempDir;
using testsupport::WriteFile;

// Each python3 step in these tests runs this interpreter by absolute path. PythonHas and the
// mail-folder test check that the path exists, so a machine without it skips those cases instead
// of failing them.
constexpr const char* kPython = "/usr/bin/python3";

// Returns true only when the interpreter exists and `python3 -c "import <module>"` exits 0. An
// import that fails for any reason therefore counts as not installed, and the caller skips.
bool PythonHas(const char* module) {
    return fs::exists(kPython) && RunProcess({kPython, "-c", std::string("import ") + module}).exitCode == 0;
}

// The script is always written to script.py in dir, so each call overwrites the previous one. The
// interpreter and the script path are put in front of args, which makes the caller's args
// sys.argv[1], sys.argv[2] and so on inside the script.
ProcessRun Python(const TempDir& dir, const std::string& script, std::vector<std::string> args = {}) {
    WriteFile(dir / "script.py", script);
    args.insert(args.begin(), {kPython, (dir / "script.py").string()});
    return RunProcess(args);
}

// The cards of the address book as python3-vobject reads them: "FN|EMAIL|NICKNAME|X-SERVER|X-MARK-NO"
// a line, in file-name order. vobject takes a comma in a version 2.1 text value for a list
// separator, where version 2.1 writes commas as they are: FN and NICKNAME are taken from the
// line as written.
std::string CardsByVobject(const TempDir& dir, const fs::path& book) {
    // Each card file is decoded as CP932, so cards in any other encoding make the script fail. If
    // a card has no "FN:" or "NICKNAME:" line, raw() indexes an empty list and raises, the exit
    // code is nonzero, and the check below reports it. A key vobject did not parse gives an empty
    // field.
    const ProcessRun run =
        Python(dir,
               "import sys, os, vobject\n"
               "for name in sorted(os.listdir(sys.argv[1])):\n"
               "    text = open(os.path.join(sys.argv[1], name), 'rb').read().decode('cp932')\n"
               "    c = vobject.readOne(text)\n"
               "    v = lambda k: c.contents[k][0].value if k in c.contents else ''\n"
               "    raw = lambda k: [l[len(k) + 1:] for l in text.splitlines() if l.startswith(k + ':')][0]\n"
               "    print('|'.join([raw('FN'), v('email'), raw('NICKNAME'), v('x-server'),"
               " v('x-mark-no')]))\n",
               {book.string()});
    // EXPECT rather than ASSERT, because the helper must return a value. A failed script still
    // returns its output, so the caller's comparison fails as well and shows what was printed.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out;
}

// Below the heading row, each row tests one hard case: a comma inside a field, which csv quotes;
// double quotes inside a field, which csv doubles; a line break inside a quoted field; and a mail
// column that is not an address.
const char* kCsvRows = "rows = [['名前', '会社', 'メール'],\n"
                       "        ['山田, 太郎', 'A社', 'taro@example.jp'],\n"
                       "        ['say \"hi\"', 'B社', 'hi@example.jp'],\n"
                       "        ['改行\\nあり', 'C社', 'two@example.jp'],\n"
                       "        ['no mail', 'D社', 'not-an-address']]\n";

TEST(VelmToolForeignImport, CsvOfPythonInUtf8AndCp932BecomesCardsVobjectReads) {
    if (!PythonHas("vobject"))
        GTEST_SKIP() << "python3-vobject is not installed (scripts/deps.sh installs it)";
    TempDir dir;
    // The utf-8-sig encoding writes the three-byte mark before the first row. newline='' lets the
    // csv module write its own line endings, including the break kept inside the quoted field.
    const ProcessRun made = Python(dir,
                                   std::string("import csv, sys\n") + kCsvRows +
                                       "with open(sys.argv[1], 'w', newline='', encoding='utf-8-sig') as f:\n"
                                       "    csv.writer(f).writerows(rows)\n",
                                   {(dir / "bom.csv").string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // The mark is no character of CP932: the CP932 file is made from the text without it.
    ASSERT_TRUE(ReadFile(dir / "bom.csv").starts_with("\xEF\xBB\xBF"));
    // substr(3) drops the three bytes of the mark, so iconv gets UTF-8 text only.
    WriteFile(dir / "plain.csv", ReadFile(dir / "bom.csv").substr(3));
    const ProcessRun sjis =
        RunProcess({"/usr/bin/iconv", "-f", "UTF-8", "-t", "CP932", (dir / "plain.csv").string()});
    ASSERT_EQ(sjis.exitCode, 0) << sjis.err;
    WriteFile(dir / "sjis.csv", sjis.out);

    // In the cards the line break inside the third name is gone ("改行あり"), NICKNAME repeats FN, and
    // X-SERVER holds the --account value. X-MARK-NO is "2" here with --mark ▲, while the miller
    // case, which passes no --mark, gets "0".
    const std::string expected = "山田, 太郎|taro@example.jp|山田, 太郎|home|2\n"
                                 "say \"hi\"|hi@example.jp|say \"hi\"|home|2\n"
                                 "改行あり|two@example.jp|改行あり|home|2\n";
    // Both runs pass the same arguments and no encoding flag, and must give the same cards. So
    // import-csv has to recognise the marked UTF-8 file and the CP932 file by itself.
    for (const char* file : {"bom.csv", "sjis.csv"}) {
        const fs::path data = dir / file;
        // Each input gets its own data folder, "<csv path>.data", created before the run. The
        // cards are then read from its Mail/Group directory.
        fs::create_directories(data.string() + ".data");
        const ProcessRun run = RunVelmTool({"import-csv", "--account", "home", "--mark", "▲",
                                            data.string() + ".data", (dir / file).string()});
        ASSERT_EQ(run.exitCode, 0) << file << run.err;
        // 3 is the four data rows minus "no mail". That row is listed with a leading "-" and is
        // not inserted, because its mail column is no address.
        EXPECT_TRUE(run.out.ends_with("3 件挿入、(既存 0）しました\n")) << file << run.out;
        EXPECT_NE(run.out.find("-\tno mail\tnot-an-address"), std::string::npos) << file << run.out;
        EXPECT_EQ(CardsByVobject(dir, data.string() + ".data/Mail/Group"), expected) << file;
    }
}

TEST(VelmToolForeignImport, CsvOfMillerWithChosenColumns) {
    if (!fs::exists("/usr/bin/mlr") || !PythonHas("vobject"))
        GTEST_SKIP() << "miller or python3-vobject is not installed (scripts/deps.sh installs them)";
    TempDir dir;
    // The JSON keys are in the order mail, nick, name, so miller's CSV columns come out in that
    // order. Miller also has to quote "Alpha, A" and the field with embedded quotes.
    WriteFile(dir / "in.json",
              "[{\"mail\":\"a@example.jp\",\"nick\":\"Aさん\",\"name\":\"Alpha, A\"},"
              "{\"mail\":\"b@example.jp\",\"nick\":\"B \\\"the\\\" second\",\"name\":\"Beta\"}]");
    const ProcessRun made =
        RunProcess({"/usr/bin/mlr", "--ijson", "--ocsv", "cat", (dir / "in.json").string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    WriteFile(dir / "in.csv", made.out);
    fs::create_directories(dir / "data");
    // --columns 3,1,2 maps the CSV's columns name, mail, nick in that order. The printed heading
    // row "name mail nick" checked below confirms the mapping.
    const ProcessRun run = RunVelmTool({"import-csv", "--columns", "3,1,2", "--keep-first",
                                        (dir / "data").string(), (dir / "in.csv").string()});
    // The heading row is kept but its "mail" is no address: it stays unticked.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.out.starts_with("-\tname\tmail\tnick\n")) << run.out;
    EXPECT_TRUE(run.out.ends_with("2 件挿入、(既存 0）しました\n")) << run.out;
    // With no --account and no --mark, X-SERVER is empty and X-MARK-NO is 0. Commas and quotes
    // come back exactly as miller wrote them.
    EXPECT_EQ(CardsByVobject(dir, dir / "data/Mail/Group"),
              "Alpha, A|a@example.jp|Aさん||0\nBeta|b@example.jp|B \"the\" second||0\n");
}

TEST(VelmToolForeignImport, AMailFolderOfPythonAndMmimeImportsByteForByte) {
    if (!fs::exists(kPython) || !fs::exists("/usr/bin/mmime"))
        GTEST_SKIP() << "python3 or mblaze is not installed (scripts/deps.sh installs them)";
    TempDir dir;
    fs::create_directories(dir / "Inbox");
    // The SMTP policy writes CRLF line endings and encodes the non-ASCII From and Subject. This
    // gives py000.eml to py099.eml.
    const ProcessRun made = Python(dir,
                                   "import sys, email.message, email.policy\n"
                                   "for n in range(100):\n"
                                   "    m = email.message.EmailMessage(policy=email.policy.SMTP)\n"
                                   "    m['From'] = '山田 太郎 <taro@example.jp>'\n"
                                   "    m['To'] = 'hanako@example.jp'\n"
                                   "    m['Subject'] = '日本語の件名 %d' % n\n"
                                   "    m.set_content('本文 %d\\n' % n)\n"
                                   "    open('%s/py%03d.eml' % (sys.argv[1], n), 'wb').write(m.as_bytes())\n",
                                   {(dir / "Inbox").string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // Another 100 mails, mm000.eml to mm099.eml, come from mmime. Each starts as LF text with a
    // non-ASCII From and Subject, so the folder mixes the mails of two independent MIME writers.
    for (int n = 0; n < 100; ++n) {
        const std::string text = "From: 鈴木 <suzuki@example.jp>\nTo: b@example.jp\nSubject: 件名 " +
                                 std::to_string(n) + "\n\n本文\n";
        const ProcessRun mime = RunProcess({"/usr/bin/mmime"}, {.input = text});
        ASSERT_EQ(mime.exitCode, 0) << mime.err;
        char name[32];
        std::snprintf(name, sizeof name, "mm%03d.eml", n);
        WriteFile(dir / "Inbox" / name, mime.out);
    }
    fs::create_directories(dir / "data");
    const ProcessRun first =
        RunVelmTool({"import-mail", (dir / "data").string(), (dir / "Inbox").string(), "旧受信"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // 200 is the 100 python mails plus the 100 mmime mails.
    EXPECT_TRUE(first.out.ends_with("200 件インポートしました。\n"));

    // Each copy is its source byte for byte, and python3 reads the same subject from both.
    const ProcessRun compare =
        Python(dir,
               "import sys, os, email, email.policy\n"
               "src, dst = sys.argv[1], sys.argv[2]\n"
               "copies = sorted(os.listdir(dst))\n"
               "bad = 0\n"
               "for name in sorted(os.listdir(src)):\n"
               "    base = name[:-4]\n"
               "    match = [c for c in copies if c.startswith(base) and c.endswith('.eml')]\n"
               "    a = open(os.path.join(src, name), 'rb').read()\n"
               "    b = open(os.path.join(dst, match[0]), 'rb').read() if len(match) == 1 else b''\n"
               "    pa = email.message_from_bytes(a, policy=email.policy.default)\n"
               "    pb = email.message_from_bytes(b, policy=email.policy.default)\n"
               "    if a != b or str(pa['subject']) != str(pb['subject']): bad += 1\n"
               "print(bad)\n",
               {(dir / "Inbox").string(), (dir / "data/Mail/Recv/旧受信").string()});
    ASSERT_EQ(compare.exitCode, 0) << compare.err;
    EXPECT_EQ(compare.out, "0\n");

    const ProcessRun second =
        RunVelmTool({"import-mail", (dir / "data").string(), (dir / "Inbox").string(), "旧受信"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    size_t exists = 0;
    // The next search starts one byte past the last hit, so each "already exists" notice is
    // counted once. There must be 200, one per mail, and nothing imported.
    for (size_t at = second.out.find("は既に存在します。"); at != std::string::npos;
         at = second.out.find("は既に存在します。", at + 1))
        ++exists;
    EXPECT_EQ(exists, 200u);
    EXPECT_EQ(second.out.find("imported"), std::string::npos);

    // N000001.txt is taken in advance. The two drafts therefore get N000000 and N000002: the
    // numbering skips the used name instead of overwriting it.
    WriteFile(dir / "data/Mail/Ysnd/N000001.txt", "Subject: taken\r\n");
    fs::create_directories(dir / "one");
    fs::copy_file(dir / "Inbox/py000.eml", dir / "one/py000.eml");
    fs::copy_file(dir / "Inbox/mm000.eml", dir / "one/mm000.eml");
    const ProcessRun drafts =
        RunVelmTool({"import-mail", (dir / "data").string(), (dir / "one").string(), "--drafts"});
    ASSERT_EQ(drafts.exitCode, 0) << drafts.err;
    // mm000.eml sorts before py000.eml, so it takes N000000. The python mail lands in N000002, and
    // its subject is then checked there.
    EXPECT_EQ(drafts.out, "draft\t" + (dir / "data/Mail/Ysnd/N000000.txt").string() + "\ndraft\t" +
                              (dir / "data/Mail/Ysnd/N000002.txt").string() + "\n2 件インポートしました。\n");
    // The draft is stored in CP932, so it is converted to UTF-8 before its decoded subject is
    // searched for.
    const ProcessRun record = RunProcess(
        {"/usr/bin/iconv", "-f", "CP932", "-t", "UTF-8", (dir / "data/Mail/Ysnd/N000002.txt").string()});
    EXPECT_NE(record.out.find("Subject: 日本語の件名"), std::string::npos) << record.out;
}

} // namespace

// An import-mail killed while it copies leaves no mail cut short under a mail's name, and a rerun
// imports each mail once: one it finished counts as there, none it cut does.
TEST(VelmToolForeignImport, KilledImportMailLeavesNoCutMailAndARerunCompletes) {
    TempDir dir;
    const std::vector<std::string> mails = testsupport::NumberedMails();
    testsupport::WriteNumberedMails(dir / "store", mails,
                                    [](const std::string& n) { return "m" + n + ".eml"; });
    fs::create_directories(dir / "data");
    // The last argument of import-mail names the folder under data/Mail/Recv that receives the
    // copies.
    const fs::path folder = dir / "data/Mail/Recv/Imported";
    const std::vector<std::string> args = {"import-mail", (dir / "data").string(), (dir / "store").string(),
                                           "Imported"};
    // Each round kills a fresh run later than the one before: after kKillMails×1/4, ×2/4 and then
    // ×3/4 copies (integer division). Each run starts over a folder holding whole mails from
    // earlier rounds, and no cut mail may be left.
    for (std::size_t round = 1; round <= 3; ++round) {
        testsupport::KillOnceCopied(args, folder, testsupport::kKillMails * round / 4);
        testsupport::ExpectOnlyWholeMails(folder, mails, "after a kill");
    }
    const ProcessRun rerun = RunVelmTool(args);
    ASSERT_EQ(rerun.exitCode, 0) << rerun.err;
    testsupport::ExpectOnlyWholeMails(folder, mails, "after the rerun");
    // The count equal to the number of sources shows that no mail was copied twice across the
    // killed runs and the rerun.
    EXPECT_EQ(testsupport::MailFilesIn(folder).size(), mails.size()) << "each mail imported once";
}

// A copy an older run left cut short (empty, or its first bytes only) is not taken for an imported
// mail: the mail is imported whole.
TEST(VelmToolForeignImport, ImportMailFinishesACutCopyAnOlderRunLeft) {
    TempDir dir;
    const std::vector<std::string> mails = testsupport::NumberedMails();
    testsupport::WriteNumberedMails(dir / "store", mails,
                                    [](const std::string& n) { return "m" + n + ".eml"; });
    const fs::path folder = dir / "data/Mail/Recv/Imported";
    // Two copies are planted before any import: an empty one, and one holding only the first 32768
    // bytes of mails[1]. The run must not report them as existing, and afterwards only whole mails
    // may remain.
    WriteFile(folder / "m000000_00000000.eml", "");
    WriteFile(folder / "m000101_00000000.eml", mails[1].substr(0, 32768));
    const ProcessRun run =
        RunVelmTool({"import-mail", (dir / "data").string(), (dir / "store").string(), "Imported"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.find("exists"), std::string::npos) << run.out;
    testsupport::ExpectOnlyWholeMails(folder, mails, "after the run");
    EXPECT_EQ(testsupport::MailFilesIn(folder).size(), mails.size());
}
