/*
 * Checks the run that copies a data folder onto a take-out folder: HomeFixture builds a home
 * holding passwords, mails with one hidden, a draft and address files, all dated two days back,
 * and Options turns a set of part flags into TakeOutOptions. Each test builds
 * TakeOutMailEnvironment with a target folder and calls Run, sometimes after SetProgress and with
 * a cancel flag, then reads TakeOutResult's status, counts, error text and flags and compares
 * Snapshot maps of the home and the copy. The password rewrites, the manifest format and the
 * naming of the target folder are also called directly.
 */
#include "settings/TakeOutMailEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <memory>

#include "addressbook/AddressBookFolder.h"
#include "addressbook/BroadcastRosterFiles.h"
#include "common/DataFolder.h"
#include "common/SecretBox.h"
#include "platform/DataFolderLock.h"
#include "reading/Favorites.h"
#include "reading/WebHistoryFile.h"
#include "settings/TakeOutCopy.h"
#include "store/ListFilePaths.h"
#include "store/OutsideFolders.h"
#include "store/PaneSettings.h"
#include "store/SearchHistory.h"
#include "support/DataFolderBuilder.h"
#include "support/TempDir.h"

using namespace settings;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;
namespace fs = std::filesystem;

namespace {

// Every file below a folder with its bytes and modification time.
struct FileState {
    // The defaulted comparison covers bytes and time together, so equal snapshots rule out both
    // changed contents and a rewrite that only moved the time.
    std::string bytes;
    fs::file_time_type mtime;
    bool operator==(const FileState&) const = default;
};
// Keys are paths relative to root; folders are not recorded, and the default iterator does not
// descend into folder links.
std::map<std::string, FileState> Snapshot(const fs::path& root) {
    std::map<std::string, FileState> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[entry.path().lexically_relative(root).string()] = {ReadFile(entry.path()),
                                                                     fs::last_write_time(entry.path())};
    return files;
}

// A data folder with one of everything a take-out looks at: passwords in the settings, a folder's
// FTP password, a web-mail password, mails (one hidden), a draft with its item folder, address
// files.
struct HomeFixture {
    // dir is declared first, so every path below is built from an existing temporary folder.
    TempDir dir;
    fs::path data = dir / "home";
    fs::path mail = data / "Mail";
    fs::path inbox = mail / "Recv" / "taro";
    fs::path sub = inbox / "work";

    HomeFixture() {
        testsupport::DataFolderBuilder builder(data);
        common::CMailAccount& account = builder.Account(0, "taro");
        account.popPassword = "pop-secret";
        account.smtpPassword = "smtp-secret";
        builder.WriteSettings();
        store::FolderSettings folder;
        folder.forwarding.ftp.password = "ftp-secret";
        folder.forwarding.ftp.host = "ftp.example.jp";
        builder.WriteFolderSettings(inbox, folder);
        WriteFile(data / "IniFilev.txt", "Version=1\r\n");
        WriteFile(inbox / "a_00000001.eml", "Subject: a\r\n\r\nbody a\r\n");
        WriteFile(inbox / "b_00000002.eml", "Subject: b\r\n\r\nbody b\r\n");
        WriteFile(inbox / "gone_00000003.eml", "Subject: in the trash\r\n\r\n");
        // The .hidden list names gone_00000003.eml, which the tests expect to be neither copied
        // nor counted.
        WriteFile(inbox / ".hidden", "gone_00000003.eml\n");
        WriteFile(inbox / "list.txt", "rows\r\n");
        WriteFile(sub / "c_00000004.eml", "Subject: c\r\n\r\n");
        WriteFile(mail / "Ysnd" / "list.txt", "A000001.txt\r\n");
        WriteFile(mail / "Ysnd" / "A000001.txt", "Subject: draft\r\nTextFile: Ysnd/A000001/Mail.txt\r\n");
        WriteFile(mail / "Ysnd" / "A000001" / "Mail.txt", "draft body\r\n");
        WriteFile(mail / "Group" / "friends.vcf", "BEGIN:VCARD\r\nEND:VCARD\r\n");
        WriteFile(mail / "listm.txt", "list\r\n");
        WriteFile(mail / "sign0.txt", "--\r\n");
        // The web history is sealed with the data folder's key, and the copy's history is later
        // read back under that same key.
        const common::SecretBox box(data);
        common::CUrlHistoryTable table;
        table.urls[0] = "https://webmail.example.jp/";
        table.logins[0] = "taro";
        table.passwords[0] = "web-secret";
        table.names[0] = "Web";
        table.entryCount = 1;
        WriteFile(data / reading::kWebHistoryFileName, reading::FormatWebHistory(table, box));
        // Times in the past, so a copy that took the time of its writing shows.
        for (const auto& entry : fs::recursive_directory_iterator(data))
            fs::last_write_time(entry.path(), fs::file_time_type::clock::now() - std::chrono::hours(48));
    }

