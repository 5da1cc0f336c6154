// New record names: the first free number found by one scan, files created exclusively.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "common/PathUtil.h"
#include "store/SendItemRecordFile.h"
#include "store/SendRecordNames.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

TEST(SendRecordNames, FirstFreeNumberOfItsOwnPrefixOnly) {
    TempDir dir;
    for (const char* name : {"N000000.txt", "N000001.txt", "N000003.txt", "L000002.txt", "AR000002.txt",
                             "N00002.txt", "N0000020.txt", "N00000x.txt", "R000002.txt"})
        testsupport::WriteFile(dir / name, "");
    fs::create_directory(dir / "N000002"); // an item folder is no record
    EXPECT_EQ(store::FirstFreeRecordNumber(dir.path(), "N"), 2);
    EXPECT_EQ(store::FirstFreeRecordNumber(dir.path(), "L"), 0);
    EXPECT_EQ(store::FirstFreeRecordNumber(dir.path(), "AR"), 0);
    EXPECT_EQ(store::FirstFreeRecordNumber(dir.path(), "R"), 0);
    EXPECT_EQ(store::MakeSendItemRecordPath(dir.path(), "N"), (dir / "N000002.txt").string());
    EXPECT_EQ(store::FirstFreeRecordNumber(dir / "missing", "N"), 0);
}

TEST(SendRecordNames, ClaimingCreatesTheFileAndNeverReusesAName) {
    TempDir dir;
    testsupport::WriteFile(dir / "AT000000.txt", "kept");
    const std::string first = store::ClaimSendRecordPath(dir.path(), "AT");
    const std::string second = store::ClaimSendRecordPath(dir.path(), "AT");
    EXPECT_EQ(first, (dir / "AT000001.txt").string());
    EXPECT_EQ(second, (dir / "AT000002.txt").string());
    EXPECT_TRUE(fs::exists(first));
    EXPECT_EQ(common::ReadWholeFile(dir / "AT000000.txt").value_or(""), "kept");
    // A name another writer took after the last claim is skipped, never reused.
    testsupport::WriteFile(dir / "AT000003.txt", "other writer");
    EXPECT_EQ(store::ClaimSendRecordPath(dir.path(), "AT"), (dir / "AT000004.txt").string());
    EXPECT_EQ(common::ReadWholeFile(dir / "AT000003.txt").value_or(""), "other writer");
    // A gap is filled first once the folder has changed (its time set apart from the last claim,
    // which a coarse file-system clock might not do by itself).
    fs::remove(first);
    fs::last_write_time(dir.path(), fs::last_write_time(dir.path()) + std::chrono::seconds(2));
    EXPECT_EQ(store::ClaimSendRecordPath(dir.path(), "AT"), first);
    EXPECT_EQ(store::ClaimSendRecordPath(dir / "missing", "AT"), "");
}

} // namespace

namespace {

TEST(SendRecordNames, PrefixesByKind) {
    EXPECT_EQ(store::DraftRecordPrefix(4), "N");
    EXPECT_EQ(store::DraftRecordPrefix(6), "L");
    EXPECT_EQ(store::PendingRecordPrefix(3), "AT");
    EXPECT_EQ(store::PendingRecordPrefix(7), "AX");
    const struct {
        int kind;
        const char* pendingFile;
        const char* prefix;
    } rows[] = {
        {1, "", "R"},
        {2, "", "A"},
        {9, "", "F"},
        {12, "", "X"},
        // A pending item opened again keeps the letter it was held with.
        {11, "/mail/Resv/AR000004.txt", "R"},
        {11, "/mail/Resv/AF000000.txt", "F"},
        // A file not named as a pending item: its own letter.
        {11, "/mail/Resv/x.txt", "I"},
        {11, "", "I"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(store::SentRecordPrefix(row.kind, row.pendingFile), row.prefix)
            << row.kind << row.pendingFile;
}

} // namespace
