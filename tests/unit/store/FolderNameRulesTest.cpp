// The checks of a typed folder name: creating, renaming and customising a folder.

#include "store/FolderNameRules.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace fs = std::filesystem;
using store::FolderNameAnswer;
using testsupport::TempDir;

namespace {

// FolderNameProblem returns a message for a refused name and nothing for an accepted one.
// Characters that other systems refuse, a leading dot and a trailing blank pass; slash, NUL,
// control characters, DEL and the names . and .. do not.
TEST(FolderNameRulesTest, RefusesWhatCannotNameADirectoryHere) {
    struct Case {
        const char* name;
        std::string text;
        bool refused;
    } const cases[] = {
        {"plain", "Work", false},
        {"Japanese", "仕事のメール", false},
        {"characters another system refuses", "a:b*c?\"<>|\\", false},
        {"leading dot and blanks", ".hidden box ", false},
        {"slash", "a/b", true},
        {"NUL", std::string("a\0b", 3), true},
        {"tab", "a\tb", true},
        {"line feed", "a\nb", true},
        {"DEL", "a\x7f", true},
        {"dot", ".", true},
        {"dot dot", "..", true},
        {"255 bytes", std::string(255, 'x'), false},
        {"256 bytes", std::string(256, 'x'), true},
        {"85 three-byte characters",
         [] {
             // The limit counts UTF-8 bytes: 85 copies of a three-byte character make 255 bytes
             // and pass, 86 make 258 and are refused.
             std::string s;
             for (int i = 0; i < 85; ++i)
                 s += "あ";
             return s;
         }(),
         false},
        {"86 three-byte characters",
         [] {
             std::string s;
             for (int i = 0; i < 86; ++i)
                 s += "あ";
             return s;
         }(),
         true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store::FolderNameProblem(c.text).has_value(), c.refused) << c.name;
    // A bad character is named after the message: a printable one as itself, a control character
    // as U+ with four hex digits, so 0x01 gives U+0001.
    EXPECT_EQ(*store::FolderNameProblem("a/b"), std::string(store::kFolderNameBadCharText) + "/");
    EXPECT_EQ(*store::FolderNameProblem("a\x01"), std::string(store::kFolderNameBadCharText) + "U+0001");
    // An over-long name gets the length message alone, with nothing appended.
    EXPECT_EQ(*store::FolderNameProblem(std::string(300, 'x')), store::kFolderNameTooLongText);
}

// CheckFolderNameAnswer returns kStay with a message to keep the dialog open, kAccept with the
// path parent/text, or kCancel when a rename leaves the name exactly as it is.
TEST(FolderNameRulesTest, TheNameDialogsOk) {
    TempDir dir;
    // Work and Other exist so that taken names can be tested, both for a new folder and for a
    // rename.
    fs::create_directories(dir / "Recv/Work");
    fs::create_directories(dir / "Recv/Other");
    const std::string parent = (dir / "Recv").string();
    struct Case {
        const char* name;
        const char* text;
        const char* current;
        bool rename;
        FolderNameAnswer::Outcome outcome;
        const char* message;
    } const cases[] = {
        {"empty", "", "", false, FolderNameAnswer::kStay, store::kFolderNameEmptyText},
        {"new name", "New", "", false, FolderNameAnswer::kAccept, ""},
        {"exists", "Work", "", false, FolderNameAnswer::kStay, store::kFolderExistsNewNameText},
        {"exists in another case", "work", "", false, FolderNameAnswer::kAccept, ""},
        {"bad character", "a/b", "", false, FolderNameAnswer::kStay, store::kFolderNameBadCharText},
        {"rename to the same name", "Work", "Work", true, FolderNameAnswer::kCancel, ""},
        {"rename by case alone", "WORK", "Work", true, FolderNameAnswer::kAccept, ""},
        {"rename onto another folder", "Other", "Work", true, FolderNameAnswer::kStay,
         store::kFolderExistsNewNameText},
        {"rename to dot dot", "..", "Work", true, FolderNameAnswer::kStay, store::kFolderNameBadCharText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The taken-name check matches letter case exactly: the cases expect "work" beside Work to
        // be accepted, and WORK accepted as a rename of Work, while the identical name cancels.
        const FolderNameAnswer answer = store::CheckFolderNameAnswer(c.text, c.current, parent, c.rename);
        EXPECT_EQ(answer.outcome, c.outcome);
        // Messages are compared by their start, since the bad-character message carries the
        // character after it.
        if (c.outcome == FolderNameAnswer::kStay) {
            EXPECT_TRUE(answer.message.starts_with(c.message)) << answer.message;
        }
        if (c.outcome == FolderNameAnswer::kAccept) {
            EXPECT_EQ(answer.path, parent + "/" + c.text);
        }
    }
}

// Mail/Recv holds Work and Other, and Work already has a trash mirror under Mail/Dust so that its
// move can be seen.
class CustomizeNameTest : public ::testing::Test {
protected:
    CustomizeNameTest() {
        fs::create_directories(m_dir / "Mail/Recv/Work");
        fs::create_directories(m_dir / "Mail/Recv/Other");
        fs::create_directories(m_dir / "Mail/Dust/Work");
    }
    std::string recv(const std::string& name) const { return (m_dir / "Mail/Recv" / name).string(); }
    // An empty rename function falls back to the system renamer rooted at the Mail directory;
    // tests pass their own to force a failed rename.
    store::CustomizeNameAnswer apply(const std::string& text, const store::RenameDirectoryFn& rename = {}) {
        return store::ApplyCustomizeName(text, "Work", recv("Work"),
                                         rename ? rename
                                                : store::FolderDirectoryRenamer((m_dir / "Mail").string()));
    }
    TempDir m_dir;
};

// The rename also moves the Dust mirror, so Dust/Work2 exists afterwards.
TEST_F(CustomizeNameTest, RenamesTheDirectoryAndItsTrashMirror) {
    const store::CustomizeNameAnswer answer = apply("Work2");
    EXPECT_FALSE(answer.stay) << answer.message;
    EXPECT_TRUE(answer.renamed);
    EXPECT_EQ(answer.newName, "Work2");
    EXPECT_EQ(answer.newPath, recv("Work2"));
    EXPECT_TRUE(fs::is_directory(recv("Work2")));
    EXPECT_TRUE(fs::is_directory(m_dir / "Mail/Dust/Work2"));
}

// A change of letter case alone must rename, leaving no directory under the old spelling.
TEST_F(CustomizeNameTest, ACaseChangeAloneIsARealRename) {
    const store::CustomizeNameAnswer answer = apply("WORK");
    EXPECT_TRUE(answer.renamed) << answer.message;
    EXPECT_TRUE(fs::is_directory(recv("WORK")));
    EXPECT_FALSE(fs::exists(recv("Work")));
}

// Each refusal keeps the dialog open and names its cause; this dialog uses its own texts for an
// empty or taken name, not those of the new-folder dialog.
TEST_F(CustomizeNameTest, RefusalsKeepTheDialogOpenAndTheFolderAsItWas) {
    struct Case {
        const char* name;
        const char* text;
        const char* message;
    } const cases[] = {
        {"empty", "", store::kProjectNameEmptyText},
        {"bad character", "a/b", store::kFolderNameBadCharText},
        {"exists", "Other", store::kFolderExistsText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const store::CustomizeNameAnswer answer = apply(c.text);
        EXPECT_TRUE(answer.stay);
        EXPECT_FALSE(answer.renamed);
        EXPECT_TRUE(answer.message.starts_with(c.message)) << answer.message;
    }
    // The unchanged name closes the dialog without renaming, and the directory stays.
    EXPECT_FALSE(apply("Work").stay) << "an unchanged name is no rename";
    EXPECT_FALSE(apply("Work").renamed);
    EXPECT_TRUE(fs::is_directory(recv("Work")));
}

// kIncomplete gives the bare failure message, while kRefused appends the renamer's error after a
// line feed; neither fills newName or newPath.
TEST_F(CustomizeNameTest, ARenameThatDidNotCompleteIsReportedAndChangesNothing) {
    auto incomplete = [](const std::string&, const std::string&, std::string&) {
        return store::DirectoryRename::kIncomplete;
    };
    const store::CustomizeNameAnswer answer = apply("Work2", incomplete);
    EXPECT_TRUE(answer.stay);
    EXPECT_FALSE(answer.renamed);
    EXPECT_EQ(answer.message, store::kFolderRenameFailedText);
    EXPECT_TRUE(answer.newName.empty());
    EXPECT_TRUE(answer.newPath.empty());

    auto refused = [](const std::string&, const std::string&, std::string& error) {
        error = "Permission denied";
        return store::DirectoryRename::kRefused;
    };
    const store::CustomizeNameAnswer refusal = apply("Work3", refused);
    EXPECT_TRUE(refusal.stay);
    EXPECT_EQ(refusal.message, std::string(store::kFolderRenameFailedText) + "\nPermission denied");
}

// The system renamer reports kRefused both when the target exists and when the source is missing,
// filling error for the first; a free target gives kRenamed.
TEST_F(CustomizeNameTest, TheSystemRenamerTellsARefusalApart) {
    fs::create_directories(m_dir / "Mail/Recv/Busy");
    std::string error;
    const store::RenameDirectoryFn rename = store::FolderDirectoryRenamer((m_dir / "Mail").string());
    EXPECT_EQ(rename(recv("Work"), recv("Busy"), error), store::DirectoryRename::kRefused);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(rename(recv("Missing"), recv("New"), error), store::DirectoryRename::kRefused);
    EXPECT_EQ(rename(recv("Work"), recv("New"), error), store::DirectoryRename::kRenamed);
}

} // namespace