    // programFolder names a folder that only some tests create; programFile stays unset, which the
    // first test sees as programSkipped.
    settings::TakeOutOptions Options(int parts) const {
        settings::TakeOutOptions options;
        options.dataFolder = data;
        options.programFolder = dir / "program";
        options.parts = parts;
        return options;
    }
};

constexpr int kAllParts = settings::kTakeOutMail | settings::kTakeOutHelp | settings::kTakeOutAddressList |
                          settings::kTakeOutDrafts | settings::kTakeOutSent | settings::kTakeOutBroadcast;

} // namespace

// The copy holds no password in any form, while the data folder keeps every byte and time; the
// files copied as they are keep their times, the hidden mail stays behind.
TEST(TakeOutMailEnvironmentTest, CopyLeavesPasswordsOutAndHomeUntouched) {
    HomeFixture home;
    const auto before = Snapshot(home.data);
    const fs::path product = home.dir / "stick" / "deep" / kProductFolderName;
    // The target sits two folders deep under folders that do not exist yet, so Run has to create
    // them.
    const settings::TakeOutResult result = TakeOutMailEnvironment(home.Options(kAllParts), product).Run();
    ASSERT_EQ(result.status, settings::TakeOutStatus::Done) << result.error;
    // The home keeps every byte and every time.
    EXPECT_EQ(Snapshot(home.data), before);

    const auto copy = Snapshot(product);
    for (const auto& [path, state] : copy)
        for (const char* word : {"SvrPopPass", "SvrSmtpPass", "FtpPass"})
            EXPECT_EQ(state.bytes.find(word), std::string::npos) << path << " holds " << word;
    // The settings still carry the account and custom.txt keeps its FTP host: only the password
    // lines went.
    EXPECT_NE(copy.at("IniFile.txt").bytes.find("taro"), std::string::npos);
    EXPECT_NE(copy.at("Mail/Recv/taro/custom.txt").bytes.find("FtpHost=ftp.example.jp"), std::string::npos);

    common::CUrlHistoryTable table;
    // The copied history parses and keeps its address and login, with the password blank.
    reading::ParseWebHistory(copy.at(reading::kWebHistoryFileName).bytes, common::SecretBox(home.data),
                             table);
    EXPECT_EQ(table.urls[0], "https://webmail.example.jp/");
    EXPECT_EQ(table.logins[0], "taro");
    EXPECT_EQ(table.passwords[0], "");

    for (const char* same :
         {"Mail/Recv/taro/a_00000001.eml", "Mail/Recv/taro/work/c_00000004.eml", "Mail/Recv/taro/list.txt",
          "Mail/Ysnd/A000001/Mail.txt", "Mail/Group/friends.vcf", "IniFilev.txt", "Mail/sign0.txt"})
        EXPECT_EQ(copy.at(same), before.at(same)) << same;
    EXPECT_FALSE(copy.count("Mail/Recv/taro/gone_00000003.eml"));
    // Three mails, a, b and the one in work, since the hidden mail is not counted; one send item,
    // the draft A000001.
    EXPECT_EQ(result.mails, 3);
    EXPECT_EQ(result.sendItems, 1);
    EXPECT_TRUE(result.programSkipped) << "no program file was given";
    // No mail here is sealed, so no key is copied and no key file appears in the copy.
    EXPECT_FALSE(result.keyCopied);
    EXPECT_FALSE(copy.count(common::SecretBox::kKeyFileName));
}

