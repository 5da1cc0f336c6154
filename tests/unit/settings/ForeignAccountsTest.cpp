// The other mail program's accounts and signatures: registry exports in both encodings, account
// files in UTF-16, the mapping of their values, and the import into the account table with its
// questions, refusals and roll-back.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/AccountRecords.h"
#include "platform/Codepage.h"
#include "settings/ForeignAccounts.h"
#include "settings/ForeignSignatures.h"
#include "settings/OeAccountFile.h"
#include "settings/RegistryExport.h"
#include "store/AccountTableEdit.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using settings::ForeignAccount;
using settings::ImportAnswer;
using settings::RegistryExport;
using testsupport::TempDir;
using testsupport::WriteFile;

// Prefixes the UTF-16LE byte-order mark FF FE to the text converted from UTF-8, as a version 5
// export starts.
std::string Utf16Le(const std::string& utf8) {
    return "\xFF\xFE" + platform::FromUtf8(utf8, "UTF-16LE");
}

// "hex(2):" bytes of a text in the export's encoding, NUL-terminated.
std::string HexList(const std::string& bytes) {
    std::string out;
    char hex[4];
    // The appended NUL makes the list end in "00" as the value's terminator, each byte becoming
    // two lowercase hex digits and a comma; pop_back then drops the last comma, so "A" gives
    // "41,00".
    for (unsigned char c : bytes + std::string(1, '\0')) {
        std::snprintf(hex, sizeof hex, "%02x,", c);
        out += hex;
    }
    out.pop_back();
    return out;
}

TEST(RegistryExport, ReadsBothEncodingsAndEveryValueKind) {
    const std::string key = "[HKEY_CURRENT_USER\\Software\\Test]\r\n";
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::string body = "\"Name\"=\"山田 \\\"q\\\" C:\\\\dir\"\r\n\"Port\"=dword:000003e3\r\n";
    const Case cases[] = {
        {"regedit4_cp932", platform::Utf8ToCp932("REGEDIT4\r\n\r\n" + key + body + "\"Path\"=hex(2):" +
                                                 HexList(platform::Utf8ToCp932("%日本%")) + "\r\n")},
        {"version5_utf16",
         Utf16Le("Windows Registry Editor Version 5.00\r\n\r\n" + key + body + "\"Path\"=hex(2):" +
                 HexList(platform::FromUtf8("%日本%", "UTF-16LE")).insert(12, "\\\r\n  ") + "\r\n")},
    };
    for (const Case& c : cases) {
        const std::optional<RegistryExport> exported = RegistryExport::Parse(c.bytes);
        ASSERT_TRUE(exported) << c.name;
        // Key and value names are found regardless of letter case, and keys are looked up without
        // the HKEY_CURRENT_USER root.
        EXPECT_EQ(exported->Text("software\\TEST", "name"), "山田 \"q\" C:\\dir") << c.name;
        EXPECT_EQ(exported->Number("Software\\Test", "Port"), 995u) << c.name;
        // The hex(2) bytes are decoded in the export's own encoding, the terminator dropped and
        // the %...% text left unexpanded.
        EXPECT_EQ(exported->Text("Software\\Test", "Path"), "%日本%") << c.name;
        // Asking for a number from a string value gives nothing.
        EXPECT_FALSE(exported->Number("Software\\Test", "Name")) << c.name;
    }
}

