// Signed and encrypted mail in the window: the display shows the content taken out of its layers
// with the signature's state above it, from private work files that go when another mail is
// shown and at the end of the run; a PKCS#12 password is asked once a run; the certificate and
// decrypt commands report what they cannot do.

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <set>
#include <sys/stat.h>

#include "common/CryptErrorText.h"
#include "common/MailItem.h"
#include "common/MailRecords.h"
#include "common/OptionBits.h"
#include "frame/widgets/MainWindow.h"
#include "reading/ReadingIds.h"
#include "reading/SmimeSession.h"
#include "reading/widgets/CCertificate.h"
#include "reading/widgets/MailDisplayController.h"
#include "reading/widgets/SmimeController.h"
#include "support/AccessibilityCheck.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RecordingServices.h"
#include "support/RunStart.h"
#include "support/SmimeMails.h"
#include "support/TempDir.h"

using namespace frame;
namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::SmimeMails;
using testsupport::WriteFile;

namespace {

// Copies the test certificates into data/Certs and writes one plain mail plus eight S/MIME mails,
// with signed or encrypted flags encoded in their names. The password is queued before the window
// starts, since the first row may already be shown and asked about. The window runs both
// MailDisplayController and SmimeController, and the work file, HTML state and information line
// are read back from the display. Show clears the pages, selects and updates a single row, and
// then settles. SmimeWithoutKeyTest turns givePassword off in its constructor, which runs before
// this SetUp.
class SmimeDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::EnsureQtApp();
        // Stops early if the prepared S/MIME mails and certificates are not available.
        ASSERT_TRUE(SmimeMails::Get().ok());
        fs::create_directories(m_dir / "data");
        fs::copy(SmimeMails::Get().certsFolder(), m_dir / "data/Certs");
        box = m_dir / "data/Mail/Recv/Box";
        WriteFile(box / ("a00_" + common::EncodeMailFileNameFlags(0, 0, 0) + ".eml"),
                  "From: b@example.jp\r\nSubject: plain\r\n\r\nplain body\r\n");
        const std::pair<const char*, uint32_t> mails[] = {
            {"opaque", common::kHeaderSigned},       {"detached", common::kHeaderSigned},
            {"encrypted", common::kHeaderEncrypted}, {"signed-encrypted", common::kHeaderEncrypted},
            {"altered", common::kHeaderSigned},      {"untrusted", common::kHeaderSigned},
            {"other-from", common::kHeaderSigned},   {"html-attached", common::kHeaderSigned}};
        for (const auto& [name, flags] : mails) {
            const fs::path file =
                box / (std::string(name) + "_" + common::EncodeMailFileNameFlags(flags, 0, 0) + ".eml");
            WriteFile(file, ReadFile(SmimeMails::Get() / (std::string(name) + ".eml")));
            // The encrypted mails are left out, so the later scan for clear text still checks
            // their files.
            if (name != std::string("encrypted") && name != std::string("signed-encrypted"))
                signedMails.insert(file);
        }
        // The first row may be shown at the start, which may ask the password already.
        if (givePassword)
            prompts.passwords = {SmimeMails::kPassword};
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = m_dir / "data";
        options.services.reading = &reading;
        options.controllers.push_back(reading::MailDisplayController::Make);
        options.controllers.push_back(reading::SmimeController::Make);
        main = frame::MakeMainWindow(options);
        testsupport::StartRun(*main);
        boxPane = main->run().lists.folders().FindFolderByPath(box.string());
        ASSERT_NE(boxPane, nullptr);
        main->run().view.currentFolderListId = boxPane->listId;
        main->run().view.currentFolderIndex = boxPane->ordinal;
        main->SwitchToList(store::kViewMailFolder, true, false);
        Settle();
    }

    reading::MailDisplayController& Display() {
        return *static_cast<reading::MailDisplayController*>(main->areas().display);
    }

    void Settle() {
        Display().WaitMailDisplayIdle();
        ASSERT_TRUE(testsupport::WaitForQueuedCalls());
    }

    int RowOf(const std::string& prefix) {
        for (int row = 0; row < boxPane->rows.Count(); ++row)
            if (fs::path(main->GetRowFilePath(boxPane->listId, row))
                    .filename()
                    .string()
                    .starts_with(prefix + "_"))
                return row;
        return -1;
    }

    void Show(const std::string& prefix) {
        reading.pages.clear();
        const int row = RowOf(prefix);
        ASSERT_GE(row, 0) << prefix;
        // Selecting only this row before updating keeps the list's selection and the shown row the
        // same.
        main->SelectOnlyRow(boxPane->listId, row);
        main->UpdateItemView(boxPane->listId, row);
        Settle();
    }

    std::string LastPage() { return reading.pages.empty() ? std::string() : ReadFile(reading.pages.back()); }

    // SetUp reads this, so a derived fixture must change it in its constructor.
    bool givePassword = true;
    std::set<fs::path> signedMails; // they carry the text in the clear
    testsupport::TempDir m_dir;
    testsupport::RecordingServices reading;
    testsupport::RecordingPrompts prompts;
    fs::path box;
    std::unique_ptr<frame::MainWindow> main;
    store::ListPane* boxPane = nullptr;
};