// A data folder with a file of every kind, each put where the code that writes it puts it, comes
// out as the same tree: every file under its own name with its own bytes, but for the documented
// differences (no password in any file, the folders only this machine needs left behind). The
// copy gets the program, velm-tool with its print module and a launcher beside them, and the help.
TEST(TakeOutMailEnvironmentTest, EveryKindOfFileComesOutUnderItsWritersName) {
    HomeFixture home;
    const fs::path& data = home.data;
    const fs::path& mail = home.mail;
    testsupport::DataFolderBuilder builder(data);
    // Folder settings with an FTP password are added to Send, Resv and Ysnd too, so the custom.txt
    // rewrite is checked in every kind of folder.
    builder.WriteViewSettings();
    store::FolderSettings withFtp;
    withFtp.forwarding.ftp.password = "ftp-secret";
    for (const char* folder : {"Send", "Resv", "Ysnd"})
        builder.WriteFolderSettings(mail / folder, withFtp);
    // Taken out.
    const std::vector<fs::path> taken = {
        data / store::kOutsideFolderFileName,
        mail / store::kSearchHistoryFileName,
        mail / "sign1.txt",
        mail / "sign2.txt",
        mail / store::kJunkSenderListFileName,
        mail / store::kJunkSenderSettingsFileName,
        mail / store::kAddressSettingsFileName,
        mail / store::kGroupSettingsFileName,
        addressbook::AddressBookFolder(data) / "group.txt",
        addressbook::BroadcastFolder(data) / "roster.csv",
        addressbook::BroadcastFolder(data) / "roster.sdh",
        addressbook::BroadcastBodyFolder(data) / "B000001.txt",
        addressbook::BroadcastBodyFolder(data) / "B000001" / "Mail.txt",
        addressbook::BroadcastLogFolder(data) / "20261217.htm",
        reading::FavoritesFolder(data) / "news" / "site.url",
        mail / "Resv" / "list.txt",
        mail / "Resv" / "R000001.txt",
        mail / "Resv" / "R000001" / "Mail.txt",
        mail / "Send" / "list.txt",
        mail / "Send" / "S000001.txt",
        mail / "Send" / "S000001" / "Attf" / "photo.jpg",
        mail / "Recv" / "taro" / "work" / "list.txt",
        mail / "Recv" / "taro" / "work" / "custom.txt",
    };
    // Each file's bytes name the file, so a copy under the wrong name shows up.
    for (const fs::path& file : taken)
        WriteFile(file, "bytes of " + file.filename().string() + "\r\n");
    // Left behind: what only this machine needs or must not leave it.
    const std::vector<fs::path> leftBehind = {
        mail / "Dust" / "taro" / "d_00000001.eml",
        mail / "Spam" / "taro" / "j_00000001.eml",
        mail / common::kAttfFolder / "work.bin",
        mail / common::kCertsFolder / "me.p12",
        data / "Temp" / "Temp.txt",
        mail / "Outlook Express" / "Inbox" / "list.txt",
        data / "Backup" / "2026" / "12" / "b.eml",
    };
    for (const fs::path& file : leftBehind)
        WriteFile(file, "stays\r\n");
    const fs::path program = home.dir / "program";
    WriteFile(program / "velmarquist", "#!/bin/sh\n");
    WriteFile(program / "velm-tool", "#!/bin/sh\n");
    WriteFile(program / settings::kTakeOutToolModuleName, "module");
    // Giving the owner every permission lets the check below see whether the execute bit survives
    // the copy.
    fs::permissions(program / "velmarquist", fs::perms::owner_all);
    WriteFile(common::GetHelpFolder(program) / "fnc_top.htm", "<p>help");
    WriteFile(program / "help.htm", "<p>start");

    settings::TakeOutOptions options = home.Options(kAllParts);
    options.programFile = program / "velmarquist";
    options.toolFile = program / "velm-tool";
    options.helpFolder = common::GetHelpFolder(program);
    options.helpStartPage = program / "help.htm";
    const fs::path product = home.dir / "stick" / kProductFolderName;
    const settings::TakeOutResult result = TakeOutMailEnvironment(options, product).Run();
    ASSERT_EQ(result.status, settings::TakeOutStatus::Done) << result.error;
    EXPECT_FALSE(result.programSkipped);

    // The trees are compared by name after both sides are trimmed: the copy loses the files that
    // only it has, and the home loses what stays behind.
    std::map<std::string, FileState> original = Snapshot(data);
    std::map<std::string, FileState> copy = Snapshot(product);
    for (const fs::path& file : leftBehind)
        EXPECT_EQ(copy.count(file.lexically_relative(data).string()), 0u) << file;
    for (const char* beside :
         {"velmarquist", "velm-tool", settings::kTakeOutToolModuleName, "velmarquist へのショートカット.sh",
          "help/fnc_top.htm", "help.htm", kTakeOutManifestName, platform::DataFolderLock::kFileName})
        EXPECT_EQ(copy.erase(beside), 1u) << beside;
    // What stays behind: the trash, spam, attachment, certificate, other-program, temp and backup
    // folders, the key file, the .hidden lists and the hidden mail.
    std::erase_if(original, [&](const auto& file) {
        return file.first.starts_with("Mail/Dust/") || file.first.starts_with("Mail/Spam/") ||
               file.first.starts_with("Mail/Attf/") || file.first.starts_with("Mail/Certs/") ||
               file.first.starts_with("Mail/Outlook Express/") || file.first.starts_with("Temp/") ||
               file.first.starts_with("Backup/") || file.first == common::SecretBox::kKeyFileName ||
               file.first.ends_with("/.hidden") || file.first == "Mail/Recv/taro/gone_00000003.eml";
    });
    std::vector<std::string> homeNames, copyNames;
    for (const auto& file : original)
        homeNames.push_back(file.first);
    for (const auto& file : copy)
        copyNames.push_back(file.first);
    // Both maps are sorted by key, so equal name lists mean the same set of files.
    EXPECT_EQ(copyNames, homeNames);
    for (const auto& [name, state] : copy) {
        if (!original.count(name))
            continue;
        const std::string& source = original.at(name).bytes;
        // The expected bytes come from running the same rewrite on the home's file, so the copy
        // must match that rewrite, and every other file must match byte for byte.
        const std::string expected = name == "IniFile.txt"                  ? StripAccountPasswords(source)
                                     : name.ends_with("custom.txt")         ? StripFtpPassword(source)
                                     : name == reading::kWebHistoryFileName ? BlankWebPasswords(source)
                                                                            : source;
        EXPECT_EQ(state.bytes, expected) << name;
    }
    EXPECT_EQ(ReadFile(product / "velmarquist"), "#!/bin/sh\n");
    // The program copy keeps its execute bit.
    EXPECT_TRUE((fs::status(product / "velmarquist").permissions() & fs::perms::owner_exec) !=
                fs::perms::none);
    const fs::path launcher = product / "velmarquist へのショートカット.sh";
    // The launcher starts the program from its own folder through $here, with the program name
    // single-quoted.
    EXPECT_NE(ReadFile(launcher).find("exec \"$here\"/'velmarquist'"), std::string::npos)
        << ReadFile(launcher);
    EXPECT_TRUE((fs::status(launcher).permissions() & fs::perms::owner_exec) != fs::perms::none);
}

