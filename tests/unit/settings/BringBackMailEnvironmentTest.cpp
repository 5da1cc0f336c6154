#include "settings/BringBackMailEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "common/DataFolder.h"
#include "common/SecretBox.h"
#include "settings/BringBackCopy.h"
#include "settings/TakeOutMailEnvironment.h"
#include "store/FolderTable.h"
#include "store/ListIds.h"
#include "store/StartLists.h"
#include "support/DataFolderBuilder.h"
#include "support/TempDir.h"

using namespace settings;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;
namespace fs = std::filesystem;

namespace {

std::string Mail(const std::string& subject) {
    return "From: a@example.jp\r\nSubject: " + subject +
           "\r\nDate: Tue, 1 Dec 2026 10:00:00 +0900\r\n\r\nbody\r\n";
}

void SetAge(const fs::path& path, std::chrono::hours age) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - age);
}

// A data folder with mails of one account, a draft with its item folder and an address-book
// entry, all written two days ago; and the lists the program would hold for it.
struct Home {
    TempDir dir;
    fs::path data = dir / "home";
    fs::path mail = data / "Mail";
    fs::path inbox = mail / "Recv" / "taro";
    testsupport::DataFolderBuilder builder{data};
    store::ListSet lists;

    Home() {
        builder.Account(0, "taro");
        builder.WriteSettings();
        WriteFile(inbox / "a1_00000000.eml", Mail("a"));
        WriteFile(inbox / "b1_00000000.eml", Mail("b"));
        WriteFile(mail / "Ysnd" / "A000001.txt",
                  "Date: 2026/12/01 10:00:00\r\nSubject: draft\r\nTextFile: Ysnd/A000001/Mail.txt\r\n");
        WriteFile(mail / "Ysnd" / "A000001" / "Mail.txt", "draft body\r\n");
        WriteFile(mail / "Ysnd" / "list.txt", "A000001.txt\r\n");
        WriteFile(mail / "Group" / "V00000001.vcf", "BEGIN:VCARD\r\nEMAIL:one@example.jp\r\nEND:VCARD\r\n");
        for (const auto& entry : fs::recursive_directory_iterator(data))
            SetAge(entry.path(), std::chrono::hours(48));
    }

    // The folder table and rows as the program's start makes them.
    void LoadLists() {
        lists.paths().dataFolder = data;
        lists.paths().mailRoot = mail;
        store::InitListPanes(lists, builder.settings.displayItems);
        ReloadFolders();
        store::FillStartLists(lists, builder.settings.accounts);
    }
    void ReloadFolders() {
        store::FolderRebuildInput input;
        input.dataFolder = data;
        input.mailRoot = mail;
        store::OutsideFolderSlots slots;
        store::RebuildFolderTable(lists.folders(), builder.settings.accounts, input, slots);
    }

    fs::path TakeOut() {
        settings::TakeOutOptions options;
        options.dataFolder = data;
        options.parts = settings::kTakeOutMail | settings::kTakeOutAddressList | settings::kTakeOutDrafts |
                        settings::kTakeOutSent;
        const fs::path product = dir / "stick" / kProductFolderName;
        EXPECT_EQ(TakeOutMailEnvironment(options, product).Run().status, settings::TakeOutStatus::Done);
        return product;
    }

    settings::BringBackResult BringBack(const fs::path& source, settings::BringBackHomeIndex index = {}) {
        settings::BringBackOptions options;
        options.dataFolder = data;
        options.source = source;
        options.home = std::move(index);
        return BringBackMailEnvironment(std::move(options)).Run();
    }
    // A run that looks the mails up in the loaded lists, whose rows it then gets.
    settings::BringBackResult BringBackIntoLists(const fs::path& source) {
        settings::BringBackResult result =
            BringBack(source, settings::IndexHomeLists(lists, builder.settings.accounts));
        if (result.foldersCreated)
            ReloadFolders();
        store::SendItemFileEnv env;
        env.mailRoot = mail;
        settings::AddBroughtRows(lists, builder.settings.accounts, result, env);
        return result;
    }

    int Rows(const fs::path& folder) {
        const store::ListPane* pane = lists.folders().FindFolderByPath(folder.string());
        return pane ? pane->rows.Count() : -1;
    }
};

