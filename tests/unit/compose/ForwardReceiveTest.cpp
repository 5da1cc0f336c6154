// The receive run's forwarder: it follows the folder's settings file as it changes during a run
// (a keyword mail rewrites it), though it reads the file only when it changed.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/SecretBox.h"
#include "compose/ForwardMail.h"
#include "compose/ForwardReceive.h"
#include "store/FolderSettings.h"
#include "store/ListIds.h"
#include "store/ListSet.h"
#include "support/TempDir.h"

namespace {

TEST(ReceiveForwarder, FollowsTheFolderSettingsFileAsItIsReplacedDuringTheRun) {
    testsupport::TempDir dir;
    const std::filesystem::path folder = dir / "inbox";
    std::filesystem::create_directories(folder);
    store::ListSet lists;
    store::ListPane& pane = lists.folders().Entry(0);
    pane.inUse = true;
    pane.listId = store::kFirstFolderListId;
    pane.folderPath = folder.string();
    const common::SecretBox box(dir.path());
    compose::ForwardEnvironment env;
    env.dataFolder = dir.path();
    env.secrets = &box;
    // An automatic answer is never forwarded: each mail the folder would forward is refused, so
    // the refusals count what the forwarder saw of the settings.
    int refusals = 0;
    const compose::ReceiveForwarder forward =
        compose::MakeReceiveForwarder(lists, env, [&refusals](const std::string&) { ++refusals; });
    common::CMailHeader header;
    header.filePath = (folder / "x00_00000000.eml").string();
    header.otherLines = "Auto-Submitted: auto-replied";
    const auto save = [&](bool on) {
        store::FolderSettings settings;
        settings.forwarding.options = on ? compose::kForwardOn : 0;
        settings.forwarding.forwardTo = "phone@example.net";
        ASSERT_TRUE(store::SaveFolderSettings(folder, settings, box));
    };

    forward(header, pane.listId); // no settings file: nothing to forward
    EXPECT_EQ(refusals, 0);
    save(true);
    forward(header, pane.listId);
    forward(header, pane.listId);
    EXPECT_EQ(refusals, 2);
    save(false); // as a keyword mail switches it off
    forward(header, pane.listId);
    EXPECT_EQ(refusals, 2);
    save(true);
    forward(header, pane.listId);
    EXPECT_EQ(refusals, 3);
    std::filesystem::remove(store::FolderSettingsFile(folder));
    forward(header, pane.listId);
    EXPECT_EQ(refusals, 3);
}

} // namespace
