// Saving mails of the main window's list into files: the shown page as HTML that carries its
// pictures, a mail as text, the selected mails as ".eml" files on the desktop, and the questions,
// refusals and failures on the way.

#include <gtest/gtest.h>

#include <QItemSelectionModel>

#include <cstdlib>
#include <set>

#include "app/WindowControllers.h"
#include "common/Base64.h"
#include "common/SecretBox.h"
#include "frame/widgets/MainWindow.h"
#include "mainwnd/MainCommandIds.h"
#include "mainwnd/widgets/MailSaveController.h"
#include "store/ListIds.h"
#include "store/SendItemRecordFile.h"
#include "store/widgets/CColorList.h"
#include "support/DataFolderBuilder.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RecordingServices.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// VELM_FIXTURES is defined at build time, and the save fixtures sit in its "save" folder.
const fs::path kFixtures = fs::path(VELM_FIXTURES) / "save";

// Points the desktop of the user-dirs file at a folder for one test, and back afterwards.
class DesktopFolder {
public:
    // Keeps any previous XDG_CONFIG_HOME, writes a user-dirs.dirs under `config` naming `desktop`
    // as the desktop, and points XDG_CONFIG_HOME at `config`.
    DesktopFolder(const fs::path& config, const fs::path& desktop) {
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            m_old = old;
        WriteFile(config / "user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + desktop.string() + "\"\n");
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    }
    // Restores the kept value, or unsets the variable when there was none before.
    ~DesktopFolder() {
        if (m_old)
            ::setenv("XDG_CONFIG_HOME", m_old->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }

private:
    // Empty when XDG_CONFIG_HOME was unset at construction.
    std::optional<std::string> m_old;
};

class MailSaveWindowTest : public ::testing::Test {
protected:
    // Three mails: a1 copied from the fixture with attachments, a2 with no Subject header, and a3
    // written scrambled.
    void SetUp() override {
        testsupport::EnsureQtApp();
        folder.Account(0, "home");
        folder.WriteSettings();
        WriteFile(inbox() / "a1_00000001.eml", ReadFile(kFixtures / "jis-attachments.eml"));
        WriteFile(inbox() / "a2_00000000.eml",
                  "From: x@example.org\r\nDate: Mon, 01 Jul 2024 10:00:00 +0900\r\n\r\nno subject\r\n");
        // a3 is stored scrambled by the data folder's SecretBox, so the window has to unscramble
        // it to save it plainly.
        common::SecretBox box(dir / "data");
        WriteFile(inbox() / "a3_00100000.eml", box.ScrambleText(ReadFile(kFixtures / "plain.eml")));
    }
    void TearDown() override { main.reset(); }

    fs::path inbox() const { return dir / "data/Mail/Recv/home"; }

    // Built with the window controllers and a recording reading service, which supplies shown
    // pages and records attachment dialogs. All three mails must be listed as soon as StartRun
    // returns.
    void Start() {
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = dir / "data";
        options.controllers = app::WindowControllers();
        options.services.reading = &reading;
        main = frame::MakeMainWindow(options);
        ASSERT_TRUE(testsupport::StartRun(*main));
        pane = main->run().lists.folders().FindReceiveFolderByAccount(0);
        ASSERT_NE(pane, nullptr);
        ASSERT_EQ(pane->rows.Count(), 3);
    }

    // Selects the rows whose files start with the prefixes.
    void Select(const std::vector<std::string>& prefixes) {
        // Any row whose file name starts with a prefix is selected, so one prefix may select
        // several rows.
        store::CColorList* control = main->ListControl(pane->listId);
        control->selectionModel()->clearSelection();
        for (int row = 0; row < pane->rows.Count(); ++row)
            for (const std::string& prefix : prefixes)
                if (pane->rows.Cell(row, pane->columns.fileColumn).starts_with(prefix))
                    control->selectionModel()->select(control->model()->index(row, 0),
                                                      QItemSelectionModel::Select |
                                                          QItemSelectionModel::Rows);
    }

    testsupport::TempDir dir;
    testsupport::DataFolderBuilder folder{dir / "data"};
    testsupport::RecordingPrompts prompts;
    testsupport::RecordingServices reading;
    std::unique_ptr<frame::MainWindow> main;
    const store::ListPane* pane = nullptr;
};

} // namespace

