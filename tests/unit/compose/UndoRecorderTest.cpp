// The undo list of an edit field, driven the way the field drives it: each change is reported
// with the selection before it, and the edits an undo answers are applied to a plain text.

#include <gtest/gtest.h>

#include <random>

#include "compose/GapText.h"
#include "compose/UndoRecorder.h"

using compose::EditSelection;
using compose::UndoRecorder;
using compose::UndoStepKind;

namespace {

// A field: its text, its selection and its undo list.
struct Field {
    // The field's own copy that undo edits are applied to. Undo compares it with the recorder's
    // copy after every successful undo.
    std::u16string text;
    EditSelection selection;
    UndoRecorder recorder;

    // The recorder starts from the initial text. Without BeginTracking a reported change is
    // accepted but not recorded (see the last UndoRecorder test).
    explicit Field(std::u16string initial = {}) : text(std::move(initial)) { recorder.BeginTracking(text); }

    // Replaces `count` units at `position` and reports it as the field would.
    void Change(int position, int count, std::u16string_view with) {
        // The text changes before the report, so the size passed is the size after the change,
        // while the selection passed is still the one from before it. For example, typing "a" at 1
        // into "x" reports (1, 0, "a", 2, {1,1}).
        text.replace(position, count, with);
        ASSERT_TRUE(recorder.RecordChange(position, count, with, static_cast<int>(text.size()), selection));
        // The caret lands after the inserted units, as typing leaves it. Typing "abc" at 1 leaves
        // it at 2, 3, then 4.
        const int caret = position + static_cast<int>(with.size());
        selection = {caret, caret};
    }
    // Each character replaces the current selection. With an empty selection the count is 0, so
    // the character is inserted and becomes a step of its own.
    void Type(std::u16string_view characters) {
        for (char16_t c : characters)
            Change(selection.Start(), selection.End() - selection.Start(), std::u16string(1, c));
    }
    void Select(int anchor, int position) { selection = {anchor, position}; }
    // Answers whether anything was undone.
    bool Undo() {
        // Only the selection's start is passed as the caret. An undone insertion that lies after
        // it leaves the caret where it is (see UndoingAnInsertionAfterTheCaret...).
        const compose::UndoResult result = recorder.Undo(selection.Start());
        // The edits are applied in the order the result lists them, each as a replacement at its
        // position.
        for (const compose::UndoEdit& edit : result.edits)
            text.replace(edit.position, edit.removeCount, edit.insert);
        // No edits means nothing was undone, and the selection is left as it was.
        if (result.edits.empty())
            return false;
        selection = result.selection;
        EXPECT_EQ(recorder.Text(), text) << "the list's copy follows the undo";
        return true;
    }
};

} // namespace

// Each typed character is its own step, so three undos remove c, b, a in turn. After each one the
// caret equals the remaining length: 3, 2, 1.
TEST(UndoRecorder, ThreeTypedCharactersAreUndoneOneByOneLastFirst) {
    Field field(u"x");
    field.Select(1, 1);
    field.Type(u"abc");
    ASSERT_EQ(field.text, u"xabc");
    for (const std::u16string expected : {u"xab", u"xa", u"x"}) {
        ASSERT_TRUE(field.Undo());
        EXPECT_EQ(field.text, expected);
        EXPECT_EQ(field.selection,
                  (EditSelection{static_cast<int>(expected.size()), static_cast<int>(expected.size())}))
            << "the caret goes back to where the undone character was typed";
    }
    EXPECT_FALSE(field.Undo()) << "a fourth undo does nothing";
    EXPECT_EQ(field.text, u"x");
}

// The selection is anchored at 5 with the caret at 2, and deleting it removes three units. The
// undo must give back both the units and the right-to-left direction of the selection.
TEST(UndoRecorder, ADeletedSelectionComesBackSelectedAtItsPlace) {
    Field field(u"こんにちは世界です");
    field.Select(5, 2); // selected from right to left
    field.Change(2, 3, u"");
    ASSERT_EQ(field.text, u"こん世界です");
    ASSERT_EQ(field.recorder.Steps().back().kind, UndoStepKind::Deletion);
    ASSERT_TRUE(field.Undo());
    EXPECT_EQ(field.text, u"こんにちは世界です");
    EXPECT_EQ(field.selection, (EditSelection{5, 2}));
}