// The manifest names each send item and address-book file the copy got, with the size and time
// it was written with, and nothing else.
TEST(TakeOutMailEnvironmentTest, ManifestListsSendItemsAndAddressFiles) {
    HomeFixture home;
    const fs::path product = home.dir / kProductFolderName;
    ASSERT_EQ(TakeOutMailEnvironment(home.Options(kAllParts), product).Run().status,
              settings::TakeOutStatus::Done);
    const settings::TakeOutManifest manifest =
        settings::ParseTakeOutManifest(ReadFile(product / kTakeOutManifestName));
    std::vector<std::string> paths;
    // Each manifest entry must match the copy as stored: size from file_size, and time in
    // nanoseconds, for example 5 s and 250 ns giving 5000000250.
    for (const auto& [path, entry] : manifest) {
        paths.push_back(path);
        const fs::path file = product / path;
        EXPECT_EQ(entry.size, fs::file_size(file)) << path;
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(entry.mtimeNs, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec) << path;
    }
    // Only the address-book and send-item files are listed, in this order: no mails and no
    // settings.
    EXPECT_EQ(paths, (std::vector<std::string>{"Mail/Group/friends.vcf", "Mail/Ysnd/A000001.txt",
                                               "Mail/Ysnd/A000001/Mail.txt", "Mail/Ysnd/list.txt",
                                               "Mail/listm.txt"}));
    // Formatting the parsed manifest reproduces the file byte for byte.
    EXPECT_EQ(settings::FormatTakeOutManifest(manifest), ReadFile(product / kTakeOutManifestName));
}

