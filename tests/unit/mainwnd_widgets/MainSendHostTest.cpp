// The main window as the host of opening a send server, called from a background job as the send
// worker does: the prompt and the settings are reached on the window's thread, and the passwords
// typed in this run are the ones the receive run keeps.

#include <gtest/gtest.h>

#include "app/MainWindowMaker.h"
#include "mainwnd/widgets/CMain.h"
#include "mainwnd/widgets/ReceiveController.h"
#include "platform/Codepage.h"
#include "support/DataFolderBuilder.h"
#include "support/JobRun.h"
#include "support/QtApp.h"
#include "support/RunStart.h"
#include "support/TempDir.h"
#include "transport/SendServer.h"

using namespace mainwnd;
using namespace frame;
using testsupport::ReadFile;
using testsupport::WaitFor;
using testsupport::WriteFile;

namespace {

class MainSendHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::EnsureQtApp();
        testsupport::DataFolderBuilder folder(m_dir / "data");
        common::CMailAccount& account = folder.Account(0, "main");
        account.popServer = "pop.example.invalid";
        account.popAccount = "u1";
        account.smtpServer = "smtp.example.invalid";
        account.options = common::kAccountAuthBeforeSend;
        account.authKind = 2;
        folder.WriteSettings();
        frame::StartOptions options;
        options.dataFolder = m_dir / "data";
        m_main = app::MakeMainWindow(options);
        testsupport::StartRun(*m_main);
    }

    // Runs `work` as a job of this thread, which keeps the window's events going.
    void OnWorker(const std::function<void()>& work) { EXPECT_TRUE(testsupport::RunAsJob(work)); }

    testsupport::TempDir m_dir;
    std::unique_ptr<CMain> m_main;
};

} // namespace

TEST_F(MainSendHostTest, APromptNobodyCanAnswerStopsTheSendWithoutConnecting) {
    transport::SendServerHost& host = m_main->areas().receiving.sendServerHost();
    std::string answer;
    OnWorker([&] {
        const common::CMailAccount record = m_main->run().settings.accounts[0];
        transport::CSMTP smtp(record.smtpServer, 25);
        transport::CPOP3 pop(record.popServer, 110, record.popAccount, "");
        answer = transport::ConnectSendServer(transport::kOpenSendServer, false, 0, record, smtp, &pop, host);
    });
    EXPECT_EQ(answer, transport::kSendAbortedText);
}

TEST_F(MainSendHostTest, TypedPasswordsAreSharedAndAStoredOneIsSavedSealed) {
    transport::SendServerHost& host = m_main->areas().receiving.sendServerHost();
    OnWorker([&] {
        host.KeepTypedPassword(0, "typed-secret");
        host.StorePopPassword(0, "kept-secret");
    });
    EXPECT_EQ(host.GetTypedPassword(0), "typed-secret");
    EXPECT_EQ(m_main->run().settings.accounts[0].popPassword, "kept-secret");
    const std::string saved = ReadFile(m_dir / "data/IniFile.txt");
    EXPECT_NE(saved.find("SvrPopPass00=#S#"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("kept-secret"), std::string::npos);
}