TEST(RegistryExport, KeysInOrderDeletionsAndRefusals) {
    // "gone"=- deletes a value set earlier, [-...] deletes a key so the value under it is ignored,
    // "A\\z" repeats "A\\Z" in another case, and both dwords are invalid: "zz" is not hex and
    // "123456789" has nine digits.
    const std::optional<RegistryExport> exported = RegistryExport::Parse(
        "REGEDIT4\n[HKEY_CURRENT_USER\\A\\Z]\n\"v\"=\"1\"\n\"gone\"=\"x\"\n\"gone\"=-\n"
        "[HKEY_CURRENT_USER\\A\\B\\deep]\n[-HKEY_CURRENT_USER\\A\\C]\n\"ignored\"=\"x\"\n"
        "[HKEY_CURRENT_USER\\A\\z]\n\"w\"=dword:zz\n\"w2\"=dword:123456789\n");
    ASSERT_TRUE(exported);
    // Only direct children of A are listed, in first-seen order: B appears though only B\deep was
    // written, while the deleted C and the second spelling z do not.
    EXPECT_EQ(exported->SubKeys("a"), (std::vector<std::string>{"Z", "B"}));
    EXPECT_EQ(exported->Text("A\\Z", "v"), "1");
    EXPECT_FALSE(exported->Find("A\\Z", "gone"));
    EXPECT_FALSE(exported->HasKey("A\\C"));
    // Invalid dwords leave no value behind.
    EXPECT_FALSE(exported->Find("A\\Z", "w"));
    EXPECT_FALSE(exported->Find("A\\Z", "w2"));
    // An export without the header line is refused, as is empty input.
    EXPECT_FALSE(RegistryExport::Parse("[HKEY_CURRENT_USER\\A]\n\"v\"=\"1\"\n"));
    EXPECT_FALSE(RegistryExport::Parse(""));
}

TEST(RegistryExport, ManyAccountKeysAreListedOnceInTheirOrder) {
    // Every key is listed once, a second spelling of a key's name in other letter case included.
    constexpr int kKeys = 20000;
    std::string reg = "REGEDIT4\r\n";
    for (int n = 0; n < kKeys; ++n) {
        const std::string key = "Acct" + std::to_string(n);
        reg += "[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Account Manager\\Accounts\\" + key +
               "]\r\n\"Account Name\"=\"" + key + "\"\r\n\"Connection Type\"=dword:00000003\r\n";
    }
    // This subkey names account 7 in upper case; it must neither add a twenty-thousand-and-first
    // account nor reorder the list.
    reg += "[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Account Manager\\Accounts\\ACCT7\\sub]\r\n";
    const std::optional<RegistryExport> exported = RegistryExport::Parse(reg);
    ASSERT_TRUE(exported);
    const std::vector<ForeignAccount> found = settings::ListRegistryAccounts(*exported);
    ASSERT_EQ(found.size(), static_cast<std::size_t>(kKeys));
    // Every 997th entry is sampled to check that accounts keep the order of their keys.
    for (int n = 0; n < kKeys; n += 997)
        EXPECT_EQ(found[static_cast<std::size_t>(n)].name, "Acct" + std::to_string(n));
}

// Wraps element lines in the XML declaration and a MessageAccount root, as an account file has.
std::string OeAccountXml(const std::string& elements) {
    return "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<MessageAccount>\r\n" + elements +
           "</MessageAccount>\r\n";
}

