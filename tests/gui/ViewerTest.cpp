// Viewer windows with the real reading service: a row opens in a window of its own that shows
// the mail in the safe view from work files of its own; every viewer is tracked, closing by the
// user, by the deletion of its list and at the end of the main window; the viewer's keys step the
// main window's list; its print button prints the mail it shows; a double click on a row opens
// one, which always has a title, shows no engine menu and closes on Escape.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QTest>
#include <QWebEnginePage>

#include <memory>

#include "app/WindowControllers.h"
#include "common/DataFolder.h"
#include "common/MailItem.h"
#include "common/OptionBits.h"
#include "common/PathUtil.h"
#include "frame/widgets/MainWindow.h"
#include "mainwnd/MainCommandIds.h"
#include "reading/widgets/CViewer.h"
#include "reading/widgets/HtmlPrinter.h"
#include "reading/widgets/MailDisplayController.h"
#include "reading/widgets/ReadingService.h"
#include "store/ListIds.h"
#include "store/widgets/CColorList.h"
#include "support/PdfText.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::WriteFile;

namespace {

constexpr int kLoadTimeoutMs = testsupport::kHangTimeoutMs;

QString PlainText(QWebEnginePage* page) {
    QString text;
    bool done = false;
    page->toPlainText([&](const QString& value) {
        text = value;
        done = true;
    });
    testsupport::WaitFor([&] { return done; }, kLoadTimeoutMs);
    return text;
}

class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::EnsureQtApp(testsupport::QtAppKind::WithWebEngine);
        box = dir / "data/Mail/Recv/Box";
        const std::string read = common::EncodeMailFileNameFlags(common::kMailFlagRead, 0, 0);
        WriteFile(box / ("a00_" + read + ".eml"),
                  "From: a@example.jp\r\nSubject: first\r\n\r\nfirst body\r\n");
        WriteFile(box / ("b00_" + read + ".eml"),
                  "From: b@example.jp\r\nSubject: second\r\n\r\nsecond body\r\n");
        service.openLink = [this](const QUrl& url) { opened << url; };
        frame::StartOptions options;
        options.dataFolder = dir / "data";
        options.prompts = &prompts;
        options.services.reading = &service;
        options.controllers = app::WindowControllers(&service);
        main = frame::MakeMainWindow(options);
        testsupport::StartRun(*main);
        main->widget().resize(1000, 700);
        main->widget().show();
        pane = main->run().lists.folders().FindFolderByPath(box.string());
        ASSERT_NE(pane, nullptr);
        main->run().view.currentFolderListId = pane->listId;
        main->run().view.currentFolderIndex = pane->ordinal;
        main->SwitchToList(store::kViewMailFolder, true, false);
        ASSERT_EQ(pane->rows.Count(), 2);
    }

    void TearDown() override { main.reset(); }

    int RowOf(const std::string& prefix) {
        for (int row = 0; row < pane->rows.Count(); ++row)
            if (fs::path(main->GetRowFilePath(pane->listId, row)).filename().string().starts_with(prefix))
                return row;
        return -1;
    }

    // The viewer opened last.
    reading::CViewer* Open(const std::string& prefix) {
        service.OpenRowInViewer(main->run(), *main, pane->listId, RowOf(prefix));
        return Newest();
    }

    reading::CViewer* Newest() {
        int newest = 0;
        for (int viewer = 1; viewer < 1000; ++viewer)
            if (service.viewerWindow(viewer))
                newest = viewer;
        return service.viewerWindow(newest);
    }

    bool Shows(reading::CViewer* viewer, const QString& words) {
        return testsupport::WaitFor(
            [&] { return PlainText(viewer->content()->view()->page()).contains(words); }, kLoadTimeoutMs);
    }

    testsupport::TempDir dir;
    testsupport::RecordingPrompts prompts;
    reading::ReadingService service;
    QList<QUrl> opened;
    fs::path box;
    std::unique_ptr<frame::MainWindow> main;
    store::ListPane* pane = nullptr;
};

} // namespace

