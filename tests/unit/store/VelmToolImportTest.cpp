// velm-tool import-accounts and import-mail on files made here: account files and registry
// exports written through iconv as the old machine's programs write them, and a ".dbx" store from
// the test writer, imported as a user would run the commands.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/DbxWriter.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ProcessRun;
using testsupport::ReadFile;
using testsupport::RunProcess;
using testsupport::TempDir;
using testsupport::WriteFile;

// `args` is taken by value, so the tool path is put in front of a copy and the caller's vector is
// left unchanged.
ProcessRun Tool(std::vector<std::string> args) {
    args.insert(args.begin(), VELM_TOOL);
    return RunProcess(args);
}

// `utf8` converted by iconv into `charset`, with the byte-order mark the programs write for UTF-16.
void WriteConverted(const fs::path& file, const std::string& utf8, const char* charset) {
    // The UTF-8 text goes through a temporary file because iconv reads its input from a path and
    // writes the converted bytes to standard output.
    TempDir dir;
    WriteFile(dir / "in", utf8);
    const ProcessRun run =
        RunProcess({"/usr/bin/iconv", "-f", "UTF-8", "-t", charset, (dir / "in").string()});
    // ASSERT only returns from this helper, so the calling test carries on after a failed
    // conversion, and its later checks then fail.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // A byte-order mark is prepended only for UTF-16LE; for any other charset, such as CP932, the
    // converted bytes are written as they are.
    WriteFile(file, (std::string(charset) == "UTF-16LE" ? "\xFF\xFE" : "") + run.out);
}

// Builds the XML of one account file; the port and the SMTP_Use_Sicily value are DWORDs given as
// eight hex digits, and the declared UTF-16 encoding only holds once WriteConverted has converted
// the text.
std::string OeAccount(const std::string& name, const std::string& port, const std::string& sicily) {
    return "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<MessageAccount>\r\n"
           "\t<Account_Name type=\"SZ\">" +
           name +
           "</Account_Name>\r\n"
           "\t<POP3_Server type=\"SZ\">pop.example.jp</POP3_Server>\r\n"
           "\t<POP3_Port type=\"DWORD\">" +
           port +
           "</POP3_Port>\r\n"
           "\t<SMTP_Server type=\"SZ\">smtp.example.jp</SMTP_Server>\r\n"
           "\t<SMTP_Use_Sicily type=\"DWORD\">" +
           sicily + "</SMTP_Use_Sicily>\r\n</MessageAccount>\r\n";
}

// Builds a registry export body with one account key and a signatures key that holds a default
// entry and three signatures, two of the text type and one of the file type. "HEX" is a
// placeholder that each caller replaces with the hex bytes of its export version.
std::string RegistryBody() {
    const std::string accounts =
        "[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Account Manager\\Accounts\\";
    const std::string signatures = "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows Mail\\signatures";
    return "\r\n" + accounts +
           "00000001]\r\n\"Account Name\"=\"会社\"\r\n\"Connection Type\"=dword:00000003\r\n"
           "\"POP3 Server\"=\"pop.corp.example\"\r\n\"SMTP Port\"=dword:0000024b\r\n"
           "\"SMTP Use Sicily\"=dword:00000003\r\n\"SMTP Display Name\"=hex(2):" +
           std::string("HEX") + "\r\n\r\n" + signatures + "]\r\n\"Default Signature\"=\"00000000\"\r\n" +
           signatures +
           "\\00000000]\r\n\"name\"=\"一\"\r\n\"type\"=dword:00000001\r\n\"text\"=\"first\"\r\n" +
           signatures +
           "\\00000001]\r\n\"name\"=\"二\"\r\n\"type\"=dword:00000002\r\n\"file\"=\"C:\\\\sig\\\\two."
           "txt\"\r\n" +
           signatures + "\\00000002]\r\n\"name\"=\"三\"\r\n\"type\"=dword:00000001\r\n\"text\"=\"third\"\r\n";
}