// The deletion at 10 and the insertion at 4 are reported between BeginGroup and EndGroup, so one
// undo reverses both. The selection is set back to {10,16} before the insertion so that both
// changes report the dragged range.
TEST(UndoRecorder, AMovedTextIsPutBackByOneUndo) {
    // Dragging "brown " in front of "quick": a deletion and an insertion in one group.
    Field field(u"the quick brown fox");
    field.Select(10, 16);
    field.recorder.BeginGroup();
    field.Change(10, 6, u"");
    field.selection = {10, 16};
    field.Change(4, 0, u"brown ");
    field.recorder.EndGroup();
    field.Select(3, 3);
    // Typed outside the group, so the first undo removes only the "!" and the group is left for
    // the second undo.
    field.Type(u"!"); // a change of its own after the move
    ASSERT_EQ(field.text, u"the! brown quick fox");

    ASSERT_TRUE(field.Undo());
    EXPECT_EQ(field.text, u"the brown quick fox");
    ASSERT_TRUE(field.Undo());
    EXPECT_EQ(field.text, u"the quick brown fox");
    EXPECT_EQ(field.selection, (EditSelection{10, 16})) << "the dragged text is selected again";
    // The two undos emptied the list.
    EXPECT_FALSE(field.recorder.CanUndo());
}

// Each row overwrites `overwritten` units at the caret with one character. Row one inserts at a
// line end, rows two and three replace one unit and a two-unit surrogate pair, and row four
// retypes the same character.
TEST(UndoRecorder, OverwriteTypingIsUndoneToTheOverwrittenText) {
    struct Row {
        const char* name;
        std::u16string text;
        int caret;
        int overwritten; // units the field selected for the typed character (0 at a line end)
        std::u16string expected;
        UndoStepKind kind;
    };
    const Row rows[] = {
        {"at the end of a line the character is inserted", u"ab\ncd", 2, 0, u"abx\ncd",
         UndoStepKind::Insertion},
        {"a wide character is replaced as a whole", u"aあb", 1, 1, u"axb", UndoStepKind::Replacement},
        {"a surrogate pair is replaced as a whole", u"a\U0001F600b", 1, 2, u"axb", UndoStepKind::Replacement},
        {"typing the character that was there", u"aあb", 1, 1, u"aあb", UndoStepKind::Replacement},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Field field(row.text);
        field.Select(row.caret, row.caret);
        // The character is taken from the expected text at the caret: "axb" at 1 gives "x".
        const std::u16string typed = row.expected.substr(row.caret, 1);
        // A replacement by the same character changes nothing and records nothing.
        field.Change(row.caret, row.overwritten, typed);
        EXPECT_EQ(field.text, row.expected);
        // Only the retyping row leaves the text as it was, and it must leave nothing to undo.
        if (row.expected == row.text) {
            EXPECT_FALSE(field.recorder.CanUndo());
            continue;
        }
        ASSERT_EQ(field.recorder.Steps().back().kind, row.kind);
        ASSERT_TRUE(field.Undo());
        EXPECT_EQ(field.text, row.text) << "the overwritten character comes back";
        EXPECT_EQ(field.selection, (EditSelection{row.caret, row.caret}));
    }
}

// The 40,000-unit text, the 33,000-unit paste and a 4,500-unit deletion all exceed 32,768. Undo
// runs in reverse order: the deletion comes back with its selection {35000,39500}, then the paste
// goes, leaving 40,002 units, then Y and X go.
TEST(UndoRecorder, TextsAndChangesPastThirtyTwoKilobytesRecordAndUndo) {
    // A quoted reply of 40,000 characters; a paste of 33,000 more below it.
    std::u16string quote;
    for (int i = 0; i < 40000; ++i)
        quote += static_cast<char16_t>(u'a' + i % 26);
    Field field(quote);
    field.Select(39000, 39000);
    field.Type(u"XY");
    const std::u16string pasted(33000, u'P');
    field.Select(40002, 40002);
    field.Change(40002, 0, pasted);
    field.Select(35000, 39500);
    field.Change(35000, 4500, u"");

    ASSERT_EQ(field.recorder.Steps().back().position, 35000);
    ASSERT_TRUE(field.Undo());
    EXPECT_EQ(field.selection, (EditSelection{35000, 39500}));
    ASSERT_TRUE(field.Undo());
    EXPECT_EQ(field.text.size(), 40002u);
    ASSERT_TRUE(field.Undo());
    ASSERT_TRUE(field.Undo());
    EXPECT_EQ(field.text, quote);
}