TEST_F(ViewerTest, ARowOpensInAWindowOfItsOwnFromItsOwnWorkFiles) {
    // What the display worker parsed last must survive a viewer's parse.
    const fs::path displayText = common::GetWorkTempPath(main->run().dataFolder, "Temp.txt");
    WriteFile(displayText, "the display's text");

    reading::CViewer* viewer = Open("a00");
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(viewer->isWindow());
    EXPECT_TRUE(Shows(viewer, "first body"));
    EXPECT_EQ(common::ReadWholeFile(displayText).value_or(""), "the display's text");
    EXPECT_EQ(fs::path(viewer->pagePath()), viewer->workFiles().textPage);
    EXPECT_TRUE(viewer->statusLine()->text().contains(QStringLiteral("2件存在します")));
    EXPECT_TRUE(viewer->windowTitle().contains(QStringLiteral("first")));

    // Two viewers of the same list keep apart.
    reading::CViewer* other = Open("b00");
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, viewer);
    EXPECT_TRUE(Shows(other, "second body"));
    EXPECT_NE(other->workFiles().text, viewer->workFiles().text);
    EXPECT_TRUE(PlainText(viewer->content()->view()->page()).contains("first body"));
}

TEST_F(ViewerTest, ADoubleClickOnARowOpensItInATitledViewerThatEscapeCloses) {
    // The default options and a shown content view: the setting to see the mail on its own.
    ASSERT_FALSE(main->run().flags.contentViewHidden);
    ASSERT_TRUE(main->run().settings.optionsWord & common::kOptionDoubleClickFullScreen);
    int bareWindows = 0;
    service.showFullScreen = [&](const QUrl&, const QString&) { ++bareWindows; };
    store::CColorList* list = main->ListControl(pane->listId);
    ASSERT_NE(list, nullptr);
    const int row = RowOf("b00");
    QRect cell; // the widest cell of the row
    for (int column = 0; column < list->model()->columnCount(); ++column)
        if (const QRect rect = list->visualRect(list->model()->index(row, column));
            rect.width() > cell.width())
            cell = rect;
    ASSERT_FALSE(cell.isEmpty());
    // A double click as the desktop delivers it: a click, then the second press.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());

    EXPECT_EQ(bareWindows, 0);
    QPointer<reading::CViewer> viewer = Newest();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(Shows(viewer, "second body"));
    EXPECT_TRUE(viewer->windowTitle().contains(QStringLiteral("second")));
    EXPECT_EQ(viewer->content()->view()->contextMenuPolicy(), Qt::NoContextMenu);

    // Escape in the find bar closes only the bar.
    viewer->content()->OpenFindBar();
    auto* findField = viewer->content()->findBar()->findChild<QLineEdit*>();
    ASSERT_NE(findField, nullptr);
    QTest::keyClick(findField, Qt::Key_Escape);
    EXPECT_FALSE(viewer->content()->findBar()->isVisible());
    EXPECT_TRUE(viewer->isVisible());

    viewer->content()->view()->setFocus();
    QWidget* page = viewer->content()->view()->focusProxy();
    QTest::keyClick(page ? page : viewer->content()->view(), Qt::Key_Escape);
    EXPECT_TRUE(testsupport::WaitFor([&] { return !viewer || !viewer->isVisible(); }));
}

TEST_F(ViewerTest, AViewerWhoseListLostItsRowsStillHasATitle) {
    reading::CViewer* viewer = Open("a00");
    ASSERT_NE(viewer, nullptr);
    pane->rows.Clear();
    viewer->ShowMail();
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("メールビューア"));
}