// Only the chosen parts go; the settings always do.
TEST(TakeOutMailEnvironmentTest, OnlyChosenPartsAreCopied) {
    HomeFixture home;
    const fs::path product = home.dir / kProductFolderName;
    const settings::TakeOutResult result =
        TakeOutMailEnvironment(home.Options(settings::kTakeOutAddressList), product).Run();
    ASSERT_EQ(result.status, settings::TakeOutStatus::Done);
    EXPECT_TRUE(fs::exists(product / "IniFile.txt"));
    EXPECT_TRUE(fs::exists(product / "Mail/Group/friends.vcf"));
    EXPECT_FALSE(fs::exists(product / "Mail/Recv"));
    EXPECT_FALSE(fs::exists(product / "Mail/Ysnd"));
    EXPECT_EQ(result.mails, 0);
}

// A second take-out onto the same copy writes what changed, leaves the unchanged copies alone and
// keeps no mail there that the data folder no longer has.
TEST(TakeOutMailEnvironmentTest, RepeatedTakeOutWritesOnlyChanges) {
    HomeFixture home;
    const fs::path product = home.dir / kProductFolderName;
    ASSERT_EQ(TakeOutMailEnvironment(home.Options(settings::kTakeOutMail), product).Run().status,
              settings::TakeOutStatus::Done);
    const fs::path copyA = product / "Mail/Recv/taro/a_00000001.eml";
    const fs::path copyC = product / "Mail/Recv/taro/work/c_00000004.eml";
    // The first copy's inode and change time are recorded before the home changes.
    struct stat before {};
    ASSERT_EQ(::stat(copyA.c_str(), &before), 0);
    // One mail is deleted from the home and another changed, so the second run has one file to
    // remove and one to rewrite.
    fs::remove(home.inbox / "b_00000002.eml");
    WriteFile(home.sub / "c_00000004.eml", "Subject: c, changed\r\n\r\n");
    ASSERT_EQ(TakeOutMailEnvironment(home.Options(settings::kTakeOutMail), product).Run().status,
              settings::TakeOutStatus::Done);
    // The copy of the deleted mail is gone from the copy as well.
    EXPECT_EQ(testsupport::MailFileNamesIn(product / "Mail/Recv/taro"),
              std::vector<std::string>{"a_00000001.eml"});
    struct stat after {};
    ASSERT_EQ(::stat(copyA.c_str(), &after), 0);
    // Same inode and same change-time nanoseconds mean the unchanged file was neither replaced nor
    // written again.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
    EXPECT_EQ(ReadFile(copyC), "Subject: c, changed\r\n\r\n");
}