settings::BringBackHomeIndex IndexOf(const fs::path& folder, std::vector<std::string> rows,
                                     std::vector<std::string> trash) {
    settings::BringBackHomeIndex index;
    for (const std::string& name : rows)
        index.folderKeys[settings::FolderIndexKey(folder)].insert(settings::MailSameKey(name));
    for (const std::string& name : trash)
        index.trashKeys.insert(settings::MailSameKey(name));
    return index;
}

} // namespace

// After three mails (one in a folder made in the copy), one edited draft and one new vCard in the
// copy, exactly those come home with their rows; a second run brings nothing.
TEST(BringBackMailEnvironmentTest, BringsWhatChangedInTheCopyOnce) {
    Home home;
    const fs::path product = home.TakeOut();
    WriteFile(product / "Mail/Recv/taro/c1_00000000.eml", Mail("c"));
    WriteFile(product / "Mail/Recv/taro/d1_01000000.eml", Mail("d"));
    WriteFile(product / "Mail/Recv/taro/trip/e1_00000000.eml", Mail("e"));
    WriteFile(product / "Mail/Ysnd/A000001.txt",
              "Date: 2026/12/16 10:00:00\r\nSubject: edited\r\nTextFile: Ysnd/A000001/Mail.txt\r\n");
    WriteFile(product / "Mail/Ysnd/A000001/Mail.txt", "edited body\r\n");
    WriteFile(product / "Mail/Group/V00000002.vcf", "BEGIN:VCARD\r\nEMAIL:two@example.jp\r\nEND:VCARD\r\n");
    home.LoadLists();

    // The folder the take-out was given leads to its product folder.
    settings::BringBackResult result =
        home.BringBackIntoLists(settings::BringBackSourceFolder(product.parent_path()));
    ASSERT_EQ(result.status, settings::BringBackStatus::Done) << result.error;
    EXPECT_EQ(result.mails, 3);
    EXPECT_EQ(result.drafts, 1);
    EXPECT_EQ(result.pending + result.sent, 0);
    EXPECT_EQ(result.addresses, 1);
    EXPECT_EQ(settings::BringBackSummary(result),
              "正常終了しました。\n受信メール　　　　3件\n下書きメール　　　1件\n"
              "宛先リスト　　　　1件\n持ち帰りました。");
    EXPECT_EQ(ReadFile(home.inbox / "d1_01000000.eml"), Mail("d"));
    EXPECT_EQ(ReadFile(home.inbox / "trip/e1_00000000.eml"), Mail("e"));
    EXPECT_TRUE(fs::is_directory(home.mail / "Dust/taro/trip"));
    EXPECT_EQ(ReadFile(home.mail / "Ysnd/A000001/Mail.txt"), "edited body\r\n");
    EXPECT_NE(ReadFile(home.mail / "Ysnd/A000001.txt").find("edited"), std::string::npos);
    EXPECT_TRUE(fs::exists(home.mail / "Group/V00000002.vcf"));
    EXPECT_EQ(home.Rows(home.inbox), 4);
    EXPECT_EQ(home.Rows(home.inbox / "trip"), 1);
    EXPECT_EQ(home.lists.FindList(store::kDraftsListId)->rows.Count(), 1);

    const settings::BringBackResult again = home.BringBackIntoLists(product);
    ASSERT_EQ(again.status, settings::BringBackStatus::Done) << again.error;
    EXPECT_EQ(settings::BringBackSummary(again), "正常終了しました。\n持ち帰った項目はありませんでした。");
    EXPECT_EQ(home.Rows(home.inbox), 4);
}

// The same mail is known by its name up to the two counter characters before the last "_", letter
// case aside, in its folder's rows or in the trash; ids that hold "_" themselves stay apart.
TEST(BringBackMailEnvironmentTest, SkipsMailsHomeListsOrTrashed) {
    struct Case {
        const char* copy;
        std::vector<std::string> rows;
        std::vector<std::string> trash;
        bool brought;
    };
    const Case cases[] = {
        {"abc12_00000000.eml", {"ABC34_01000000.eml"}, {}, false},
        {"abc12_00000000.eml", {}, {"abc77_00000011.eml"}, false},
        {"ab_cd12_00000000.eml", {"ab_xy12_00000000.eml"}, {}, true},
        {"ab_cd12_00000000.eml", {}, {"ab_cd99_00000000.eml"}, false},
        {"x_y_zz12_00000000.eml", {"x_y_zz_00000000.eml"}, {}, true},
        {"plain.eml", {"plain.eml"}, {}, false},
        {"plain.eml", {"plainer.eml"}, {}, true},
    };
    for (const Case& c : cases) {
        Home home;
        const fs::path source = home.dir / "copy";
        WriteFile(source / "Mail/Recv/taro" / c.copy, Mail("copy"));
        const settings::BringBackResult result = home.BringBack(source, IndexOf(home.inbox, c.rows, c.trash));
        ASSERT_EQ(result.status, settings::BringBackStatus::Done) << c.copy;
        EXPECT_EQ(result.mails, c.brought ? 1 : 0)
            << c.copy << " against " << testing::PrintToString(c.rows) << testing::PrintToString(c.trash);
        EXPECT_EQ(fs::exists(home.inbox / c.copy), c.brought) << c.copy;
    }
}

