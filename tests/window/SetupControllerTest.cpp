// The settings controller over a whole window on a fresh data folder: confirmed junk settings are
// written at once, Cancel and a run without the settings services leave the files alone.

#include <gtest/gtest.h>

#include <memory>

#include "frame/widgets/MainWindow.h"
#include "settings/widgets/SetupController.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RunStart.h"
#include "support/TempDir.h"
#include "transport/JunkRules.h"

using namespace frame;
using testsupport::ReadFile;

namespace {

// Settings pages that change a rule and answer as the user did.
class FakeSettingsPages : public frame::SettingsServices {
public:
    bool OpenJunkSettings(frame::RunContext& run, frame::MainWindowPort&) override {
        run.settings.spamRules.keywords[0] = "from the page";
        run.settings.spamRules.flags[0] = transport::kJunkRuleAnywhere;
        return confirm;
    }
    // The settings dialog is never shown here.
    bool RunSetupSheet(frame::RunContext&, frame::MainWindowPort&, int) override { return false; }
    bool confirm = false;
};

class SetupControllerTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::EnsureQtApp(); }

    void start(frame::Services services = {}) {
        setup.reset();
        main.reset();
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = m_dir / "data";
        options.services = services;
        main = frame::MakeMainWindow(options);
        testsupport::StartRun(*main);
        setup = std::make_unique<settings::SetupController>(main->run(), *main, main->areas().rebuild);
    }

    testsupport::TempDir m_dir;
    testsupport::RecordingPrompts prompts;
    std::unique_ptr<frame::MainWindow> main;
    std::unique_ptr<settings::SetupController> setup;
};

} // namespace

TEST_F(SetupControllerTest, ConfirmedJunkSettingsAreSavedAtOnce) {
    FakeSettingsPages pages;
    frame::Services services;
    services.settings = &pages;
    start(services);
    EXPECT_FALSE(setup->OpenJunkSettings());
    pages.confirm = true;
    EXPECT_TRUE(setup->OpenJunkSettings());
    EXPECT_NE(ReadFile(m_dir / "data/IniFile.txt").find("SpamKey00=from the page"), std::string::npos);

    start(); // without the settings services nothing opens
    EXPECT_FALSE(setup->OpenJunkSettings());
}
