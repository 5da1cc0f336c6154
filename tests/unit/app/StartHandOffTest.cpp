#include "app/StartHandOff.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QThread>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/SingleInstance.h"
#include "support/TempDir.h"
#include "support/Waits.h"

using app::DecideStart;
using app::StartDecision;
using platform::SingleInstance;
using Role = platform::SingleInstance::Role;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

// Runs DecideStart for a copy of `dataFolder` on another thread while this thread serves the
// running copies' event loop.
StartDecision DecideWhileServing(const fs::path& dataFolder, const fs::path& runtime,
                                 const std::string& commandLine, int timeoutMs) {
    StartDecision decision;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        SingleInstance starting(dataFolder, runtime.string());
        decision = DecideStart(starting, commandLine, timeoutMs);
    }));
    thread->start();
    QDeadlineTimer deadline(testsupport::kHangTimeoutMs);
    while (!thread->isFinished() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    thread->wait();
    return decision;
}

TEST(StartHandOffTest, ACopyOfAnotherDataFolderRunsBesideTheFirst) {
    TempDir dir;
    SingleInstance running(dir / "data-a", (dir / "run").string());
    ASSERT_EQ(running.Acquire(), Role::First) << running.errorText();
    SingleInstance other(dir / "data-b", (dir / "run").string());
    const StartDecision decision = DecideStart(other, "", 100);
    EXPECT_TRUE(decision.run);
    EXPECT_TRUE(decision.userMessage.empty());
}

TEST(StartHandOffTest, ASecondCopyHandsOverToTheCopyOfItsFolderAndEndsWithZero) {
    TempDir dir;
    SingleInstance running(dir / "data", (dir / "run").string());
    ASSERT_EQ(running.Acquire(), Role::First) << running.errorText();
    QStringList received;
    QObject::connect(&running, &SingleInstance::messageReceived,
                     [&received](const QString& message) { received << message; });

    struct Row {
        const char* name;
        std::string commandLine;
        QString handedOver;
    };
    const Row rows[] = {
        {"no arguments", "", "show"},
        {"a mail address", "MAILTO:taro@example.jp", "MAILTO:taro@example.jp"},
        {"something else", "/some/file", "show"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        received.clear();
        const StartDecision decision =
            DecideWhileServing(dir / "data", dir / "run", row.commandLine, testsupport::kHangTimeoutMs);
        EXPECT_FALSE(decision.run);
        EXPECT_EQ(decision.exitCode, 0);
        EXPECT_TRUE(decision.userMessage.empty());
        QDeadlineTimer deadline(testsupport::kHangTimeoutMs);
        while (received.isEmpty() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(received, QStringList{row.handedOver});
    }
}

TEST(StartHandOffTest, ARunningCopyThatDoesNotAnswerIsNoSilentSuccess) {
    TempDir dir;
    // Holds the lock and listens, but this thread never serves its event loop while the second
    // copy waits: the message is never acknowledged.
    SingleInstance running(dir / "data", (dir / "run").string());
    ASSERT_EQ(running.Acquire(), Role::First) << running.errorText();
    SingleInstance second(dir / "data", (dir / "run").string());
    const StartDecision decision = DecideStart(second, "", 200);
    EXPECT_FALSE(decision.run);
    EXPECT_NE(decision.exitCode, 0);
    EXPECT_FALSE(decision.userMessage.empty()) << "the user is told why nothing opens";
    EXPECT_FALSE(decision.logMessage.empty());
}

TEST(StartHandOffTest, ACopyThatCannotTakeTheLockRunsAndSaysWhy) {
    TempDir dir;
    testsupport::WriteFile(dir / "run", "not a folder");
    SingleInstance instance(dir / "data", (dir / "run").string());
    const StartDecision decision = DecideStart(instance, "", 100);
    EXPECT_TRUE(decision.run);
    EXPECT_FALSE(decision.logMessage.empty());
}

} // namespace