// A mail whose name home holds without a row fails nothing: the same bytes (copied by a run that
// ended before it wrote the rows) get their row, another mail of that name stays in the copy and
// is told; the rest come.
TEST(BringBackMailEnvironmentTest, FileWithoutRowIsCheckedNotFailed) {
    Home home;
    const fs::path source = home.dir / "copy";
    WriteFile(source / "Mail/Recv/taro/a1_00000000.eml", Mail("a"));
    WriteFile(source / "Mail/Recv/taro/b1_00000000.eml", Mail("another b"));
    WriteFile(source / "Mail/Recv/taro/c1_00000000.eml", Mail("c"));
    const settings::BringBackResult result = home.BringBack(source);
    ASSERT_EQ(result.status, settings::BringBackStatus::Done) << result.error;
    EXPECT_EQ(result.mails, 2);
    EXPECT_EQ(result.nameTaken,
              std::vector<std::string>{(source / "Mail/Recv/taro/b1_00000000.eml").string()});
    EXPECT_EQ(ReadFile(home.inbox / "b1_00000000.eml"), Mail("b"));
    EXPECT_NE(settings::BringBackSummary(result).find("持ち帰らなかったメール　1件"), std::string::npos);
}

// A mail an older run left home cut short (empty, or its first bytes only, listed or not) under
// the copy's name is not taken as brought: it is finished, and gets its row when it had none; a
// longer file of that name is another mail and stays.
TEST(BringBackMailEnvironmentTest, CutMailLeftByAKilledRunIsFinished) {
    Home home;
    const fs::path source = home.dir / "copy";
    const std::string whole = Mail("c") + std::string(40000, 'x') + "\r\n";
    const std::vector<std::pair<std::string, std::string>> leftovers = {
        {"c1_00000000.eml", ""},
        {"d1_00000000.eml", whole.substr(0, 32768)},
        {"e1_00000000.eml", whole + "more"}};
    for (const auto& [name, left] : leftovers) {
        WriteFile(source / "Mail/Recv/taro" / name, whole);
        WriteFile(home.inbox / name, left);
    }
    home.LoadLists(); // the cut mail and the longer one are listed, the empty file is not
    ASSERT_EQ(home.Rows(home.inbox), 4);
    const settings::BringBackResult result = home.BringBackIntoLists(source);
    ASSERT_EQ(result.status, settings::BringBackStatus::Done) << result.error;
    EXPECT_EQ(result.mails, 1);
    EXPECT_EQ(result.repaired, 1);
    for (const char* name : {"c1_00000000.eml", "d1_00000000.eml"})
        EXPECT_EQ(ReadFile(home.inbox / name), whole) << name;
    EXPECT_EQ(ReadFile(home.inbox / "e1_00000000.eml"), whole + "more");
    EXPECT_EQ(home.Rows(home.inbox), 5);
    for (const auto& entry : fs::directory_iterator(home.inbox))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path() << " stayed behind";
}

