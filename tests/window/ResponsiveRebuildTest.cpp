// The list rebuild at the start of a run and after a settings change runs while the window's event
// loop does: its progress window is up and answers, its close box stops the rebuild, and the lists
// stay whole (rebuilt or as they were), the start or the settings going on afterwards. The rebuild
// is held inside its address-list pass by a named pipe among the address book's files, which the
// test opens and closes, so nothing here depends on how fast the machine is.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>

#include "common/DataFolder.h"
#include "frame/widgets/MainWindow.h"
#include "frame/widgets/Services.h"
#include "settings/widgets/SetupController.h"
#include "store/ListIds.h"
#include "store/widgets/RebuildController.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/TempDir.h"

using namespace frame;
namespace fs = std::filesystem;

namespace {

constexpr int kHeldMails = 300;
constexpr const char* kCard = "BEGIN:VCARD\r\nN:Taro\r\nEMAIL:taro@example.jp\r\nEND:VCARD\r\n";

// The progress window shown now, if any.
QWidget* ShownRebuildProgress() {
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == "progressWindow" && widget->isVisible())
            return widget;
    return nullptr;
}

// Settings pages whose OK shows one more column of the address list.
class AddressColumnPages : public SettingsServices {
public:
    bool OpenJunkSettings(RunContext&, MainWindowPort&) override { return false; }
    bool RunSetupSheet(RunContext& run, MainWindowPort&, int) override {
        common::CDisplayItem& item = run.settings.displayItems.Entry(common::kAddressListTable, 0);
        item.show = item.show ? 0 : 1;
        return true;
    }
};

class ResponsiveRebuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::EnsureQtApp();
        for (int n = 0; n < kHeldMails; ++n)
            testsupport::WriteFile(box / ("m" + std::to_string(n) + "_00000000.eml"),
                                   "From: a@example.jp\r\nSubject: mail " + std::to_string(n) +
                                       "\r\n\r\nbody\r\n");
        fs::create_directories(group);
    }
    void TearDown() override {
        if (m_writer >= 0)
            ::close(m_writer);
    }

    void Make(Services services = {}) {
        StartOptions options;
        options.prompts = &prompts;
        options.offerPresetAccount = false;
        options.dataFolder = m_dir / "data";
        options.services = services;
        main = MakeMainWindow(options);
    }

    // A pipe among the address book's files: the rebuild's address-list pass waits in it.
    void HoldRebuild() {
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        m_writer = -1;
    }
    // Serves the event loop until the rebuild is inside the pipe, and then what it sent before.
    bool RebuildHeld() {
        return testsupport::WaitFor([this] {
                   if (m_writer < 0)
                       m_writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                   return m_writer >= 0;
               }) &&
               testsupport::WaitForQueuedCalls();
    }
    // The pipe ends empty and goes: the pass reads nothing more.
    void ReleaseRebuild() {
        ::unlink(pipe.c_str());
        ::close(m_writer);
        m_writer = -1;
    }

    store::ListPane& Folder() { return *main->run().lists.folders().FindFolderByPath(box.string()); }
    int Rows(int listId) { return main->FindList(listId)->rows.Count(); }

    testsupport::TempDir m_dir;
    fs::path box = m_dir / "data/Mail/Recv/Box";
    fs::path group = m_dir / "data/Mail" / common::kGroupFolder;
    fs::path pipe = group / "held.vcf";
    testsupport::RecordingPrompts prompts;
    std::unique_ptr<MainWindow> main;
    int m_writer = -1;
};

} // namespace

TEST_F(ResponsiveRebuildTest, TheStartRebuildsWhileTheEventLoopRunsAndItsCloseBoxStopsIt) {
    testsupport::WriteFile(group / "a.vcf", kCard);
    HoldRebuild();
    Make();
    // Queued before the start: it runs in the first turn of the event loop after the start's
    // return, ahead of anything the rebuild sends.
    std::optional<bool> startingInFirstTurn;
    bool progressShown = false;
    QTimer::singleShot(0, &main->widget(), [&] {
        startingInFirstTurn = main->Starting();
        progressShown = ShownRebuildProgress() != nullptr;
    });
    bool started = false;
    ASSERT_TRUE(main->OnInitDialog([&] { started = true; }));
    EXPECT_TRUE(main->Starting()) << "the start goes on when the rebuild ends";
    EXPECT_FALSE(started);

    ASSERT_TRUE(RebuildHeld());
    EXPECT_EQ(startingInFirstTurn, true);
    EXPECT_TRUE(progressShown);
    // The folders come before the address list: the held folder is whole already, and the status
    // line tells how far its files were read.
    EXPECT_EQ(Folder().rows.Count(), kHeldMails);
    EXPECT_EQ(main->run().flags.listBusy.load(), 1);
    const std::string status = main->statusLine();
    EXPECT_TRUE(status.starts_with("Box(") && status.ends_with("/300) を処理中...")) << status;

    // The close box asks the rebuild to stop.
    QWidget* progress = ShownRebuildProgress();
    ASSERT_NE(progress, nullptr);
    progress->close();
    ReleaseRebuild();
    ASSERT_TRUE(testsupport::WaitFor([&] { return !main->Starting(); }));
    EXPECT_TRUE(started);
    EXPECT_TRUE(main->areas().rebuild.lastRebuild().cancelled);
    EXPECT_EQ(main->run().flags.startupUnfinished.load(), 0);
    EXPECT_EQ(main->run().flags.listBusy.load(), 0);
    EXPECT_EQ(ShownRebuildProgress(), nullptr);
    EXPECT_EQ(Folder().rows.Count(), kHeldMails);
    EXPECT_EQ(Rows(store::kAddressListId), 0) << "the address list stays as it was, not half read";
}