TEST(VelmToolImport, AccountsFromAccountFilesAndRegistryExports) {
    TempDir dir;
    // The POP3 port 000003e3 is hex 995 and 0000006e is hex 110; these are the ports in the two
    // expected "pop=" fields below.
    WriteConverted(dir / "mail/a.oeaccount", OeAccount("山田の個人用", "000003e3", "00000001"), "UTF-16LE");
    WriteConverted(dir / "mail/b.oeaccount", OeAccount("second", "0000006e", "00000002"), "UTF-16LE");
    // "SMTP Display Name" as REG_EXPAND_SZ: the code page's bytes in REGEDIT4, UTF-16LE in version 5.
    std::string body4 = RegistryBody();
    // find("HEX") with a length of 3 replaces exactly the placeholder put in by RegistryBody.
    body4.replace(body4.find("HEX"), 3, "93,fa,96,7b,00");
    WriteConverted(dir / "reg4/old.reg", "REGEDIT4\r\n" + body4, "CP932");
    // The signature file sits at sig/two.txt beside the REGEDIT4 export. The version 5 export has
    // no such file beside it, so its second signature comes out empty.
    WriteFile(dir / "reg4/sig/two.txt", "second signature\r\n");
    std::string body5 = RegistryBody();
    body5.replace(body5.find("HEX"), 3, "e5,65,2c,67,00,00");
    WriteConverted(dir / "reg5/new.reg", "Windows Registry Editor Version 5.00\r\n" + body5, "UTF-16LE");

    // Three separate data folders keep the runs apart: data1 for a run without --write, data2 for
    // the written imports, and data3 for the argument checks.
    for (const char* data : {"data1", "data2", "data3"})
        fs::create_directories(dir / data);
    // Without --write the accounts found are only printed, one tab-separated row per account,
    // numbered from 0.
    const ProcessRun files = Tool({"import-accounts", (dir / "data1").string(), (dir / "mail").string()});
    ASSERT_EQ(files.exitCode, 0) << files.err;
    EXPECT_EQ(files.out, "account\t0\t山田の個人用\tpop=pop.example.jp:995\tuser=\tsmtp=smtp.example.jp:25\t"
                         "auth=1:smtp.example.jp:25:\tfrom= <>\treply=\tflags=0x10\tdays=1\n"
                         "account\t1\tsecond\tpop=pop.example.jp:110\tuser=\tsmtp=smtp.example.jp:25\t"
                         "auth=2:smtp.example.jp:25:\tfrom= <>\treply=\tflags=0x10\tdays=1\n");

    for (const char* reg : {"reg4/old.reg", "reg5/new.reg"}) {
        // Both exports go into data2 with --write. The first writes the account 会社; the second
        // finds it already there and skips it.
        const ProcessRun run =
            Tool({"import-accounts", "--write", (dir / "data2").string(), (dir / reg).string()});
        ASSERT_EQ(run.exitCode, 0) << reg << run.err;
        if (std::string(reg) == "reg4/old.reg") {
            EXPECT_EQ(run.out, "account\t0\t会社\tpop=pop.corp.example:110\tuser=\tsmtp=:587\tauth=1::587:\t"
                               "from=日本 <>\treply=\tflags=0x10\tdays=1\n"
                               "signature\t0\t一\tfirst\n"
                               "signature\t1\t二\tsecond signature\\r\\n\n"
                               "signature\t2\t三\tthird\n");
        } else {
            // The account is there now: skipped as the answer No does; the signature file is
            // looked for inside the export's own folder only.
            EXPECT_EQ(run.out, "signature\t0\t一\tfirst\nsignature\t1\t二\t\nsignature\t2\t三\tthird\n");
            EXPECT_NE(run.err.find("会社: skipped"), std::string::npos) << run.err;
        }
    }
    // Three signatures were written, so the one at index 2 lands in sign2.txt.
    EXPECT_NE(ReadFile(dir / "data2/Mail/sign2.txt").find("third"), std::string::npos);
    // data2 already holds 会社 as account 0, so the first account from the account files is numbered
    // 1 here.
    const ProcessRun again = Tool({"import-accounts", (dir / "data2").string(), (dir / "mail").string()});
    EXPECT_NE(again.out.find("account\t1\t山田の個人用"), std::string::npos) << again.out << again.err;

    EXPECT_EQ(
        Tool({"import-accounts", (dir / "data3").string(), (dir / "mail/a.oeaccount").string()}).exitCode, 0);
    WriteFile(dir / "bad.reg", "not an export");
    // A source that is not an export fails with exit code 1; a missing source argument or a
    // missing data folder is a usage error, with exit code 2.
    EXPECT_EQ(Tool({"import-accounts", (dir / "data3").string(), (dir / "bad.reg").string()}).exitCode, 1);
    EXPECT_EQ(Tool({"import-accounts", (dir / "data3").string()}).exitCode, 2);
    EXPECT_EQ(Tool({"import-accounts", (dir / "missing").string(), (dir / "mail").string()}).exitCode, 2);
}