TEST(OeAccountFile, ElementsMapOntoTheRecord) {
    // The name uses &amp; and a hex character reference, a commented-out element must be ignored,
    // and the SMTP user name comes from a CDATA section. The ports are 3e3 = 995 and 24b = 587,
    // and Expire_Day 0a is 10.
    const std::string xml =
        OeAccountXml("\t<Account_Name type=\"SZ\">仕事 &amp; 私用 &#x263A;</Account_Name>\r\n"
                     "\t<!-- <Account_Name>comment</Account_Name> -->\r\n"
                     "\t<POP3_Server type=\"SZ\">pop.example.jp</POP3_Server>\r\n"
                     "\t<POP3_User_Name type=\"SZ\">taro</POP3_User_Name>\r\n"
                     "\t<POP3_Port type=\"DWORD\">000003e3</POP3_Port>\r\n"
                     "\t<POP3_Skip_Account type=\"DWORD\">00000000</POP3_Skip_Account>\r\n"
                     "\t<SMTP_Display_Name type=\"SZ\">山田 太郎</SMTP_Display_Name>\r\n"
                     "\t<SMTP_Server type=\"SZ\">smtp.example.jp</SMTP_Server>\r\n"
                     "\t<SMTP_Email_Address type=\"SZ\">taro@example.jp</SMTP_Email_Address>\r\n"
                     "\t<SMTP_Port type=\"DWORD\">0000024b</SMTP_Port>\r\n"
                     "\t<SMTP_Use_Sicily type=\"DWORD\">00000002</SMTP_Use_Sicily>\r\n"
                     "\t<SMTP_User_Name type=\"SZ\"><![CDATA[a<b]]></SMTP_User_Name>\r\n"
                     "\t<Leave_Mail_On_Server type=\"DWORD\">00000000</Leave_Mail_On_Server>\r\n"
                     "\t<Remove_When_Expired type=\"DWORD\">00000001</Remove_When_Expired>\r\n"
                     "\t<Expire_Day type=\"DWORD\">0000000a</Expire_Day>\r\n"
                     "\t<SMTP_Timeout type=\"DWORD\">0000003c</SMTP_Timeout>\r\n");
    common::CMailAccount account;
    settings::ApplyOeAccountElements(settings::ReadOeAccountElements(Utf16Le(xml)), account);
    EXPECT_EQ(account.popServer, "pop.example.jp");
    EXPECT_EQ(account.popAccount, "taro");
    EXPECT_EQ(account.popPort, 995);
    EXPECT_EQ(account.senderName, "山田 太郎");
    EXPECT_EQ(account.smtpServer, "smtp.example.jp");
    // The authentication server and port are copied from the SMTP values, since SMTP_Use_Sicily 2
    // selects authentication with the receive server.
    EXPECT_EQ(account.authServer, "smtp.example.jp");
    EXPECT_EQ(account.senderAddress, "taro@example.jp");
    EXPECT_EQ(account.smtpPort, 587);
    EXPECT_EQ(account.authPort, 587);
    EXPECT_EQ(account.authAccount, "a<b");
    EXPECT_EQ(account.serverDeleteDays, 10);
    // The four options come from the skip, Sicily, leave-on-server and remove-when-expired DWORDs
    // taken together.
    EXPECT_EQ(account.options, common::kAccountReceives | common::kAccountAuthBeforeSend |
                                   common::kAccountDeleteReceived | common::kAccountKeepDays);
    EXPECT_EQ(account.authKind, store::kAuthWithReceiveServer);

    TempDir dir;
    WriteFile(dir / "a.oeaccount", Utf16Le(xml));
    EXPECT_EQ(settings::ReadOeAccountName(dir / "a.oeaccount"), "仕事 & 私用 ☺");
    // Big-endian without a mark reads too; a missing file has no name and only the port defaults.
    WriteFile(dir / "b.oeaccount",
              platform::FromUtf8(OeAccountXml("<Account_Name>西</Account_Name>"), "UTF-16BE"));
    EXPECT_EQ(settings::ReadOeAccountName(dir / "b.oeaccount"), "西");
    EXPECT_EQ(settings::ReadOeAccountName(dir / "missing.oeaccount"), "");
    common::CMailAccount bare;
    // The missing file gives false, and the record keeps its default ports 110 and 25.
    EXPECT_FALSE(settings::ReadOeAccountFile(dir / "missing.oeaccount", bare));
    EXPECT_EQ(bare.popPort, 110);
    EXPECT_EQ(bare.smtpPort, 25);
}

