/*
 * DecideStart, given a SingleInstance and a DataFolderLock for a data folder plus a command line,
 * decides whether this copy runs, hands its command line to a running copy, or ends with a
 * message. Running copies are set up in this same process with their own SingleInstance and
 * DataFolderLock. Where the running copy has to answer, DecideWhileServing runs the deciding copy
 * on a second thread while the test thread serves events, so messageReceived can fire. The cases
 * cover another data folder, the same folder through another runtime folder, a normal hand-off, a
 * running copy that never answers, and a lock that cannot be taken.
 */
#include "app/StartHandOff.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QThread>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/DataFolderLock.h"
#include "platform/SingleInstance.h"
#include "support/TempDir.h"
#include "support/Waits.h"

using app::DecideStart;
using app::StartDecision;
using platform::DataFolderLock;
using platform::SingleInstance;
using Role = platform::SingleInstance::Role;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

// Runs DecideStart for a copy of `dataFolder` on another thread while this thread serves the
// running copies' event loop.
StartDecision DecideWhileServing(const fs::path& dataFolder, const fs::path& runtime,
                                 const std::string& commandLine, int timeoutMs) {
    // decision is written by the thread and read only after wait has joined it.
    StartDecision decision;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        // The starting copy's objects are made inside the thread, so they belong to it and not to
        // the test thread.
        SingleInstance starting(dataFolder, runtime.string());
        DataFolderLock folderLock(dataFolder);
        decision = DecideStart(starting, folderLock, commandLine, timeoutMs);
    }));
    thread->start();
    QDeadlineTimer deadline(testsupport::kHangTimeoutMs);
    // The test thread serves events in 10 ms slices until the thread ends or kHangTimeoutMs
    // passes; wait then joins the thread in either case.
    while (!thread->isFinished() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    thread->wait();
    return decision;
}

// The running copy holds both its instance and its folder lock on data-a; a copy on data-b with
// the same runtime folder runs, with no messages.
TEST(StartHandOffTest, ACopyOfAnotherDataFolderRunsBesideTheFirst) {
    TempDir dir;
    fs::create_directories(dir / "data-a");
    fs::create_directories(dir / "data-b");
    SingleInstance running(dir / "data-a", (dir / "run").string());
    ASSERT_EQ(running.Acquire(), Role::First) << running.errorText();
    DataFolderLock runningLock(dir / "data-a");
    ASSERT_EQ(runningLock.Take(), DataFolderLock::Result::Taken) << runningLock.errorText();
    SingleInstance other(dir / "data-b", (dir / "run").string());
    DataFolderLock otherLock(dir / "data-b");
    const StartDecision decision = DecideStart(other, otherLock, "", 100);
    EXPECT_TRUE(decision.run);
    EXPECT_TRUE(decision.userMessage.empty());
    EXPECT_TRUE(decision.logMessage.empty()) << decision.logMessage;
}

TEST(StartHandOffTest, ACopyThatReachesAFolderInUseThroughAnotherRuntimeFolderSaysSoAndEnds) {
    TempDir dir;
    fs::create_directories(dir / "data");
    SingleInstance running(dir / "data", (dir / "run-a").string());
    ASSERT_EQ(running.Acquire(), Role::First) << running.errorText();
    auto runningLock = std::make_unique<DataFolderLock>(dir / "data");
    ASSERT_EQ(runningLock->Take(), DataFolderLock::Result::Taken) << runningLock->errorText();

    // Its own runtime folder is free, so only the lock in the data folder can tell.
    for (const char* commandLine : {"", "mailto:taro@example.jp"}) {
        SCOPED_TRACE(commandLine);
        SingleInstance second(dir / "data", (dir / "run-b").string());
        DataFolderLock secondLock(dir / "data");
        const StartDecision decision = DecideStart(second, secondLock, commandLine, 100);
        EXPECT_FALSE(decision.run);
        EXPECT_NE(decision.exitCode, 0);
        EXPECT_NE(decision.userMessage.find("使用中"), std::string::npos) << decision.userMessage;
        EXPECT_FALSE(decision.logMessage.empty());
    }
    // Once the folder's holder lets go, a copy through the other runtime folder runs.
    runningLock.reset();
    SingleInstance next(dir / "data", (dir / "run-b").string());
    DataFolderLock nextLock(dir / "data");
    EXPECT_TRUE(DecideStart(next, nextLock, "", 100).run);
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
    // An empty line and a plain path are both handed over as "show"; a mail address line is passed
    // on exactly as given, upper case scheme included.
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
        // The message can arrive after DecideStart has returned, so events are served again until
        // something is received or time runs out.
        while (received.isEmpty() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(received, QStringList{row.handedOver});
    }
}

TEST(StartHandOffTest, ARunningCopyThatDoesNotAnswerIsNoSilentSuccess) {
    // The running copy never serves its event loop, so the hand-off can only time out after 200
    // ms.
    TempDir dir;
    // Holds the lock and listens, but this thread never serves its event loop while the second
    // copy waits: the message is never acknowledged.
    SingleInstance running(dir / "data", (dir / "run").string());
    ASSERT_EQ(running.Acquire(), Role::First) << running.errorText();
    SingleInstance second(dir / "data", (dir / "run").string());
    DataFolderLock secondLock(dir / "data");
    // A hand-off that is not acknowledged ends the copy with a nonzero exit and a message for both
    // the user and the log.
    const StartDecision decision = DecideStart(second, secondLock, "", 200);
    EXPECT_FALSE(decision.run);
    EXPECT_NE(decision.exitCode, 0);
    EXPECT_FALSE(decision.userMessage.empty()) << "the user is told why nothing opens";
    EXPECT_FALSE(decision.logMessage.empty());
}

TEST(StartHandOffTest, ACopyThatCannotTakeTheLockRunsAndSaysWhy) {
    TempDir dir;
    // The runtime path is a plain file, so the instance cannot set up there, and the missing data
    // folder makes the lock fail as well.
    testsupport::WriteFile(dir / "run", "not a folder");
    SingleInstance instance(dir / "data", (dir / "run").string());
    DataFolderLock folderLock(dir / "data"); // no such folder: this lock fails too
    const StartDecision decision = DecideStart(instance, folderLock, "", 100);
    // Even with both failing, the copy still runs and records why in the log message.
    EXPECT_TRUE(decision.run);
    EXPECT_FALSE(decision.logMessage.empty());
}

} // namespace