TEST_F(SmimeDisplayTest, ContentShowsWithTheSignaturesState) {
    struct Row {
        const char* mail;
        const char* body;
        const char* state; // the start of the line above the page
    };
    const Row rows[] = {
        {"opaque", "the meeting is at ten.", "署名は有効です（alice <alice@example.com>）"},
        {"detached", "the meeting is at ten.", "署名は有効です（alice <alice@example.com>）"},
        {"encrypted", "the meeting is at ten.", "暗号化されたメールを復号して表示しています"},
        {"signed-encrypted", "the meeting is at ten.",
         "暗号化されたメールを復号して表示しています。署名は有効です"},
        {"altered", "the meeting is at eleven.", "署名は無効です"},
        {"untrusted", "the meeting is at ten.", "署名を確認できません（mallory"},
        {"other-from", "the meeting is at ten.", "署名は無効です"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mail);
        Show(row.mail);
        ASSERT_EQ(reading.pages.size(), 1u);
        EXPECT_NE(LastPage().find(row.body), std::string::npos);
        EXPECT_NE(LastPage().find("Meeting"), std::string::npos) << "the stored mail's header comes along";
        EXPECT_TRUE(Display().infoLine().starts_with(row.state)) << Display().infoLine();
        // The verdict is the state up to the full-width parenthesis. When there is none, find
        // gives npos and substr keeps the whole state, as for 署名は無効です.
        const std::string verdict(
            std::string_view(row.state).substr(0, std::string_view(row.state).find("（")));
        EXPECT_NE(LastPage().find(verdict), std::string::npos) << "the page tells it too";
        // The signed-mail notice is not shown on the page.
        EXPECT_EQ(LastPage().find("デジタル署名がされています"), std::string::npos);
        EXPECT_EQ(boxPane->shownMailFile, main->GetRowFilePath(boxPane->listId, RowOf(row.mail)));
    }
}