// The report claims all 11 units at 0 were replaced by the whole 12-unit text. The recorder keeps
// only the difference: the shared "hello" and " world" are dropped, leaving the insertion of ","
// at 5.
TEST(UndoRecorder, AWideReportRecordsOnlyWhatChanged) {
    // Some changes are reported over a whole paragraph or the whole text.
    Field field(u"hello world");
    field.text = u"hello, world";
    ASSERT_TRUE(field.recorder.RecordChange(0, 11, field.text, 12, {5, 5}));
    const compose::UndoStep& step = field.recorder.Steps().back();
    EXPECT_EQ(step.kind, UndoStepKind::Insertion);
    EXPECT_EQ(step.position, 5);
    EXPECT_EQ(step.inserted, u",");

    // The text replaced by itself is accepted (true) but adds no step.
    ASSERT_TRUE(field.recorder.RecordChange(0, 12, field.text, 12, {0, 0}));
    EXPECT_EQ(field.recorder.Steps().size(), 1u) << "a report without a change records nothing";
}

// Both reports contradict the recorder's copy. 6 − 1 + 2 is 7, not 99, and position 9 lies past
// the end of the 6 units. Each is refused with false and leaves the copy and the list untouched.
TEST(UndoRecorder, AReportThatDoesNotFitIsRefusedAndTheWholeTextResolvesIt) {
    Field field(u"abcdef");
    EXPECT_FALSE(field.recorder.RecordChange(2, 1, u"XY", 99, {}));
    EXPECT_FALSE(field.recorder.RecordChange(9, 0, u"X", 7, {}));
    EXPECT_FALSE(field.recorder.CanUndo());
    EXPECT_EQ(field.recorder.Text(), u"abcdef");

    field.text = u"abXYef";
    // Given the full new text, the recorder finds the differing middle itself: "cd" removed and
    // "XY" inserted at 2.
    field.recorder.RecordWholeText(field.text, {2, 4});
    ASSERT_EQ(field.recorder.Steps().size(), 1u);
    EXPECT_EQ(field.recorder.Steps()[0].removed, u"cd");
    EXPECT_EQ(field.recorder.Steps()[0].inserted, u"XY");
    ASSERT_TRUE(field.Undo());
    EXPECT_EQ(field.text, u"abcdef");
}

// Typing "ab" at 8 gives two steps. The undo removes the "b" at 9, which lies after the caret at
// 2, so the caret stays at 2.
TEST(UndoRecorder, UndoingAnInsertionAfterTheCaretLeavesTheCaretWhereItIs) {
    Field field(u"0123456789");
    field.Select(8, 8);
    field.Type(u"ab");
    field.Select(2, 2);
    ASSERT_TRUE(field.Undo());
    EXPECT_EQ(field.text, u"01234567a89");
    EXPECT_EQ(field.selection, (EditSelection{2, 2}));
}

// Without tracking, RecordChange answers true yet keeps nothing. EndTracking drops the steps
// already recorded, after which Undo answers no edits.
TEST(UndoRecorder, NothingIsRecordedOutsideTrackingAndEndingForgetsTheSteps) {
    UndoRecorder recorder;
    EXPECT_TRUE(recorder.RecordChange(0, 0, u"a", 1, {}));
    EXPECT_FALSE(recorder.CanUndo());
    recorder.BeginTracking(u"a");
    recorder.RecordChange(1, 0, u"b", 2, {1, 1});
    ASSERT_TRUE(recorder.CanUndo());
    recorder.EndTracking();
    EXPECT_FALSE(recorder.CanUndo());
    EXPECT_TRUE(recorder.Undo(0).edits.empty());
}

// The fixed seed makes the 3000 random replacements repeatable. Each removes up to 5 units and
// inserts 0–4 copies of one letter, or up to 300 on every 50th step. After each step the size and
// a 7-unit slice at a random start (clamped at the end as std::u16string::substr is) must match
// the plain string.
TEST(GapText, FollowsAPlainStringThroughRandomChanges) {
    std::mt19937 random(7);
    std::u16string model = u"seed text";
    compose::GapText text(model);
    for (int i = 0; i < 3000; ++i) {
        const int size = static_cast<int>(model.size());
        const int position = std::uniform_int_distribution<int>(0, size)(random);
        const int count = std::uniform_int_distribution<int>(0, std::min(5, size - position))(random);
        const std::u16string with(std::uniform_int_distribution<int>(0, i % 50 == 0 ? 300 : 4)(random),
                                  static_cast<char16_t>(u'a' + i % 26));
        model.replace(position, count, with);
        text.Replace(position, count, with);
        ASSERT_EQ(text.Size(), static_cast<int>(model.size()));
        const int from = std::uniform_int_distribution<int>(0, text.Size())(random);
        ASSERT_EQ(text.Substr(from, 7), model.substr(from, 7)) << "at step " << i;
    }
    EXPECT_EQ(text.ToString(), model);
}