// Without the mail part, the broadcast part takes the folders whose broadcast switch is on, with
// their mails and list files only, and the broadcast folder with its bodies and logs.
TEST(TakeOutMailEnvironmentTest, BroadcastTakesRosterFoldersWithoutTheMailPart) {
    HomeFixture home;
    testsupport::DataFolderBuilder builder(home.data);
    store::FolderSettings roster;
    // Only the club folder has its broadcast switch on; taro's folder does not.
    roster.broadcastRoster = true;
    builder.WriteFolderSettings(home.mail / "Recv/club", roster);
    WriteFile(home.mail / "Recv/club/r_00000001.eml", "Subject: r\r\n\r\n");
    WriteFile(home.mail / "Recv/club/notes.htm", "<p>");
    const fs::path logs = addressbook::BroadcastLogFolder(home.data);
    WriteFile(home.data / "Doho/roster.csv", "a,b\r\n");
    WriteFile(home.data / "Doho/Text/B000001.txt", "Subject: body\r\n");
    WriteFile(home.data / "Doho/Text/B000001/Mail.txt", "body\r\n");
    WriteFile(logs / "0101.htm", "<p>");
    WriteFile(logs / "0101.tmp", "x");
    const fs::path product = home.dir / kProductFolderName;
    ASSERT_EQ(TakeOutMailEnvironment(home.Options(settings::kTakeOutBroadcast), product).Run().status,
              settings::TakeOutStatus::Done);
    // The club folder brings its settings and its mail, but not notes.htm.
    EXPECT_EQ(testsupport::FileNamesIn(product / "Mail/Recv/club"),
              (std::vector<std::string>{"custom.txt", "r_00000001.eml"}));
    EXPECT_FALSE(fs::exists(product / "Mail/Recv/taro"));
    EXPECT_TRUE(fs::exists(product / "Doho/roster.csv"));
    EXPECT_TRUE(fs::exists(product / "Doho/Text/B000001/Mail.txt"));
    // Of the broadcast logs only the .htm file is copied; the .tmp file stays behind.
    EXPECT_EQ(testsupport::FileNamesIn(addressbook::BroadcastLogFolder(product)),
              std::vector<std::string>{"0101.htm"});
    EXPECT_TRUE(fs::exists(product / "Mail/Group/friends.vcf")) << "the broadcast part needs the groups";
}

// Sealed mails open only under the data folder's key: the copy gets the key with them.
TEST(TakeOutMailEnvironmentTest, SealedMailBringsTheKey) {
    HomeFixture home;
    const common::SecretBox box(home.data);
    // The sealed mail is written with the home's key, so only that key can open it.
    WriteFile(home.inbox / "s_00000005.eml", box.ScrambleText("Subject: sealed\r\n\r\n"));
    const fs::path product = home.dir / kProductFolderName;
    const settings::TakeOutResult result =
        TakeOutMailEnvironment(home.Options(settings::kTakeOutMail), product).Run();
    ASSERT_EQ(result.status, settings::TakeOutStatus::Done);
    EXPECT_TRUE(result.keyCopied);
    // The copy's key is byte for byte the home's, and a SecretBox opened on the copy unseals the
    // mail.
    EXPECT_EQ(ReadFile(product / common::SecretBox::kKeyFileName),
              ReadFile(home.data / common::SecretBox::kKeyFileName));
    EXPECT_EQ(common::SecretBox(product).UnscrambleText(ReadFile(product / "Mail/Recv/taro/s_00000005.eml")),
              "Subject: sealed\r\n\r\n");
}

// A copy onto the data or program folder, inside it or around it would copy the store onto
// itself: refused before anything is written, also when a link hides the overlap.
TEST(TakeOutMailEnvironmentTest, OverlappingTargetsAreRefused) {
    HomeFixture home;
    fs::create_directories(home.dir / "program");
    // The link lets a path reach the home without naming it; "x/.." after it has to resolve
    // through the link, not just be dropped from the text.
    fs::create_symlink(home.data, home.dir / "link-to-home");
    const std::vector<std::pair<const char*, fs::path>> cases = {
        {"the data folder", home.data},
        {"inside it", home.mail / "Recv" / kProductFolderName},
        {"holding it", home.dir.path()},
        {"through a link", home.dir / "link-to-home" / "x" / ".."},
        {"the program folder", home.dir / "program" / kProductFolderName},
    };
    // The whole temporary folder is captured, so a write anywhere, the program folder included,
    // would show.
    const auto before = Snapshot(home.dir.path());
    for (const auto& [name, product] : cases) {
        const settings::TakeOutResult result = TakeOutMailEnvironment(home.Options(kAllParts), product).Run();
        EXPECT_EQ(result.status, settings::TakeOutStatus::Refused) << name;
    }
    EXPECT_EQ(Snapshot(home.dir.path()), before);
    EXPECT_FALSE(fs::exists(home.dir / "program" / kProductFolderName));
}