// Each source numbers the SMTP authentication kinds its own way.
TEST(ForeignAccounts, EachSourceKeepsItsOwnAuthenticationTable) {
    struct Case {
        const char* name;
        bool registry;
        uint32_t value;
        uint32_t authKind;
        bool authOn;
    };
    // The same raw value means different things by source: 1 is SMTP login in a file but only
    // turns authentication on in the registry, where SMTP login is 3.
    const Case cases[] = {
        {"file_0", false, 0, 0, false},
        {"file_1_smtp", false, 1, store::kAuthSmtpLogin, true},
        {"file_2_receive", false, 2, store::kAuthWithReceiveServer, true},
        {"reg_0", true, 0, 0, false},
        {"reg_2_receive", true, 2, store::kAuthWithReceiveServer, true},
        {"reg_3_smtp", true, 3, store::kAuthSmtpLogin, true},
        {"reg_1_on_only", true, 1, 0, true},
    };
    TempDir dir;
    for (const Case& c : cases) {
        std::vector<ForeignAccount> found;
        char value[16];
        // The value is written as eight hex digits, which both the dword: form and the element
        // text accept.
        std::snprintf(value, sizeof value, "%08x", c.value);
        if (c.registry) {
            const auto exported = RegistryExport::Parse(
                std::string(
                    "REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Account Manager\\"
                    "Accounts\\00000001]\r\n\"Account Name\"=\"a\"\r\n\"Connection Type\"=dword:00000003\r\n"
                    "\"SMTP Use Sicily\"=dword:") +
                value + "\r\n");
            found = settings::ListRegistryAccounts(*exported);
        } else {
            // Each case writes its own file, named after the case, and lists only that file.
            WriteFile(dir / (std::string(c.name) + ".oeaccount"),
                      Utf16Le(OeAccountXml(std::string("<Account_Name>a</Account_Name><SMTP_Use_Sicily>") +
                                           value + "</SMTP_Use_Sicily>")));
            found = settings::ListOeAccountFiles({dir / (std::string(c.name) + ".oeaccount")});
        }
        ASSERT_EQ(found.size(), 1u) << c.name;
        EXPECT_EQ(found[0].record.authKind, c.authKind) << c.name;
        EXPECT_EQ((found[0].record.options & common::kAccountAuthBeforeSend) != 0, c.authOn) << c.name;
    }
}

TEST(ForeignAccounts, RegistryListsMailAccountsAndItsDefault) {
    // The news key has Connection Type 0 and is left out, so two accounts remain. "Default Mail
    // Account" names key 00000002, so home is the default.
    const auto exported = RegistryExport::Parse(
        "REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Account Manager]\r\n"
        "\"Default Mail Account\"=\"00000002\"\r\n"
        "[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Account Manager\\Accounts\\00000001]\r\n"
        "\"Account Name\"=\"news\"\r\n\"Connection Type\"=dword:00000000\r\n"
        "[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Account Manager\\Accounts\\00000002]\r\n"
        "\"Account Name\"=\"home\"\r\n\"Connection Type\"=dword:00000003\r\n\"POP3 Server\"=\"pop.home\"\r\n"
        "\"POP3 Port\"=dword:0000006e\r\n\"POP3 Skip Account\"=dword:00000000\r\n"
        "\"Leave Mail On Server\"=dword:00000001\r\n\"Remove When Deleted\"=dword:00000001\r\n"
        "\"SMTP Server\"=\"smtp.home\"\r\n\"SMTP Port\"=dword:000001d1\r\n"
        "\"SMTP Email Address\"=\"me@home\"\r\n\"Expire Days\"=dword:00000005\r\n"
        "[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Account Manager\\Accounts\\00000003]\r\n"
        "\"Account Name\"=\"work\"\r\n\"Connection Type\"=dword:00000003\r\n");
    const std::vector<ForeignAccount> found = settings::ListRegistryAccounts(*exported);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].name, "home");
    EXPECT_TRUE(found[0].isDefault);
    EXPECT_FALSE(found[1].isDefault);
    const common::CMailAccount& home = found[0].record;
    EXPECT_EQ(home.popServer, "pop.home");
    // POP3 Port 6e is 110 and SMTP Port 1d1 is 465; the authentication port and server follow the
    // SMTP ones.
    EXPECT_EQ(home.popPort, 110);
    EXPECT_EQ(home.smtpPort, 465);
    EXPECT_EQ(home.authPort, 465);
    EXPECT_EQ(home.authServer, "smtp.home");
    EXPECT_EQ(home.serverDeleteDays, 5);
    // With leave-on-server 1 and remove-when-deleted 1, the options are receiving plus deleting
    // along with the trash, and no delete-received flag.
    EXPECT_EQ(home.options, common::kAccountReceives | common::kAccountDeleteWithTrash);
    // A listed account without values keeps the reset ones.
    EXPECT_EQ(found[1].record.smtpPort, 25);
    EXPECT_EQ(found[1].record.serverDeleteDays, 1);
}