TEST_F(ResponsiveRebuildTest, TheWindowShowsBeforeItsListsAndTheStartRebuildsBehindAProgressWindowOverIt) {
    testsupport::WriteFile(group / "a.vcf", kCard);
    HoldRebuild();
    Make();
    QWidget& window = main->widget();
    bool started = false;
    ASSERT_TRUE(main->OnInitDialog([&] { started = true; }, [&] { window.show(); }));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(main->run().flags.listBusy.load(), 0) << "the lists wait until the window could paint";
    EXPECT_EQ(Folder().rows.Count(), 0);

    ASSERT_TRUE(RebuildHeld());
    QWidget* progress = ShownRebuildProgress();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->parentWidget(), &window) << "the progress window stands over the main window";
    EXPECT_TRUE(main->Starting());
    EXPECT_EQ(Folder().rows.Count(), kHeldMails);
    // The folder's settings file, with its widened subject column, is written by the job ahead of
    // its rows, not by the window before the progress window could show.
    const std::string settings = testsupport::ReadFile(box / "custom.txt");
    EXPECT_NE(settings.find("ListCol="), std::string::npos) << settings;

    progress->close();
    ReleaseRebuild();
    ASSERT_TRUE(testsupport::WaitFor([&] { return !main->Starting(); }));
    EXPECT_TRUE(started);
    EXPECT_TRUE(main->areas().rebuild.lastRebuild().cancelled);
    EXPECT_EQ(main->run().flags.startupUnfinished.load(), 0);
    EXPECT_EQ(ShownRebuildProgress(), nullptr);
    EXPECT_EQ(Folder().rows.Count(), kHeldMails) << "the folder rebuilt before the stop stays";
}

TEST_F(ResponsiveRebuildTest, TheRebuildAfterASettingsChangeRunsWhileTheEventLoopRunsAndItsCloseBoxStopsIt) {
    testsupport::WriteFile(group / "a.vcf", kCard);
    AddressColumnPages pages;
    Services services;
    services.settings = &pages;
    Make(services);
    ASSERT_TRUE(main->OnInitDialog());
    ASSERT_TRUE(testsupport::WaitFor([&] { return !main->Starting(); }));
    const int addresses = Rows(store::kAddressListId);
    ASSERT_EQ(addresses, 1);

    HoldRebuild();
    settings::SetupController setup(main->run(), *main, main->areas().rebuild);
    ASSERT_TRUE(setup.RunSetupSheet());
    EXPECT_TRUE(setup.applying()) << "the settings go on when the rebuild ends";
    ASSERT_TRUE(RebuildHeld());
    bool fired = false;
    QTimer::singleShot(0, &main->widget(), [&] { fired = true; });
    ASSERT_TRUE(testsupport::WaitFor([&] { return fired; }));
    EXPECT_EQ(main->run().flags.listBusy.load(), 1) << "the timer fired while the rebuild waited";

    QWidget* progress = ShownRebuildProgress();
    ASSERT_NE(progress, nullptr);
    progress->close();
    ReleaseRebuild();
    ASSERT_TRUE(testsupport::WaitFor([&] { return !setup.applying(); }));
    EXPECT_EQ(main->run().flags.listBusy.load(), 0);
    EXPECT_TRUE(main->areas().rebuild.lastRebuild().cancelled);
    EXPECT_EQ(Rows(store::kAddressListId), addresses) << "the address list stays whole";
    EXPECT_EQ(Folder().rows.Count(), kHeldMails);
    EXPECT_EQ(ShownRebuildProgress(), nullptr);
}