// A link in the target, where the take-out would write or delete, is refused before anything is
// written, and named: the folder or file it leads to keeps every byte.
TEST(TakeOutMailEnvironmentTest, LinkInTheTargetIsRefusedAndNothingIsWrittenThroughIt) {
    HomeFixture home;
    const fs::path elsewhere = home.dir / "elsewhere";
    WriteFile(elsewhere / "own.eml", "Subject: someone else's\r\n\r\n");
    WriteFile(elsewhere / "list.txt", "theirs\r\n");
    const fs::path product = home.dir / "stick" / kProductFolderName;
    struct Case {
        const char* name;
        fs::path link;
        bool toFile;
    };
    // Each case plants a link where the run would write or delete: folders at several depths, the
    // target itself, and single files.
    const std::vector<Case> cases = {
        {"a receive folder", product / "Mail/Recv/bench", false},
        {"a folder of an account's folder", product / "Mail/Recv/taro/work", false},
        {"the address book", product / "Mail/Group", false},
        {"the mail root", product / "Mail", false},
        {"the product folder", product, false},
        {"the broadcast logs", product / "Doho/Log", false},
        {"a mail file", product / "Mail/Recv/taro/a_00000001.eml", true},
        {"the settings file", product / "IniFile.txt", true},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh stick, then creates the link's parent folder and the link.
        fs::remove_all(home.dir / "stick");
        fs::create_directories(c.link.parent_path());
        if (c.toFile)
            fs::create_symlink(elsewhere / "own.eml", c.link);
        else
            fs::create_directory_symlink(elsewhere, c.link);
        const auto before = Snapshot(elsewhere);
        const settings::TakeOutResult result = TakeOutMailEnvironment(home.Options(kAllParts), product).Run();
        // The error names the link exactly, and the summary is the fixed link message.
        EXPECT_EQ(result.status, settings::TakeOutStatus::LinkInTarget) << c.name;
        EXPECT_EQ(result.error, c.link.string()) << c.name;
        EXPECT_EQ(settings::TakeOutSummary(result), settings::kTakeOutLinkMessage) << c.name;
        EXPECT_EQ(Snapshot(elsewhere), before) << c.name;
        // IniFile.txt may exist only as the planted link itself, never as a real file written by
        // the run.
        EXPECT_FALSE(fs::exists(product / "IniFile.txt") && !fs::is_symlink(product / "IniFile.txt"))
            << c.name;
    }
}

// A program running on the copy's data folder, or another take-out into it, holds its lock: the
// take-out refuses and writes nothing, and goes ahead once the lock is let go.
TEST(TakeOutMailEnvironmentTest, TargetInUseIsRefusedUntilItsLockIsFree) {
    HomeFixture home;
    const fs::path product = home.dir / "stick" / kProductFolderName;
    fs::create_directories(product);
    // The holder takes the lock on the target first, so the run finds it held.
    auto holder = std::make_unique<platform::DataFolderLock>(product);
    ASSERT_EQ(holder->Take(), platform::DataFolderLock::Result::Taken);
    settings::TakeOutResult result = TakeOutMailEnvironment(home.Options(kAllParts), product).Run();
    EXPECT_EQ(result.status, settings::TakeOutStatus::InUse);
    EXPECT_EQ(settings::TakeOutSummary(result), settings::kTakeOutInUseMessage);
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(product))
        written.push_back(entry.path().filename().string());
    // The target holds only the lock file: nothing was written.
    EXPECT_EQ(written, std::vector<std::string>{platform::DataFolderLock::kFileName});
    // Resetting destroys the holder; the next run is expected to go ahead.
    holder.reset();
    result = TakeOutMailEnvironment(home.Options(kAllParts), product).Run();
    EXPECT_EQ(result.status, settings::TakeOutStatus::Done);
    EXPECT_TRUE(fs::exists(product / "IniFile.txt"));
}