TEST_F(SmimeDisplayTest, DecryptedTextStaysInPrivateFilesWhileShown) {
    Show("encrypted");
    const std::string work = Display().smimeShown().workFile;
    ASSERT_FALSE(work.empty());
    const fs::path folder = main->run().smime->files().folder();
    EXPECT_EQ(fs::path(work).parent_path(), folder);
    // The private folder must lie outside the temporary data tree.
    EXPECT_FALSE(folder.string().starts_with(m_dir.path().string())) << "never in the data folder";
    struct stat status {};
    ASSERT_EQ(::stat(work.c_str(), &status), 0);
    // Only the owner may read the work file (0600) and open its folder (0700).
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(folder.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_TRUE(reading.pages.back().starts_with(folder.string())) << "the page of decrypted text too";
    // Every file in the data tree, apart from the signed mails, is searched for the decrypted
    // sentence.
    for (const auto& entry : fs::recursive_directory_iterator(m_dir.path())) {
        if (entry.is_regular_file() && !signedMails.count(entry.path())) {
            EXPECT_EQ(ReadFile(entry.path()).find("the meeting is at ten"), std::string::npos)
                << entry.path();
        }
    }

    Show("a00");
    EXPECT_FALSE(fs::exists(work)) << "gone once another mail is shown";
    EXPECT_TRUE(fs::is_empty(folder));

    Show("encrypted");
    ASSERT_TRUE(fs::exists(Display().smimeShown().workFile));
    main.reset();
    // Destroying the window ends the run, and the private folder goes with it.
    EXPECT_FALSE(fs::exists(folder)) << "gone at the end of the run";
}

TEST_F(SmimeDisplayTest, PasswordIsAskedOncePerRun) {
    for (const char* mail : {"encrypted", "signed-encrypted", "encrypted"}) {
        Show(mail);
        EXPECT_NE(LastPage().find("the meeting is at ten."), std::string::npos) << mail;
    }
    // Three displays of encrypted mail, but only one question: the key is kept for the rest of the
    // run.
    EXPECT_EQ(prompts.questions.size(), 1u);
    EXPECT_NE(prompts.LastQuestion().find("bob.p12"), std::string::npos);
}

// The user cancels the password question.
class SmimeWithoutKeyTest : public SmimeDisplayTest {
protected:
    // Set here because SetUp reads it, and SetUp runs after the constructor.
    SmimeWithoutKeyTest() { givePassword = false; }
};

TEST_F(SmimeWithoutKeyTest, TheMailShowsAsStoredAndDecryptReports) {
    Show("encrypted");
    ASSERT_EQ(reading.pages.size(), 1u);
    // Without the key the stored form is shown, and no work file is made.
    EXPECT_EQ(LastPage().find("the meeting is at ten."), std::string::npos);
    EXPECT_TRUE(Display().smimeShown().workFile.empty());
    main->OnCommand(reading::kSmimeDecrypt);
    EXPECT_EQ(prompts.LastMessage(), "復号化に失敗しました。");
    main->OnCommand(reading::kSmimeCertificate);
    // For an encrypted mail that could not be decrypted, the certificate command reports the
    // decrypt-failed error text. For a plain mail it gives its own message.
    EXPECT_EQ(prompts.LastMessage(), common::GetCryptErrorText(common::kCryptErrorDecryptFailed));
    Show("a00");
    main->OnCommand(reading::kSmimeCertificate);
    EXPECT_EQ(prompts.LastMessage(), "電子証明書を持っていません");
}

TEST_F(SmimeDisplayTest, SignedRowTakesTheHtmlAndAttachmentMarksOfItsContent) {
    const int listId = boxPane->listId;
    const uint32_t before = main->GetRowFlags(listId, RowOf("html-attached"));
    // Before the mail is shown, the signed wrapper hides both marks from the row.
    ASSERT_EQ(before & (common::kHeaderHasHtml | common::kHeaderHasAttachment), 0u)
        << "the wrapper hides them";
    const int imageBefore = boxPane->rows.Row(RowOf("html-attached")).image;

    Show("html-attached");
    const int row = RowOf("html-attached");
    const fs::path file = main->GetRowFilePath(listId, row);
    // After the mail is shown, the file has a new name encoding the flags 0x30, and the row now
    // points at it.
    EXPECT_EQ(file.filename(), "html-attached_" + common::EncodeMailFileNameFlags(0x30, 0, 0) + ".eml");
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(main->GetRowFlags(listId, row), before | common::kHeaderHasHtml | common::kHeaderHasAttachment);
    EXPECT_NE(boxPane->rows.Row(row).image, imageBefore) << "the row's icon shows the marks";
    EXPECT_EQ(boxPane->shownMailFile, file.string());
    EXPECT_EQ(Display().smimeShown().mailPath, file.string());

    // From now on the option to show HTML mail as HTML finds it.
    main->run().settings.optionsWord |= common::kOptionHtmlAsHtml;
    Show("a00");
    Show("html-attached");
    EXPECT_TRUE(Display().htmlShown());
    EXPECT_NE(LastPage().find("the agenda is attached."), std::string::npos);

    // The list file is written with the new name by the save at the end of the run.
    main->OnQueryEndSession();
    EXPECT_NE(ReadFile(box / "list.txt").find(file.filename().string()), std::string::npos);
}

TEST_F(SmimeDisplayTest, CertificateDialogShowsChainAndVerdict) {
    std::string verdict, details;
    int chainLength = 0;
    prompts.answerDialog = [&](QDialog& dialog) {
        // A reference dynamic_cast throws std::bad_cast if the shown dialog is not a CCertificate.
        auto& certificate = dynamic_cast<reading::CCertificate&>(dialog);
        EXPECT_TRUE(testsupport::AccessibilityFindings(&dialog).isEmpty())
            << testsupport::AccessibilityFindings(&dialog).join("\n").toStdString();
        verdict = certificate.verdictLine()->text().toStdString();
        chainLength = certificate.chainList()->count();
        details = certificate.details()->toPlainText().toStdString();
        return QDialog::Accepted;
    };
    Show("detached");
    main->OnCommand(reading::kSmimeCertificate);
    ASSERT_EQ(prompts.dialogs.size(), 1u);
    EXPECT_TRUE(verdict.starts_with("署名は有効です")) << verdict;
    // Two certificates in the chain: alice and the test CA that issued it.
    EXPECT_EQ(chainLength, 2) << "alice and the test CA";
    EXPECT_NE(details.find("発行先: emailAddress=alice@example.com,CN=alice"), std::string::npos) << details;
    EXPECT_NE(details.find("発行者: CN=Test CA"), std::string::npos);
    EXPECT_NE(details.find("SHA-256 指紋: "), std::string::npos);

    Show("untrusted");
    main->OnCommand(reading::kSmimeCertificate);
    EXPECT_TRUE(verdict.starts_with("署名を確認できません")) << verdict;
    // The untrusted signer's chain holds only its own certificate.
    EXPECT_EQ(chainLength, 1) << "nothing above a certificate nobody trusts";
}

} // namespace