TEST_F(ViewerTest, CtrlPeriodAndCommaStepTheMainWindowsList) {
    reading::CViewer* viewer = Open("a00");
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(Shows(viewer, "first body"));
    QTest::keyClick(viewer, Qt::Key_Period, Qt::ControlModifier);
    EXPECT_TRUE(Shows(viewer, "second body"));
    EXPECT_EQ(main->SelectedRows(pane->listId), std::vector<int>{RowOf("b00")});
    QTest::keyClick(viewer, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_TRUE(Shows(viewer, "first body"));
}

TEST_F(ViewerTest, EveryViewerIsTrackedAndClosedByItsListOrTheWindowsEnd) {
    QPointer<reading::CViewer> first = Open("a00");
    QPointer<reading::CViewer> second = Open("b00");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(service.viewerTable().Count(), 2u);
    const std::vector<fs::path> files{first->workFiles().textPage, second->workFiles().textPage};

    // The user closes one: it is forgotten and deleted.
    first->reject();
    // It is deleted once its own close event is done.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(service.viewerTable().Count(), 1u);

    // The folder goes away: its viewers close before its list is freed.
    service.CloseViewersOfList(*main, pane->listId);
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(service.viewerTable().Count(), 0u);
    for (const fs::path& file : files)
        EXPECT_FALSE(fs::exists(file)) << file;

    // The main window's end closes whatever is left.
    QPointer<reading::CViewer> third = Open("a00");
    ASSERT_TRUE(third);
    service.CloseAllViewers(*main);
    EXPECT_TRUE(third.isNull());
    EXPECT_EQ(service.viewerTable().Count(), 0u);
}

TEST_F(ViewerTest, AViewerOpensInTheSizeAndPlaceTheUserGaveTheLastOne) {
    QPointer<reading::CViewer> first = Open("a00");
    ASSERT_TRUE(first);
    QCoreApplication::processEvents();
    // 680 high, as wide as its buttons need; opening another is not a resize by the user.
    EXPECT_EQ(first->height(), 680);
    const QSize laidOut = first->size();
    QPointer<reading::CViewer> untouched = Open("b00");
    ASSERT_TRUE(untouched);
    QCoreApplication::processEvents();
    EXPECT_EQ(untouched->size(), laidOut);

    first->setGeometry(40, 50, laidOut.width() + 60, 420);
    first->reject();
    QPointer<reading::CViewer> next = Open("b00");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->size(), QSize(laidOut.width() + 60, 420));
}

TEST_F(ViewerTest, AMaximisedViewerLeavesTheLastNormalSizeAndPlaceForTheNext) {
    QPointer<reading::CViewer> first = Open("a00");
    ASSERT_TRUE(first);
    QCoreApplication::processEvents();
    const QRect normal(40, 50, first->width() + 60, 420);
    first->setGeometry(normal);
    first->showMaximized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(first->isMaximized());
    ASSERT_NE(first->geometry(), normal);
    first->reject();
    QPointer<reading::CViewer> second = Open("b00");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->geometry(), normal);

    // A window manager that resizes before it tells the window it is maximised.
    QCoreApplication::processEvents();
    const QRect screen = second->screen()->availableGeometry();
    second->setGeometry(screen);
    second->setWindowState(Qt::WindowMaximized);
    QCoreApplication::processEvents();
    second->reject();
    QPointer<reading::CViewer> third = Open("a00");
    ASSERT_TRUE(third);
    EXPECT_EQ(third->geometry(), normal);
}

TEST_F(ViewerTest, AMissingFileOpensNothingAndTheOpenCommandUsesTheSelectedRow) {
    const int row = RowOf("a00");
    fs::remove(main->GetRowFilePath(pane->listId, row));
    service.OpenRowInViewer(main->run(), *main, pane->listId, row);
    EXPECT_EQ(service.viewerTable().Count(), 0u);

    main->SelectOnlyRow(pane->listId, RowOf("b00"));
    main->OnCommand(mainwnd::kCmdOpenItemInViewer);
    ASSERT_EQ(service.viewerTable().Count(), 1u);
    reading::CViewer* viewer = service.viewerWindow(1);
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(Shows(viewer, "second body"));
}

TEST_F(ViewerTest, ThePrintButtonPrintsTheMailTheViewerShows) {
    const fs::path pdf = dir / "printed.pdf";
    // The user picks printing into a file in the print dialog.
    prompts.answerDialog = [&](QDialog& dialog) {
        auto* print = qobject_cast<QPrintDialog*>(&dialog);
        if (!print)
            return int(QDialog::Rejected);
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(QString::fromStdString(pdf.string()));
        return int(QDialog::Accepted);
    };
    reading::CViewer* viewer = Open("b00");
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(Shows(viewer, "second body"));
    viewer->button(reading::CViewer::kPrint)->click();
    EXPECT_EQ(prompts.dialogs, std::vector<std::string>{"QPrintDialog"});
    ASSERT_TRUE(testsupport::WaitFor([] { return !reading::IsHtmlPrintBusy(); }, kLoadTimeoutMs));
    const std::string text = testsupport::PdfText(pdf);
    EXPECT_NE(text.find("second body"), std::string::npos) << text;
}