// A cancel while mails are copied ends the run there; the data folder stays as it was.
TEST(TakeOutMailEnvironmentTest, CancelStopsAtTheNextFile) {
    HomeFixture home;
    // Twenty more mails give the progress callback reports to react to while received mail is
    // copied.
    for (int i = 0; i < 20; ++i)
        WriteFile(home.inbox / ("m" + std::to_string(i) + "_0000.eml"), "Subject: m\r\n\r\n");
    const auto before = Snapshot(home.data);
    std::atomic<bool> cancel{false};
    const fs::path product = home.dir / kProductFolderName;
    TakeOutMailEnvironment takeOut(home.Options(kAllParts), product);
    // The flag is set on the first received-mail report with a percentage above zero, so the run
    // stops partway through the mails.
    takeOut.SetProgress([&](const std::string& text, int percent) {
        if (text.starts_with("受信メール") && percent > 0)
            cancel = true;
    });
    const settings::TakeOutResult result = takeOut.Run(&cancel);
    EXPECT_EQ(result.status, settings::TakeOutStatus::Cancelled);
    // Fewer than ten of the twenty-three mails are copied, and the broadcast folder, which comes
    // later, is never started.
    EXPECT_LT(result.mails, 10);
    EXPECT_EQ(Snapshot(home.data), before);
    EXPECT_FALSE(fs::exists(product / "Doho"));
}

// A file that cannot be written fails the run with the file named.
TEST(TakeOutMailEnvironmentTest, UnwritableTargetFails) {
    HomeFixture home;
    const fs::path product = home.dir / kProductFolderName;
    // A folder named IniFile.txt, with an entry inside it, blocks writing the settings file.
    fs::create_directories(product / "IniFile.txt" / "in-the-way");
    const settings::TakeOutResult result = TakeOutMailEnvironment(home.Options(kAllParts), product).Run();
    EXPECT_EQ(result.status, settings::TakeOutStatus::Failed);
    EXPECT_NE(result.error.find("IniFile.txt"), std::string::npos);
    // The summary begins with the fixed failure message.
    EXPECT_EQ(settings::TakeOutSummary(result).substr(0, settings::kTakeOutFailedMessage.size()),
              settings::kTakeOutFailedMessage);
}

TEST(TakeOutMailEnvironmentTest, ProductFolderName) {
    // A chosen folder already named exactly as the target folder is used as is, trailing separator
    // dropped; the match is case-sensitive, so the lower-case name gets the target folder added
    // below it, as does the root.
    const std::vector<std::pair<fs::path, fs::path>> cases = {
        {"/media/usb", "/media/usb/Velmarquist"},
        {"/media/usb/", "/media/usb/Velmarquist"},
        {"/media/usb/Velmarquist", "/media/usb/Velmarquist"},
        {"/media/usb/Velmarquist/", "/media/usb/Velmarquist"},
        {"/media/usb/velmarquist", "/media/usb/velmarquist/Velmarquist"},
        {"/", "/Velmarquist"},
    };
    for (const auto& [chosen, product] : cases)
        EXPECT_EQ(settings::TakeOutProductFolder(chosen), product) << chosen;
}

// The rewrites drop exactly the password lines and fields, keeping every other byte and line end.
TEST(TakeOutMailEnvironmentTest, PasswordRewrites) {
    // Only the numbered password keys go: SvrPopPass00 and SvrSmtpPass12 are dropped while
    // SvrPopPassword and a bare SvrSmtpPass stay; FtpPassive stays though it begins with FtpPass.
    EXPECT_EQ(settings::StripAccountPasswords("A=1\r\nSvrPopPass00=#S#x#E#\r\nSvrPopPassword=kept\r\n"
                                              "SvrSmtpPass12=y\r\nSvrSmtpPass=kept\r\nB=2"),
              "A=1\r\nSvrPopPassword=kept\r\nSvrSmtpPass=kept\r\nB=2");
    EXPECT_EQ(settings::StripFtpPassword("FtpHost=h\r\nFtpPass=#S#x#E#\r\nFtpPassive=1\r\n"),
              "FtpHost=h\r\nFtpPassive=1\r\n");
    // The third tab-separated field is blanked wherever it exists, and a line with fewer fields
    // stays as it was.
    EXPECT_EQ(settings::BlankWebPasswords("u\tid\tpw\t1\tname\ticon\r\nu2\tid2\tpw2\r\nshort\tline\r\n"),
              "u\tid\t\t1\tname\ticon\r\nu2\tid2\t\r\nshort\tline\r\n");
}
