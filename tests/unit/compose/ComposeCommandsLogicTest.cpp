// The compose window's command rules without a window: the external editor's file and argument
// vector, the attachment list and its dialog's rules, the wrap bounds, menu states and the
// recipients the picker appends.

#include <gtest/gtest.h>

#include "common/AppSettings.h"

#include <filesystem>
#include <fstream>

#include "compose/AttachmentRules.h"
#include "compose/ComposeCommandRules.h"
#include "compose/ComposeWindowRules.h"
#include "compose/ExternalEditor.h"
#include "compose/OutgoingMail.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace compose;

// EditorWorkFile keeps the item's text file only when it is an absolute path strictly inside the
// mail root. Every other case gives Mail.txt in the root: the root itself, a sibling whose name
// starts like the root, a path that climbs out with .., or a relative path.
TEST(EditorWorkFile, TheItemsTextFileOnlyInsideTheMailRoot) {
    testsupport::TempDir dir;
    const fs::path root = dir / "data" / "Mail";
    fs::create_directories(root / "Ysnd");
    struct Case {
        const char* name;
        std::string textFile;
        fs::path expected;
    } const cases[] = {
        {"no text file", "", root / "Mail.txt"},
        {"inside", (root / "Ysnd" / "N1.txt").string(), root / "Ysnd" / "N1.txt"},
        {"outside", (dir / "home" / ".bashrc").string(), root / "Mail.txt"},
        {"escaping with ..", (root / ".." / ".." / "x.txt").string(), root / "Mail.txt"},
        {"a sibling named like the root", (dir / "data" / "Mail2" / "x.txt").string(), root / "Mail.txt"},
        {"relative", "Ysnd/N1.txt", root / "Mail.txt"},
        {"the root itself", root.string(), root / "Mail.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EditorWorkFile(c.textFile, root), c.expected) << c.name;
}

// By name the link lies inside the root, but it points outside, so the path falls back to
// Mail.txt.
TEST(EditorWorkFile, ALinkOutOfTheMailRootIsNotFollowedOut) {
    testsupport::TempDir dir;
    const fs::path root = dir / "Mail";
    fs::create_directories(root);
    fs::create_directories(dir / "elsewhere");
    fs::create_directory_symlink(dir / "elsewhere", root / "link");
    EXPECT_EQ(EditorWorkFile((root / "link" / "x.txt").string(), root), root / "Mail.txt");
}

// The file name, with its semicolon and blanks, always comes last as a single argument. The
// parameters split on blanks, and double quotes group and vanish even inside a word: a"b c"d gives
// "ab cd", and "" gives an empty argument.
TEST(EditorLaunch, ParametersSplitAndTheFileIsItsOwnLastArgument) {
    struct Case {
        const char* parameters;
        std::vector<std::string> expected;
    } const cases[] = {
        {"", {"/m/Mail; rm -rf ~.txt"}},
        {"-n +1", {"-n", "+1", "/m/Mail; rm -rf ~.txt"}},
        {"  --title \"my mail\"  ", {"--title", "my mail", "/m/Mail; rm -rf ~.txt"}},
        {"\"\" -x", {"", "-x", "/m/Mail; rm -rf ~.txt"}},
        {"a\"b c\"d", {"ab cd", "/m/Mail; rm -rf ~.txt"}},
    };
    for (const Case& c : cases) {
        const EditorLaunch launch =
            MakeEditorLaunch("/usr/bin/editor", c.parameters, "/m/Mail; rm -rf ~.txt");
        EXPECT_EQ(launch.program, "/usr/bin/editor");
        EXPECT_EQ(launch.arguments, c.expected) << c.parameters;
    }
}

// Splitting stops at the first empty field, so "/a||/c" loses "/c" and a trailing "|" adds
// nothing. An empty list yields no items, and appending adds the separator only to a list that is
// not empty.
TEST(AttachmentList, SplitsUpToTheFirstEmptyFieldAndJoinsBack) {
    EXPECT_EQ(SplitAttachmentList(""), std::vector<std::string>{});
    EXPECT_EQ(SplitAttachmentList("/a|/b"), (std::vector<std::string>{"/a", "/b"}));
    EXPECT_EQ(SplitAttachmentList("/a||/c"), std::vector<std::string>{"/a"});
    EXPECT_EQ(SplitAttachmentList("/a|"), std::vector<std::string>{"/a"});
    EXPECT_EQ(JoinAttachmentList({"/a", "/b"}), "/a|/b");
    EXPECT_EQ(AppendAttachment("", "/a"), "/a");
    EXPECT_EQ(AppendAttachment("/a", "/b"), "/a|/b");
    // Runs of slashes collapse to one.
    EXPECT_EQ(CleanAttachmentPath("/home//u///f.txt"), "/home/u/f.txt");
}

// A "|" would split the path into two items and a line break would break the record, so both are
// refused, as is an empty path. Blanks, parentheses and non-ASCII characters are accepted.
TEST(AttachmentList, RefusesPathsThatWouldSplitOrBreakTheRecord) {
    EXPECT_TRUE(IsRefusedAttachmentPath("/tmp/a|b.txt"));
    EXPECT_TRUE(IsRefusedAttachmentPath("/tmp/a\nb.txt"));
    EXPECT_TRUE(IsRefusedAttachmentPath(""));
    EXPECT_FALSE(IsRefusedAttachmentPath("/tmp/資料 (1).pdf"));
}

// Add is on below ten items and off at ten or more. Remove needs at least one item.
TEST(AttachDialogRules, AddStopsAtTenItemsDeleteNeedsItems) {
    EXPECT_TRUE(AttachButtonStates(0).add);
    EXPECT_FALSE(AttachButtonStates(0).remove);
    EXPECT_TRUE(AttachButtonStates(9).add);
    EXPECT_FALSE(AttachButtonStates(10).add);
    EXPECT_FALSE(AttachButtonStates(12).add);
    EXPECT_TRUE(AttachButtonStates(12).remove);
}

// rows lists the rows to delete from highest to lowest, so each deletion leaves the rows still to
// go in place. select is the lowest deleted row, pulled back to the last remaining row when it
// runs past the end: deleting 1 and 3 of 5 selects 1, and deleting 1 and 2 of 3 selects 0. Several
// items with none selected ask the user to select, while a single item is deleted without asking.
TEST(AttachDialogRules, DeletePlans) {
    struct Case {
        const char* name;
        int items;
        std::vector<int> selected;
        std::vector<int> rows;
        int select;
        bool ask;
    } const cases[] = {
        {"one item goes unselected", 1, {}, {0}, -1, false},
        {"two, none selected", 2, {}, {}, -1, true},
        {"last to first", 5, {1, 3}, {3, 1}, 1, false},
        {"the lowest position past the end", 3, {1, 2}, {2, 1}, 0, false},
        {"all of several", 3, {0, 1, 2}, {2, 1, 0}, -1, false},
        {"empty list", 0, {}, {}, -1, false},
    };
    for (const Case& c : cases) {
        const AttachDeletion plan = PlanAttachDeletion(c.items, c.selected);
        EXPECT_EQ(plan.rows, c.rows) << c.name;
        EXPECT_EQ(plan.select, c.select) << c.name;
        EXPECT_EQ(plan.askToSelect, c.ask) << c.name;
    }
}

// A file counts as runnable by a .desktop, .AppImage or .sh name, by a #! first line, or by the
// owner's execute bit. A file starting with the ELF magic but without the bit is not runnable, and
// neither are ordinary names.
TEST(AttachDialogRules, RunnableFilesAreKnownByNameBitOrInterpreterLine) {
    testsupport::TempDir dir;
    auto write = [&](const char* name, const char* text) {
        std::ofstream(dir / name) << text;
        return dir / name;
    };
    EXPECT_TRUE(IsRunnableAttachment(write("launcher.desktop", "[Desktop Entry]\n")));
    EXPECT_TRUE(IsRunnableAttachment(write("tool.AppImage", "ELF")));
    EXPECT_TRUE(IsRunnableAttachment(write("run.sh", "echo")));
    EXPECT_TRUE(IsRunnableAttachment(write("noext", "#!/bin/sh\necho\n")));
    // The literal is split because a hex escape would otherwise swallow the E and F, which are hex
    // digits.
    const fs::path binary = write("prog", "\x7f"
                                          "ELF");
    EXPECT_FALSE(IsRunnableAttachment(binary));
    fs::permissions(binary, fs::perms::owner_exec, fs::perm_options::add);
    EXPECT_TRUE(IsRunnableAttachment(binary));
    EXPECT_FALSE(IsRunnableAttachment(write("letter.txt", "hello")));
    EXPECT_FALSE(IsRunnableAttachment(write("photo.JPG", "data")));
}

// ClampWrapWidth pins a value into 10 to 200. A stored width outside that range is not clamped but
// replaced by 72, and the outgoing mail settings use that same shown value.
TEST(WrapWidth, BoundsAreTenToTwoHundredAndAStoredWidthOutsideIsTheDefault) {
    EXPECT_EQ(ClampWrapWidth(9), 10);
    EXPECT_EQ(ClampWrapWidth(10), 10);
    EXPECT_EQ(ClampWrapWidth(200), 200);
    EXPECT_EQ(ClampWrapWidth(201), 200);
    common::AppSettings settings;
    for (const auto& [stored, used] :
         {std::pair{-1, 72}, {9, 72}, {10, 10}, {29, 29}, {30, 30}, {200, 200}, {201, 72}}) {
        EXPECT_EQ(ShownWrapWidth(stored), used) << stored;
        settings.wrapColumn = stored;
        EXPECT_EQ(MakeOutgoingMailSettings(settings, {}, nullptr).wrapWidth, used)
            << "sent as shown: " << stored;
    }
}

// Each step keeps the previous changes. The first input enables save, the HTML toggle and the row
// toggles. Mode 8 with drafts hidden and no editor turns off save, the HTML toggle and the editor
// row. HTML on then removes the wrap and phone row toggles, and feedback disables the other popups
// and the address submenu.
TEST(MenuState, FollowsModeHtmlEditorFlagsSignaturesAndFeedback) {
    MenuInput input;
    input.editorSet = true;
    input.viewFlags = kViewWrapRow;
    input.signatureHasBody = {true, false, true};
    MenuState state = ComputeMenuState(input);
    EXPECT_TRUE(state.save && state.toggleHtml && state.toggleEditorRow && state.toggleWrapRow);
    EXPECT_TRUE(state.wrapRowChecked);
    EXPECT_FALSE(state.editorRowChecked || state.phoneRowChecked);
    EXPECT_EQ(state.signatures, (std::array<bool, 3>{true, false, true}));
    EXPECT_TRUE(state.otherPopupsEnabled && state.addressSubmenu);

    input.draftsShown = false;
    input.mode = 8;
    input.editorSet = false;
    state = ComputeMenuState(input);
    EXPECT_FALSE(state.save || state.toggleHtml || state.toggleEditorRow);
    EXPECT_TRUE(state.toggleWrapRow);

    input.html = true;
    state = ComputeMenuState(input);
    EXPECT_FALSE(state.toggleWrapRow || state.togglePhoneRow);

    input.feedback = true;
    state = ComputeMenuState(input);
    EXPECT_FALSE(state.otherPopupsEnabled || state.addressSubmenu);
}

// Appending adds one comma unless the list already ends with one. NormalRecipientForm splits on
// commas and semicolons outside quotes, drops empty entries and rejoins the rest with bare commas.
TEST(PickerRecipients, AppendedWithOneCommaAndCcInNormalForm) {
    EXPECT_EQ(AppendRecipients("", "a@x.jp"), "a@x.jp");
    EXPECT_EQ(AppendRecipients("b@x.jp", "a@x.jp"), "b@x.jp,a@x.jp");
    EXPECT_EQ(AppendRecipients("b@x.jp,", "a@x.jp"), "b@x.jp,a@x.jp");
    EXPECT_EQ(NormalRecipientForm("山田 <y@x.jp>; b@x.jp,,\"Sato, I\" <s@x.jp>"),
              "山田 <y@x.jp>,b@x.jp,\"Sato, I\" <s@x.jp>");
}
