// Signed and encrypted mail on screen with the real reading service: the content view shows a
// decrypted mail with its state above it, and a viewer opened by the signed-content command shows
// a signed mail with the signature's state in its status line, from private work files that go
// with the window.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QWebEnginePage>

#include <memory>

#include "app/WindowControllers.h"
#include "common/MailItem.h"
#include "frame/widgets/MainWindow.h"
#include "reading/ReadingIds.h"
#include "reading/SmimeSession.h"
#include "reading/widgets/CViewer.h"
#include "reading/widgets/MailDisplayController.h"
#include "reading/widgets/ReadingService.h"
#include "store/ListIds.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RunStart.h"
#include "support/SmimeMails.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::SmimeMails;
using testsupport::WriteFile;

namespace {

// Asks the page for its text and runs the event loop until the answer arrives or the hang timeout
// passes; on timeout the result is an empty string.
QString PlainText(QWebEnginePage* page) {
    QString text;
    bool done = false;
    page->toPlainText([&](const QString& value) {
        text = value;
        done = true;
    });
    testsupport::WaitFor([&] { return done; }, testsupport::kHangTimeoutMs);
    return text;
}

// Each poll sends one request and waits for its answer before the next, so requests never pile up
// in the renderer.
bool Shows(QWebEnginePage* page, const QString& words) {
    return testsupport::WaitFor([&] { return PlainText(page).contains(words); }, testsupport::kHangTimeoutMs);
}

class SmimeViewTest : public ::testing::Test {
protected:
    // Everything the run reads is put in place before the main window starts: certificates under
    // data/Certs, the two mails in Recv/Box, and the password answer.
    void SetUp() override {
        testsupport::EnsureQtApp(testsupport::QtAppKind::WithWebEngine);
        ASSERT_TRUE(SmimeMails::Get().ok());
        fs::create_directories(dir / "data");
        fs::copy(SmimeMails::Get().certsFolder(), dir / "data/Certs");
        const fs::path box = dir / "data/Mail/Recv/Box";
        // Each file name is the mail's prefix, an underscore and the encoded flags for all-zero
        // values; RowOf finds rows by that prefix-and-underscore form.
        for (const char* name : {"encrypted", "other-from"})
            WriteFile(box / (std::string(name) + "_" + common::EncodeMailFileNameFlags(0, 0, 0) + ".eml"),
                      ReadFile(SmimeMails::Get() / (std::string(name) + ".eml")));
        // Only one password is queued, which matches the single password question the test expects
        // for the whole run.
        prompts.passwords = {SmimeMails::kPassword};
        frame::StartOptions options;
        options.dataFolder = dir / "data";
        options.prompts = &prompts;
        options.services.reading = &service;
        options.controllers = app::WindowControllers(&service);
        main = frame::MakeMainWindow(options);
        testsupport::StartRun(*main);
        main->widget().resize(1000, 700);
        main->widget().show();
        // The folder is looked up only after the run has started, since the run builds the folder
        // table from the files.
        pane = main->run().lists.folders().FindFolderByPath(box.string());
        ASSERT_NE(pane, nullptr);
        // Makes the box the current folder and switches to its list, so row selections go to the
        // content view.
        main->run().view.currentFolderListId = pane->listId;
        main->run().view.currentFolderIndex = pane->ordinal;
        main->SwitchToList(store::kViewMailFolder, true, false);
    }

    void TearDown() override { main.reset(); }

    // Returns -1 when no file in the pane starts with the prefix and an underscore.
    int RowOf(const std::string& prefix) {
        for (int row = 0; row < pane->rows.Count(); ++row)
            if (fs::path(main->GetRowFilePath(pane->listId, row))
                    .filename()
                    .string()
                    .starts_with(prefix + "_"))
                return row;
        return -1;
    }

    // Selecting a row does not by itself refresh the display, so the item view is updated for the
    // same row.
    void Select(const std::string& prefix) {
        main->SelectOnlyRow(pane->listId, RowOf(prefix));
        main->UpdateItemView(pane->listId, RowOf(prefix));
    }

    testsupport::TempDir dir;
    testsupport::RecordingPrompts prompts;
    reading::ReadingService service;
    std::unique_ptr<frame::MainWindow> main;
    store::ListPane* pane = nullptr;
};

} // namespace

TEST_F(SmimeViewTest, ContentViewAndViewerShowTheContentWithItsState) {
    // The cast relies on the display area being a MailDisplayController.
    auto& display = *static_cast<reading::MailDisplayController*>(main->areas().display);
    Select("encrypted");
    ASSERT_NE(service.contentView(), nullptr);
    EXPECT_TRUE(Shows(service.contentView()->view()->page(), "the meeting is at ten."));
    EXPECT_EQ(display.infoLine(), "暗号化されたメールを復号して表示しています");

    Select("other-from");
    main->OnCommand(reading::kSmimeSignedContent);
    reading::CViewer* viewer = nullptr;
    // The signed-content command's viewer gets a number that is not known here, so numbers 1 to 99
    // are tried and the first window found is used.
    for (int number = 1; number < 100 && !viewer; ++number)
        viewer = service.viewerWindow(number);
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(Shows(viewer->content()->view()->page(), "the meeting is at ten."));
    EXPECT_NE(viewer->statusLine()->text().indexOf("署名は無効です"), -1)
        << viewer->statusLine()->text().toStdString();
    // The viewer's work file must sit in the run's S/MIME work folder and be removed when the
    // viewer is rejected.
    const fs::path work = viewer->smimeFile();
    ASSERT_FALSE(work.empty());
    EXPECT_EQ(work.parent_path(), main->run().smime->files().folder());
    viewer->reject();
    EXPECT_FALSE(fs::exists(work)) << "the viewer's work file goes with it";
    EXPECT_EQ(prompts.questions.size(), 1u) << "one password question for the run";
}