// Records of the copy that name a file outside their own item folder, directly, through ".." or
// through a link, stay in the copy; a record that keeps to its folder comes with it.
TEST(BringBackMailEnvironmentTest, RecordsNamingFilesOutsideTheirItemFolderStay) {
    Home home;
    const fs::path source = home.dir / "copy";
    const fs::path resv = source / "Mail/Resv";
    WriteFile(home.dir / "secret.txt", "secret\r\n");
    const std::string secret = (home.dir / "secret.txt").string();
    const char* date = "Date: 2026/12/16 10:00:00\r\nSubject: s\r\n";
    const std::vector<std::string> outside = {
        "Attf: Resv/B000001/ok.txt|" + secret,
        "TextFile: Resv/B000002/../../Recv/taro/a1_00000000.eml",
        "MailFile: Recv/taro/a1_00000000.eml",
        "StartFile: " + secret,
        "Attfr: link.txt",
    };
    for (size_t i = 0; i < outside.size(); ++i) {
        const std::string name = "B00000" + std::to_string(i + 1);
        WriteFile(resv / name / "ok.txt", "ok\r\n");
        WriteFile(resv / (name + ".txt"), date + outside[i] + "\r\n");
    }
    fs::create_symlink(home.dir / "secret.txt", resv / "B000005" / "link.txt");
    WriteFile(resv / "B000009.txt",
              std::string(date) + "Attf: Resv/B000009/ok.txt\r\nTextFile: Resv/B000009/Mail.txt\r\n");
    WriteFile(resv / "B000009/ok.txt", "ok\r\n");
    WriteFile(resv / "B000009/Mail.txt", "body\r\n");

    const settings::BringBackResult result = home.BringBack(source);
    ASSERT_EQ(result.status, settings::BringBackStatus::Done) << result.error;
    EXPECT_EQ(result.pending, 1);
    EXPECT_EQ(result.droppedRecords.size(), outside.size());
    EXPECT_EQ(ReadFile(home.mail / "Resv/B000009/Mail.txt"), "body\r\n");
    for (size_t i = 0; i < outside.size(); ++i)
        EXPECT_FALSE(fs::exists(home.mail / "Resv" / ("B00000" + std::to_string(i + 1) + ".txt")))
            << outside[i];
}