TEST_F(MailSaveWindowTest, TextAndHtmlSaveOneMailAndAskBeforeReplacing) {
    Start();
    // Two rows: both commands say to select one.
    Select({"a1", "a2"});
    // With two rows selected, each command answers with the select-one message. Messages are
    // cleared first so LastMessage belongs to that command.
    for (int command : {mainwnd::kCmdSaveAsText, mainwnd::kCmdSaveAsHtml}) {
        prompts.messages.clear();
        main->OnCommand(command);
        EXPECT_EQ(prompts.LastMessage(), mainwnd::kSaveOneItemText);
    }

    Select({"a1"});
    const fs::path text = dir / "out/会議.txt";
    // The folder is created beforehand because the save writes only the file itself.
    fs::create_directories(text.parent_path());
    prompts.saveFile = text.string();
    main->OnCommand(mainwnd::kCmdSaveAsText);
    // The proposed name comes from the subject, while the file is written under the name the
    // prompt returned.
    EXPECT_EQ(prompts.proposedSaveFiles.back(), "会議の資料.txt") << "the name comes from the subject";
    EXPECT_EQ(ReadFile(text), ReadFile(kFixtures / "jis-attachments.txt"));

    // An existing file is replaced only on OK.
    WriteFile(text, "kept");
    // The replace question is answered with Cancel, so the file keeps its "kept" text.
    prompts.answers = {false};
    main->OnCommand(mainwnd::kCmdSaveAsText);
    EXPECT_EQ(prompts.LastQuestion(), mainwnd::kSaveReplaceQuestion);
    EXPECT_EQ(ReadFile(text), "kept");

    // The shown page goes out with its picture inside it.
    const fs::path picture = dir / "data/Mail/Attf/1/p.png";
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "x";
    WriteFile(picture, png);
    const fs::path page = dir / "data/Temp/page0.htm";
    // The page points at the picture by file URL. Saving it as HTML swaps that for a data URL
    // holding the picture's base64 bytes.
    WriteFile(page, "<html><img src=\"file://" + picture.string() + "\"></html>");
    // The recording reading service hands this path over as the shown page.
    reading.pages.push_back(page.string());
    const fs::path html = dir / "out/page.htm";
    prompts.saveFile = html.string();
    main->OnCommand(mainwnd::kCmdSaveAsHtml);
    EXPECT_EQ(ReadFile(html),
              "<html><img src=\"data:image/png;base64," + common::Base64Encode(png) + "\"></html>");
    // Removing the picture folder afterwards checks that the saved page no longer needs it.
    fs::remove_all(picture.parent_path());
    EXPECT_NE(ReadFile(html).find("base64"), std::string::npos) << "the page stands without the work files";
}

TEST_F(MailSaveWindowTest, SelectedMailsGoToTheDesktopPlainAndFailuresAreCounted) {
    const fs::path desktop = dir / "home/Desktop";
    fs::create_directories(desktop);
    // Pointed before Start so the window finds this desktop. The guard restores the environment
    // when the test ends.
    DesktopFolder pointed(dir / "config", desktop);
    Start();
    Select({"a1", "a2", "a3"});
    main->OnCommand(mainwnd::kCmdSaveEmlToDesktop);
    // All three mails are written with no message shown.
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(ReadFile(desktop / "会議の資料.eml"), ReadFile(kFixtures / "jis-attachments.eml"));
    // The sealed mail's row shows no subject either: the second of one name gets a number.
    std::multiset<std::string> untitled;
    // Which untitled mail gets the numbered name is not fixed, so both contents are compared as a
    // multiset.
    for (const char* name : {"件名なし.eml", "件名なし0.eml"})
        untitled.insert(ReadFile(desktop / name));
    // a3's output equals the plain fixture rather than the scrambled stored file.
    EXPECT_EQ(untitled, (std::multiset<std::string>{ReadFile(inbox() / "a2_00000000.eml"),
                                                    ReadFile(kFixtures / "plain.eml")}))
        << "a sealed mail goes plain";

    // Asked again: Cancel at the first existing file stops the command; a folder standing where
    // a file would go fails and is reported with the count written.
    prompts.answers = {false};
    // Cancel at the first replace question stops the whole command: one question, no message,
    // nothing more written.
    main->OnCommand(mainwnd::kCmdSaveEmlToDesktop);
    EXPECT_EQ(prompts.LastQuestion(), mainwnd::kExportReplaceQuestion);
    EXPECT_EQ(prompts.questions.size(), 1u);
    EXPECT_TRUE(prompts.messages.empty());

    fs::remove(desktop / "件名なし.eml");
    // A folder with a child now stands at one file name, so that write fails while the other two
    // names are replaced.
    fs::create_directories(desktop / "件名なし.eml/inside");
    main->OnCommand(mainwnd::kCmdSaveEmlToDesktop);
    ASSERT_EQ(prompts.messages.size(), 1u);
    // The message counts the 2 mails that were written and names the file that failed.
    EXPECT_TRUE(prompts.messages[0].text.starts_with("2 件")) << prompts.messages[0].text;
    EXPECT_NE(prompts.messages[0].text.find("件名なし.eml"), std::string::npos);
}