// Builds a foreign account whose record name matches its display name, with a POP server and port
// 995 and every other field left at its default.
ForeignAccount Foreign(const std::string& name, const std::string& server = "pop.new") {
    ForeignAccount account;
    account.name = name;
    account.record.identName = name;
    account.record.popServer = server;
    account.record.popPort = 995;
    return account;
}

// The account table persists across Import calls within one test, so a second run sees everything
// the first one wrote.
class AccountImportTest : public ::testing::Test {
protected:
    // Names slots 0 to count-1 so that they count as in use.
    void Fill(int count) {
        for (int slot = 0; slot < count; ++slot)
            accounts[static_cast<size_t>(slot)].identName = "acct" + std::to_string(slot);
    }
    settings::AccountImportResult Import(const std::vector<ForeignAccount>& chosen) {
        // Each question is recorded and answered with the next scripted answer, taken from the
        // front, so answers must list them in the order questions are asked.
        const settings::AccountImportPrompts prompts{[this](const std::string& q) {
                                                         questions.push_back(q);
                                                         const ImportAnswer a = answers.front();
                                                         answers.erase(answers.begin());
                                                         return a;
                                                     },
                                                     [this](const std::string& m) { messages.push_back(m); }};
        return settings::ImportForeignAccounts(accounts, m_dir.path(), chosen, prompts);
    }
    TempDir m_dir;
    common::AccountTable accounts;
    std::vector<ImportAnswer> answers;
    std::vector<std::string> questions;
    std::vector<std::string> messages;
};

TEST_F(AccountImportTest, AFullTableStopsTheRunAndGivesBackTheSlotItFilled) {
    Fill(49);
    // "a" fills slot 49 and "b" then finds no room: the run stops with the table-full message,
    // slot 49 is emptied again and nothing is reported as written.
    const settings::AccountImportResult result = Import({Foreign("a"), Foreign("b")});
    EXPECT_FALSE(result.completed);
    EXPECT_TRUE(result.written.empty());
    EXPECT_EQ(messages, std::vector<std::string>{settings::kAccountTableFullText});
    EXPECT_FALSE(accounts[49].IsInUse());
    EXPECT_EQ(accounts[48].identName, "acct48");
}

TEST_F(AccountImportTest, NoSkipsYesOverwritesCancelGivesBackOnlyThisRunsSlots) {
    Fill(2);
    accounts[1].popPassword = "kept";
    accounts[3].identName = "later"; // a slot past a gap, not this run's
    // ACCT0 clashes with acct0 regardless of case and gets No, so slot 0 is left. acct1 gets Yes
    // and is overwritten, and "new" takes slot 2, the first free one.
    answers = {ImportAnswer::No, ImportAnswer::Yes};
    settings::AccountImportResult result =
        Import({Foreign("ACCT0"), Foreign("acct1", "pop.over"), Foreign("new")});
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.written, (std::vector<int>{1, 2}));
    // Each question is the fixed "same name exists, overwrite?" text followed by the incoming name
    // as spelled in the import.
    EXPECT_EQ(questions, (std::vector<std::string>{"同じ名前が存在します、\n上書きしますか？\nACCT0",
                                                   "同じ名前が存在します、\n上書きしますか？\nacct1"}));
    EXPECT_EQ(accounts[0].popServer, "");
    EXPECT_EQ(accounts[1].popServer, "pop.over");
    EXPECT_EQ(accounts[1].popPassword, "kept") << "passwords are not imported";
    EXPECT_EQ(accounts[2].identName, "new");

    answers = {ImportAnswer::Yes, ImportAnswer::Cancel};
    // Slots 0 to 3 are in use, so "fresh" goes to slot 4. acct0 is overwritten on Yes, and "later"
    // is answered with Cancel, which ends the run. Only slot 4 is given back; the overwrite of
    // slot 0 stays, yet written lists only 0.
    result = Import({Foreign("fresh"), Foreign("acct0", "pop.yes"), Foreign("later")});
    EXPECT_FALSE(result.completed);
    EXPECT_EQ(result.written, std::vector<int>{0});
    EXPECT_FALSE(accounts[4].IsInUse()) << "the slot this run filled is empty again";
    EXPECT_EQ(accounts[0].popServer, "pop.yes") << "an account overwritten after a Yes keeps its values";
    EXPECT_EQ(accounts[3].identName, "later");
    EXPECT_EQ(accounts[2].identName, "new");
}