// A file of the copy changed there when it differs from the take-out's manifest; without one,
// when its birth differs from its last write, or, where no birth time is kept, always. It comes
// when home lacks it, or when it changed and is newer than home's.
TEST(BringBackMailEnvironmentTest, ChangedInTheCopyAndNewerWins) {
    const settings::TakeOutManifest manifest = {{"Mail/Ysnd/A.txt", {10, 1000}}};
    const settings::FileStamp asTakenOut{10, 1000, 5};
    const settings::FileStamp edited{12, 3000, 5};
    const settings::FileStamp untouchedElsewhere{10, 1000, 1000};
    const settings::FileStamp noBirth{10, 3000, std::nullopt};
    const settings::FileStamp homeOlder{10, 2000, std::nullopt};
    const settings::FileStamp homeNewer{10, 4000, std::nullopt};
    struct Case {
        const char* what;
        settings::FileStamp copy;
        const settings::TakeOutManifest* manifest;
        std::optional<settings::FileStamp> home;
        bool wins;
    };
    const Case cases[] = {
        {"as taken out, home older", asTakenOut, &manifest, homeOlder, false},
        {"edited, home older", edited, &manifest, homeOlder, true},
        {"edited, home newer", edited, &manifest, homeNewer, false},
        {"as taken out, home lacks it", asTakenOut, &manifest, std::nullopt, true},
        {"no manifest, birth equals write", untouchedElsewhere, nullptr,
         settings::FileStamp{10, 10, std::nullopt}, false},
        {"no manifest, birth before write", edited, nullptr, homeOlder, true},
        {"no birth time, newer than home", noBirth, nullptr, homeOlder, true},
        {"no birth time, older than home", noBirth, nullptr, homeNewer, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(settings::CopyWins(c.copy, c.home,
                                     settings::ChangedInCopy(c.copy, c.manifest, "Mail/Ysnd/A.txt")),
                  c.wins)
            << c.what;
}

// An address-book entry edited in the copy replaces home's and is counted; an untouched one stays,
// even when home's is older.
TEST(BringBackMailEnvironmentTest, ReplacedAddressEntryIsCounted) {
    Home home;
    WriteFile(home.mail / "Group/V00000003.vcf", "BEGIN:VCARD\r\nEMAIL:three@example.jp\r\nEND:VCARD\r\n");
    SetAge(home.mail / "Group/V00000003.vcf", std::chrono::hours(48));
    const fs::path product = home.TakeOut();
    WriteFile(product / "Mail/Group/V00000001.vcf", "BEGIN:VCARD\r\nEMAIL:new@example.jp\r\nEND:VCARD\r\n");
    SetAge(home.mail / "Group/V00000003.vcf", std::chrono::hours(72));

    const settings::BringBackResult result = home.BringBack(product);
    ASSERT_EQ(result.status, settings::BringBackStatus::Done) << result.error;
    EXPECT_EQ(result.addresses, 1);
    EXPECT_NE(ReadFile(home.mail / "Group/V00000001.vcf").find("new@"), std::string::npos);
    EXPECT_LT(fs::last_write_time(home.mail / "Group/V00000003.vcf"),
              fs::file_time_type::clock::now() - std::chrono::hours(60));
}

// The data folder (also through a link), a folder inside it and a copy sealed under another key
// are refused before anything is copied; links inside the copy are never followed.
TEST(BringBackMailEnvironmentTest, RefusesOverlapsAndForeignKeysAndFollowsNoLink) {
    Home home;
    fs::create_symlink(home.data, home.dir / "alias");
    EXPECT_EQ(home.BringBack(home.dir / "alias").status, settings::BringBackStatus::Refused);
    EXPECT_EQ(home.BringBack(home.mail).status, settings::BringBackStatus::Refused);
    EXPECT_EQ(home.BringBack(home.dir / "missing").status, settings::BringBackStatus::Refused);

    const fs::path source = home.dir / "copy";
    WriteFile(source / "Mail/Recv/taro/new1_00000000.eml", Mail("new"));
    WriteFile(home.dir / "elsewhere/x1_00000000.eml", Mail("elsewhere"));
    fs::create_symlink(home.dir / "elsewhere", source / "Mail/Recv/linked");
    fs::create_symlink(home.dir / "elsewhere/x1_00000000.eml", source / "Mail/Recv/taro/x1_00000000.eml");
    WriteFile(home.data / common::SecretBox::kKeyFileName, "home key");
    WriteFile(source / common::SecretBox::kKeyFileName, "other key");
    WriteFile(source / "Mail/Recv/taro/sealed1_00000000.eml",
              std::string(common::SecretBox::kSealedTextMark) + "bytes");
    const settings::BringBackResult foreign = home.BringBack(source);
    EXPECT_EQ(foreign.status, settings::BringBackStatus::KeyDiffers);
    EXPECT_FALSE(fs::exists(home.inbox / "new1_00000000.eml"));

    // A key of the copy's own that sealed nothing does not keep the mails away.
    fs::remove(source / "Mail/Recv/taro/sealed1_00000000.eml");
    const settings::BringBackResult result = home.BringBack(source);
    ASSERT_EQ(result.status, settings::BringBackStatus::Done) << result.error;
    EXPECT_EQ(result.mails, 1);
    EXPECT_FALSE(fs::exists(home.mail / "Recv/linked"));
    EXPECT_FALSE(fs::exists(home.inbox / "x1_00000000.eml"));
}

// A cancel stops the run at its next file: what came home before stays and is summed up.
TEST(BringBackMailEnvironmentTest, CancelKeepsWhatCameHome) {
    Home home;
    const fs::path source = home.dir / "copy";
    WriteFile(source / "Mail/Recv/taro/a/mail0001aa_00000000.eml", Mail("a"));
    WriteFile(source / "Mail/Recv/taro/b/mail0002aa_00000000.eml", Mail("b"));
    WriteFile(source / "Mail/Ysnd/A000009.txt", "Date: 2026/12/16 10:00:00\r\nSubject: later\r\n");
    std::atomic<bool> cancel{false};
    settings::BringBackOptions options;
    options.dataFolder = home.data;
    options.source = source;
    BringBackMailEnvironment bringBack(std::move(options));
    bringBack.SetProgress([&](const std::string& text, int) {
        if (text.ends_with("/b"))
            cancel = true;
    });
    const settings::BringBackResult result = bringBack.Run(&cancel);
    EXPECT_EQ(result.status, settings::BringBackStatus::Cancelled);
    EXPECT_EQ(result.mails, 1);
    EXPECT_EQ(result.folders.size(), 1u);
    EXPECT_TRUE(fs::exists(home.inbox / "a/mail0001aa_00000000.eml"));
    EXPECT_FALSE(fs::exists(home.inbox / "b/mail0002aa_00000000.eml"));
    EXPECT_FALSE(fs::exists(home.mail / "Ysnd/A000009.txt"));
    EXPECT_EQ(settings::BringBackSummary(result),
              "キャンセルしました。\n受信メール　　　　1件\n持ち帰りました。");
}