TEST_F(MailSaveWindowTest, WithoutADesktopTheUserNamesTheFolder) {
    // The desktop named here is never created, so the command asks for a folder instead.
    DesktopFolder pointed(dir / "config", dir / "no-desktop");
    Start();
    Select({"a1"});
    main->OnCommand(mainwnd::kCmdSaveEmlToDesktop);
    EXPECT_EQ(prompts.LastQuestion(), "エクスポートするフォルダを指定する");
    // With no folder chosen, nothing is written to the current directory.
    EXPECT_FALSE(fs::exists(fs::current_path() / "会議の資料.eml"));

    prompts.folder = (dir / "chosen").string();
    fs::create_directories(prompts.folder);
    // Once the prompt returns a folder, the same command writes the mail there.
    main->OnCommand(mainwnd::kCmdSaveEmlToDesktop);
    EXPECT_TRUE(fs::exists(dir / "chosen/会議の資料.eml"));
}

// The attachments command opens the dialog for one mail that has attachments or one item that
// lists some, and for nothing else.
TEST_F(MailSaveWindowTest, AttachmentsOpenOnlyForOneRowThatHasSome) {
    const fs::path attached = dir / "資料.txt";
    WriteFile(attached, "x");
    // Two send records go into Ysnd under the drafts list id, and only N000000 lists an
    // attachment.
    store::SendItemFileEnv env;
    env.mailRoot = dir / "data/Mail";
    fs::create_directories(dir / "data/Mail/Ysnd");
    for (const char* name : {"N000000.txt", "N000001.txt"}) {
        common::SendItemRecord record;
        record.replyKind = 4;
        record.to = "to@example.jp";
        record.subject = name;
        record.body = "body";
        if (std::string(name) == "N000000.txt")
            record.attachments = attached.string();
        const std::string path = (dir / "data/Mail/Ysnd" / name).string();
        ASSERT_TRUE(store::WriteSendItemRecord(path, path, record, store::kDraftsListId, env));
    }
    Start();
    // Two rows, then a2 alone, which has no attachments. Neither opens the dialog.
    for (const std::vector<std::string>& rows : std::vector<std::vector<std::string>>{{"a1", "a2"}, {"a2"}}) {
        Select(rows);
        main->OnCommand(mainwnd::kCmdSaveAttachmentsOfRow);
    }
    EXPECT_TRUE(reading.attachmentDialogs.empty()) << "two rows, and a mail without attachments";
    Select({"a1"});
    main->OnCommand(mainwnd::kCmdSaveAttachmentsOfRow);
    ASSERT_EQ(reading.attachmentDialogs.size(), 1u);
    // The dialog is opened with the selected mail's path.
    EXPECT_EQ(fs::path(reading.attachmentDialogs[0].mailPath).filename(), "a1_00000001.eml");

    main->SwitchToList(store::kViewDrafts, true, false);
    pane = main->FindList(store::kDraftsListId);
    ASSERT_EQ(pane->rows.Count(), 2);
    // N000001 lists no attachment and opens nothing. N000000 opens a dialog whose file list holds
    // the attached path.
    for (const char* record : {"N000001", "N000000"}) {
        Select({record});
        main->OnCommand(mainwnd::kCmdSaveAttachmentsOfRow);
    }
    ASSERT_EQ(reading.attachmentDialogs.size(), 2u);
    EXPECT_EQ(reading.attachmentDialogs[1].files, std::vector<std::string>{attached.string()});
}
