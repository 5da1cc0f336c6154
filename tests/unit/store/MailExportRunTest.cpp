/*
 * Checks ExportMailsToFolder, which copies each mail file into an output folder under a name made
 * from the mail's subject and reports a MailExportRun with written, failures and cancelled. The
 * first test covers how subjects are cleaned and kept within a file name's length. The second
 * covers a subject used twice and a name already taken in the folder, where the callback's false
 * answer ends the run.
 */
#include "store/MailExportRun.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

using namespace store;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;
namespace fs = std::filesystem;

// Names come from subjects: a long Japanese subject keeps every character while the name fits a
// file name's 255 bytes, and no subject makes a hidden file, a path or a control character.
TEST(MailExportRunTest, SubjectsBecomePlainNamesThatFit) {
    TempDir dir;
    std::string kanji;
    // 83 characters of 3 bytes each.
    for (int i = 0; i < 83; ++i)
        kanji += "件"; // 249 bytes: with ".eml" 253
    struct Row {
        std::string subject;
        std::string name;
    };
    const std::vector<Row> rows = {
        {kanji, kanji + ".eml"}, {".hidden", "_hidden.eml"},
        {"a/b", "a_b.eml"},      {std::string("tab\there\x01"), "tab_here_.eml"},
        {"", "件名なし.eml"},
    };
    std::vector<std::string> mails, subjects;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        mails.push_back((dir.path() / ("m" + std::to_string(i) + "_00000000.eml")).string());
        WriteFile(mails.back(), "Subject: " + std::to_string(i) + "\r\n\r\n");
        subjects.push_back(rows[i].subject);
    }
    const fs::path out = dir.path() / "out";
    fs::create_directories(out);
    const store::MailExportRun run =
        store::ExportMailsToFolder(mails, subjects, out, common::SecretBox(dir.path()), {});
    EXPECT_EQ(run.written, static_cast<int>(rows.size()));
    EXPECT_TRUE(run.failures.empty());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(ReadFile(out / rows[i].name), "Subject: " + std::to_string(i) + "\r\n\r\n");
    }
}

TEST(MailExportRunTest, OneSubjectTwiceAndCancelAtAnOldFile) {
    TempDir dir;
    const fs::path out = dir.path() / "out";
    WriteFile(out / "old.eml", "old");
    std::vector<std::string> mails;
    for (const char* name : {"a_00000000.eml", "b_00000000.eml", "c_00000000.eml"}) {
        mails.push_back((dir.path() / name).string());
        WriteFile(mails.back(), name);
    }
    const common::SecretBox box(dir.path());
    int asked = 0;
    // The second "same" gets the name same0.eml. The third subject meets old.eml, so the callback
    // is asked once; its false answer cancels, and old.eml keeps its bytes.
    store::MailExportRun run = store::ExportMailsToFolder(mails, {"same", "same", "old"}, out, box, [&] {
        ++asked;
        return false;
    });
    // Only the two files written before the cancel are counted.
    EXPECT_EQ(run.written, 2);
    EXPECT_TRUE(run.cancelled);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ReadFile(out / "same.eml"), "a_00000000.eml");
    EXPECT_EQ(ReadFile(out / "same0.eml"), "b_00000000.eml");
    EXPECT_EQ(ReadFile(out / "old.eml"), "old");
}