TEST_F(AccountImportTest, FieldsPastTheLimitAreCutAndTheImportSaysSo) {
    std::string longName;
    // 名 is three bytes in UTF-8, so the name exceeds 100000 bytes and a 255-byte cut falls exactly
    // at the end of the 85th character.
    while (longName.size() < 100000)
        longName += "名";
    const auto exported = RegistryExport::Parse(
        "REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Account Manager\\Accounts\\1]\r\n"
        "\"Account Name\"=\"" +
        longName +
        "\"\r\n\"Connection Type\"=dword:00000003\r\n"
        "\"SMTP Server\"=\"" +
        std::string(100000, 's') + "\"\r\n\"POP3 Server\"=\"pop.home\"\r\n");
    ASSERT_TRUE(exported);
    const std::vector<ForeignAccount> found = settings::ListRegistryAccounts(*exported);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].cutFields, 3) << "the name, the send server and the login server it gives";
    EXPECT_EQ(found[0].name, longName.substr(0, 255)) << "cut at a character's end";
    EXPECT_EQ(found[0].record.identName, found[0].name);
    EXPECT_EQ(found[0].record.smtpServer.size(), settings::kMaxImportedAccountFieldBytes);
    EXPECT_EQ(found[0].record.popServer, "pop.home");

    const settings::AccountImportResult result = Import(found);
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.cutFields, 3);
    // The import reports how many fields were cut, here 3.
    EXPECT_EQ(messages, std::vector<std::string>{"3 個の項目が長すぎるため切りました"});
    EXPECT_LE(accounts[0].identName.size(), settings::kMaxImportedAccountFieldBytes);
}

TEST_F(AccountImportTest, NamesBecomeSafeFolderNamesDotsAndClashesRefused) {
    // The clash is checked on folder names, so the incoming "aFb" is refused outright instead of
    // asked about.
    accounts[0].identName = "a/b"; // written by hand: its folder is "aFb"
    const settings::AccountImportResult result =
        Import({Foreign(".."), Foreign("..\\x"), Foreign("aFb"), Foreign("c/d"), Foreign("...")});
    EXPECT_TRUE(result.completed);
    ASSERT_EQ(result.written.size(), 2u);
    EXPECT_EQ(accounts[1].identName, "..Ax");
    EXPECT_EQ(accounts[2].identName, "cFd");
    EXPECT_FALSE(accounts[3].IsInUse());
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "識別名(..)はフォルダ名に使えません");
    EXPECT_NE(messages[1].find("aFb"), std::string::npos);
    EXPECT_EQ(messages[2], "識別名(...)はフォルダ名に使えません");
}