TEST(VelmToolImport, MailOfADbxStoreIntoAFolderAndTheDrafts) {
    TempDir dir;
    // Three messages are built whose text differs only in the number after "m" and "body", so each
    // imported copy can be matched to its source.
    std::vector<testsupport::DbxTestMessage> messages(3);
    for (int n = 0; n < 3; ++n)
        messages[n].text = "From: a@example.jp\r\nTo: b@example.jp\r\nSubject: m" + std::to_string(n) +
                           "\r\n\r\nbody " + std::to_string(n) + "\r\n";
    messages[1].flags = 0x80; // not present: not listed, not imported
    WriteFile(dir / "store/..Inbox.dbx", testsupport::MakeMessageDbx(messages));
    fs::create_directories(dir / "data");

    const ProcessRun first =
        Tool({"import-mail", (dir / "data").string(), (dir / "store/..Inbox.dbx").string(), "旧"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    std::vector<std::string> copies;
    for (const auto& entry : fs::directory_iterator(dir / "data/Mail/Recv/旧"))
        if (entry.path().extension() == ".eml")
            copies.push_back(ReadFile(entry.path()));
    // Sorted because directory_iterator gives no fixed order.
    std::sort(copies.begin(), copies.end());
    EXPECT_EQ(copies, (std::vector<std::string>{messages[0].text, messages[2].text}));
    EXPECT_NE(first.out.find("2 件インポートしました。"), std::string::npos);
    // The taken-out copies stay in the mirror, under a safe name.
    EXPECT_TRUE(fs::is_directory(dir / "data/Mail/Outlook Express/..Inbox"));

    // Importing the same store again brings in nothing new: exit 0, no "imported" text, and two
    // lines of output, one for each message that already exists.
    const ProcessRun second =
        Tool({"import-mail", (dir / "data").string(), (dir / "store/..Inbox.dbx").string(), "旧"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.out.find("imported"), std::string::npos) << second.out;
    EXPECT_EQ(std::count(second.out.begin(), second.out.end(), '\n'), 2) << second.out;
    EXPECT_NE(second.out.find("は既に存在します。"), std::string::npos);

    // A draft already there keeps its row in the drafts' list file.
    WriteFile(dir / "data/Mail/Ysnd/N000005.txt", "Date: 2026/12/16 10:00:00\r\nSubject: earlier\r\n");
    const ProcessRun drafts =
        Tool({"import-mail", (dir / "data").string(), (dir / "store/..Inbox.dbx").string(), "--drafts"});
    ASSERT_EQ(drafts.exitCode, 0) << drafts.err;
    EXPECT_TRUE(fs::exists(dir / "data/Mail/Ysnd/N000000.txt"));
    EXPECT_TRUE(fs::exists(dir / "data/Mail/Ysnd/N000001.txt"));
    EXPECT_NE(ReadFile(dir / "data/Mail/Ysnd/N000001.txt").find("Subject: m2"), std::string::npos);
    const std::string draftList = ReadFile(dir / "data/Mail/Ysnd/list.txt");
    for (const char* subject : {"\tm0\t", "\tm2\t", "\tearlier\t"})
        EXPECT_NE(draftList.find(subject), std::string::npos) << subject << " in " << draftList;

    // ".." as the target folder name is refused with exit 1.
    EXPECT_EQ(
        Tool({"import-mail", (dir / "data").string(), (dir / "store/..Inbox.dbx").string(), ".."}).exitCode,
        1);
    // A file too short to be a store fails with exit 1.
    WriteFile(dir / "bad.dbx", "short");
    EXPECT_EQ(Tool({"import-mail", (dir / "data").string(), (dir / "bad.dbx").string(), "x"}).exitCode, 1);
}

// A message whose record points at no text block cannot be taken out. It is counted in its own
// message, and the run still succeeds as long as at least one message was imported.
TEST(VelmToolImport, DbxMessagesTheIndexLeadsWronglyAreCountedAndNothingImportedFails) {
    TempDir dir;
    fs::create_directories(dir / "data");
    std::vector<testsupport::DbxTestMessage> messages(3);
    messages[0].brokenBlock = 0; // the record points at no text block
    messages[2].brokenBlock = 0;
    WriteFile(dir / "some.dbx", testsupport::MakeMessageDbx(messages));
    const ProcessRun some =
        Tool({"import-mail", (dir / "data").string(), (dir / "some.dbx").string(), "some"});
    EXPECT_EQ(some.exitCode, 0) << some.err;
    EXPECT_NE(some.out.find("1 件インポートしました。"), std::string::npos) << some.out;
    EXPECT_NE(some.out.find("2 件のメッセージは取り出せなかったためインポートしていません。"),
              std::string::npos)
        << some.out;

    // Now all three records are broken. That store and an empty one both import nothing, so each
    // must exit with 1 and make no target folder.
    messages[1].brokenBlock = 0;
    WriteFile(dir / "none.dbx", testsupport::MakeMessageDbx(messages));
    WriteFile(dir / "empty.dbx", testsupport::MakeMessageDbx({}));
    // Each row pairs a store file with the exact standard output expected: the count of messages
    // that could not be taken out, or nothing at all for the empty store.
    const struct {
        const char* file;
        const char* told; // on standard output
    } nothing[] = {{"none.dbx", "3 件のメッセージは取り出せなかったためインポートしていません。\n"},
                   {"empty.dbx", ""}};
    for (const auto& n : nothing) {
        const ProcessRun run =
            Tool({"import-mail", (dir / "data").string(), (dir / n.file).string(), "none"});
        EXPECT_EQ(run.exitCode, 1) << n.file;
        EXPECT_EQ(run.out, n.told) << n.file;
        EXPECT_FALSE(fs::exists(dir / "data/Mail/Recv/none")) << n.file << ": no folder for nothing";
    }
}

} // namespace
