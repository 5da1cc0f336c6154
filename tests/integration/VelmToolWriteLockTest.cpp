// velm-tool commands that write a data folder keep out of one a running copy holds; reading
// commands go on.

#include <gtest/gtest.h>

#include <memory>

#include "integration/VelmToolRun.h"
#include "platform/DataFolderLock.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using platform::DataFolderLock;
using testsupport::RunVelmTool;
using testsupport::TempDir;

TEST(VelmTool, CommandsThatWriteRefuseAFolderInUseAndReadingOnesGoOn) {
    TempDir dir;
    const fs::path data = dir / "data";
    ASSERT_EQ(RunVelmTool({"mkstore", data.string()}).exitCode, 0);
    testsupport::WriteFile(dir / "new.eml", "Subject: hi\r\n\r\nbody\r\n");
    const std::string folder = data.string();
    const std::string inbox = (data / "Mail/Recv").string();

    // Held as a running copy of the program holds it.
    auto running = std::make_unique<DataFolderLock>(data);
    ASSERT_EQ(running->Take(), DataFolderLock::Result::Taken) << running->errorText();
    const std::vector<std::vector<std::string>> writing{
        {"rebuild", folder},
        {"folder", folder, "create", inbox, "新しい"},
        {"import", folder, "Mail/Recv", (dir / "new.eml").string()},
        {"web-history", folder, "add", "https://mail.example.jp/"},
        {"mkstore", folder},
    };
    for (const auto& args : writing) {
        SCOPED_TRACE(args[0]);
        const testsupport::ProcessRun run = RunVelmTool(args);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find("in use"), std::string::npos) << run.err;
    }
    EXPECT_FALSE(fs::exists(data / "Mail/Recv/新しい"));
    const testsupport::ProcessRun listed = RunVelmTool({"web-history", folder, "list"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;

    // Once the copy has ended, the same command writes.
    running.reset();
    const testsupport::ProcessRun made = RunVelmTool({"folder", folder, "create", inbox, "新しい"});
    EXPECT_EQ(made.exitCode, 0) << made.out << made.err;
    EXPECT_TRUE(fs::is_directory(data / "Mail/Recv/新しい"));
}