TEST(ForeignSignatures, ListsChecksAndImports) {
    TempDir dir;
    WriteFile(dir / "source/Signatures/sig.txt", platform::Utf8ToCp932("ファイルの署名\r\n"));
    WriteFile(dir / "secret.txt", "outside");
    // secret.txt lies outside the chosen source folder; link.txt inside it points there.
    fs::create_symlink(dir / "secret.txt", dir / "source/link.txt");
    const std::string key =
        "[HKEY_CURRENT_USER\\Identities\\{ID}\\Software\\Microsoft\\Outlook Express\\5.0\\signatures";
    // The identity comes from "Default User ID", and the default signature is entry 00000001.
    // Entry 4 has no name, so listing stops there and entry 5 is never reached.
    const std::string reg =
        "Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\Identities]\r\n\"Default User "
        "ID\"=\"{ID}\"\r\n" +
        key + "]\r\n\"Default Signature\"=\"00000001\"\r\n" + key +
        "\\00000000]\r\n\"name\"=\"短い\"\r\n\"text\"=\"よろしく\\r\\n\"\r\n\"type\"=dword:00000001\r\n" +
        key +
        "\\00000001]\r\n\"name\"=\"file\"\r\n\"type\"=dword:00000002\r\n"
        "\"file\"=\"C:\\\\Documents and Settings\\\\me\\\\Signatures\\\\sig.txt\"\r\n" +
        key +
        "\\00000002]\r\n\"name\"=\"escape\"\r\n\"type\"=dword:00000002\r\n\"file\"=\"..\\\\secret.txt\"\r\n" +
        key + "\\00000003]\r\n\"name\"=\"link\"\r\n\"type\"=dword:00000002\r\n\"file\"=\"link.txt\"\r\n" +
        key + "\\00000004]\r\n\"text\"=\"no name: the list ends\"\r\n" + key +
        "\\00000005]\r\n\"name\"=\"unseen\"\r\n";
    const auto exported = RegistryExport::Parse(Utf16Le(reg));
    ASSERT_TRUE(exported);
    std::vector<settings::ForeignSignature> rows =
        settings::ListRegistrySignatures(*exported, dir / "source");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].text, "よろしく\\r\\n") << "a .reg string keeps its backslashes but for \\\\ and \\\"";
    EXPECT_TRUE(rows[1].isDefault);
    // The absolute Windows path is found under the chosen folder at Signatures/sig.txt and read as
    // CP932.
    EXPECT_EQ(rows[1].text, "ファイルの署名\r\n");
    EXPECT_EQ(rows[2].text, "") << "a file outside the chosen folder is not read";
    EXPECT_EQ(rows[3].text, "") << "nor one a link inside it points out to";
    // The first three rows hold slots 0 to 2, while row 3 starts with none (-1).
    EXPECT_EQ(rows[2].slot, 2);
    EXPECT_EQ(rows[3].slot, -1);

    EXPECT_EQ(settings::CheckSignatureImport(rows), settings::SignatureImportCheck::Ok);
    // Checking row 3 while every slot is held gives it slot 0, which makes too many checked rows.
    settings::CheckSignatureRow(rows, 3);
    EXPECT_EQ(rows[3].slot, 0) << "all slots held: the first";
    EXPECT_EQ(settings::CheckSignatureImport(rows), settings::SignatureImportCheck::TooMany);
    rows[1].checked = false;
    // With row 1 unchecked, rows 0 and 3 both hold slot 0, so the check reports an overlap.
    EXPECT_EQ(settings::CheckSignatureImport(rows), settings::SignatureImportCheck::SlotsOverlap);
    EXPECT_STREQ(settings::SignatureImportMessage(settings::SignatureImportCheck::SlotsOverlap),
                 "署名の挿入場所に重なりがあります。");
    rows[3].checked = false;
    rows[2].slot = -1;
    // Row 0 holds slot 0, so rechecking row 2 gives it slot 1.
    settings::CheckSignatureRow(rows, 2);
    EXPECT_EQ(rows[2].slot, 1) << "the first slot no checked row holds";

    common::CSignatureSet set;
    set.texts[1] = "replaced";
    set.texts[2] = "kept";
    // Rows 0 and 2 write slots 0 and 1; the empty text from the refused file still replaces
    // "replaced", while slot 2, which no checked row targets, keeps its text.
    settings::ApplySignatureImport(rows, set);
    EXPECT_EQ(set.names[0], "短い");
    EXPECT_EQ(set.texts[0], "よろしく\\r\\n");
    EXPECT_EQ(set.names[1], "escape");
    EXPECT_EQ(set.texts[1], "");
    EXPECT_EQ(set.texts[2], "kept");
    for (auto& row : rows)
        row.checked = false;
    EXPECT_EQ(settings::CheckSignatureImport(rows), settings::SignatureImportCheck::NothingChecked);
}

} // namespace
