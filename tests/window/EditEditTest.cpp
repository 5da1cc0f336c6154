// The edit field of the compose window offscreen: typing and its own undo, overwrite, dragging
// the selection, the context menu and the address field's height.

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include "compose/EditCommands.h"
#include "compose/widgets/CEditEdit.h"
#include "support/QtApp.h"

using compose::CEditEdit;

namespace {

// The field is sized and shown so that cursor rectangles and mouse positions over its viewport are
// real.
struct FieldFixture : ::testing::Test {
    FieldFixture() {
        field.resize(400, 200);
        field.show();
    }
    // The text is set before tracking starts, so undo goes back to this text and no further; the
    // last "x" of the first test depends on that.
    void Start(const QString& text) {
        field.setPlainText(text);
        field.BeginUndoTracking(&owner);
    }
    // The anchor is set first and the position is then moved with KeepAnchor, so a position lower
    // than the anchor gives a backward selection.
    void PutCaret(int anchor, int position) {
        QTextCursor cursor = field.textCursor();
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        field.setTextCursor(cursor);
    }
    void Undo() { QTest::keyClick(&field, Qt::Key_Z, Qt::ControlModifier); }
    // Centre of the caret rectangle at a text position, used as the mouse point for presses and
    // releases.
    QPoint PointOf(int position) {
        QTextCursor cursor(field.document());
        cursor.setPosition(position);
        return field.cursorRect(cursor).center();
    }

    // Members are built in declaration order, so this member makes sure a QApplication exists
    // before owner and field are constructed.
    struct AppFirst {
        AppFirst() { testsupport::EnsureQtApp(); }
    } app;
    QObject owner;
    CEditEdit field{QStringLiteral("本文")};
};

// Lists captions, marking disabled ones with "-" and keeping only the text before a tab, so
// shortcut texts do not count.
QStringList EnabledCommands(QMenu& menu) {
    QStringList captions;
    for (QAction* action : menu.actions()) {
        if (!action->isSeparator())
            captions << QStringLiteral("%1%2").arg(action->isEnabled() ? "" : "-",
                                                   action->text().section('\t', 0, 0));
    }
    return captions;
}

} // namespace

TEST_F(FieldFixture, TypedCharactersAreUndoneLastFirstAndTheDocumentKeepsNoUndoOfItsOwn) {
    EXPECT_EQ(field.accessibleName(), QStringLiteral("本文"));
    Start(QStringLiteral("x"));
    PutCaret(1, 1);
    QTest::keyClicks(&field, QStringLiteral("abc"));
    ASSERT_EQ(field.toPlainText(), QStringLiteral("xabc"));
    // The field keeps its own undo list, so the document's undo stack stays empty.
    EXPECT_FALSE(field.document()->isUndoAvailable());
    // Three undos remove "c", "b" and "a" one at a time; the fourth has nothing left and keeps
    // "x", and the caret ends at the end of the text each time.
    for (const char* expected : {"xab", "xa", "x", "x"}) {
        Undo();
        EXPECT_EQ(field.toPlainText(), QString::fromUtf8(expected));
        EXPECT_EQ(field.textCursor().position(), field.toPlainText().size());
    }
}

TEST_F(FieldFixture, ADeletedOrReplacedSelectionComesBackSelected) {
    struct Row {
        const char* name;
        std::function<void(CEditEdit&)> change;
        const char* changed;
    };
    // In "abc\ncd\nef" positions 2 to 6 hold "c\ncd", and each row replaces them: deleting gives
    // "ab\nef", typing Z gives "abZ\nef".
    const Row rows[] = {
        {"Delete key", [](CEditEdit& f) { QTest::keyClick(&f, Qt::Key_Delete); }, "ab\nef"},
        {"typed over", [](CEditEdit& f) { QTest::keyClicks(&f, "Z"); }, "abZ\nef"},
        {"command 32782", [](CEditEdit& f) { f.RunEditCommand(compose::kEditClear); }, "ab\nef"},
        {"pasted over",
         [](CEditEdit& f) {
             QGuiApplication::clipboard()->setText(QStringLiteral("P\nQ"));
             f.RunEditCommand(compose::kEditPaste);
         },
         "abP\nQ\nef"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Tracking is stopped and restarted through Start, so each row begins with an empty undo
        // list.
        field.EndUndoTracking();
        Start(QStringLiteral("abc\ncd\nef"));
        PutCaret(6, 2); // "c\ncd", selected backwards
        row.change(field);
        ASSERT_EQ(field.toPlainText(), QString::fromUtf8(row.changed));
        Undo();
        EXPECT_EQ(field.toPlainText(), QStringLiteral("abc\ncd\nef"));
        // The anchor 6 and position 2 come back, so undo restores the selection and its backward
        // direction.
        EXPECT_EQ(field.textCursor().anchor(), 6);
        EXPECT_EQ(field.textCursor().position(), 2);
        EXPECT_FALSE(field.CanUndo());
    }
}

TEST_F(FieldFixture, OverwriteReplacesOneCharacterInsertsAtALineEndAndUndoesToTheOldText) {
    QSignalSpy modes(&field, &CEditEdit::insertModeChanged);
    Start(QString::fromUtf8("aあb\ncd"));
    QTest::keyClick(&field, Qt::Key_Insert);
    EXPECT_FALSE(field.GetInsertMode());
    // The spy counts one change signal for the Insert key press.
    EXPECT_EQ(modes.size(), 1);

    PutCaret(1, 1);
    QTest::keyClicks(&field, "xy");
    EXPECT_EQ(field.toPlainText(), QStringLiteral("axy\ncd")) << "the wide character went as a whole";
    // After "y" replaced "b" the caret is at the line end, where overwrite inserts.
    QTest::keyClicks(&field, "z");
    EXPECT_EQ(field.toPlainText(), QStringLiteral("axyz\ncd")) << "at the line end the character is inserted";

    Undo();
    EXPECT_EQ(field.toPlainText(), QStringLiteral("axy\ncd"));
    // Alt+Backspace undoes the way Ctrl+Z does: "y" goes back to "b".
    QTest::keyClick(&field, Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(field.toPlainText(), QStringLiteral("axb\ncd"));
    Undo();
    EXPECT_EQ(field.toPlainText(), QString::fromUtf8("aあb\ncd")) << "the overwritten text comes back";
    EXPECT_EQ(field.textCursor().position(), 1);

    // Back in insert mode, "q" at position 1 goes in before "あ" without replacing it.
    QTest::keyClick(&field, Qt::Key_Insert);
    EXPECT_TRUE(field.GetInsertMode());
    QTest::keyClicks(&field, "q");
    EXPECT_EQ(field.toPlainText(), QString::fromUtf8("aqあb\ncd"));
}

TEST_F(FieldFixture, ALongQuotedReplyEditsAndUndoesAtBothEnds) {
    QString quote;
    // Each line has 31 characters, so 1200 lines make 37200, above the 32768 that the assertion
    // requires.
    for (int i = 0; i < 1200; ++i)
        quote += QStringLiteral("> line %1 of the quoted mail\n").arg(i, 4, 10, QChar('0'));
    ASSERT_GT(quote.size(), 32768);
    Start(quote);
    PutCaret(0, 0);
    QTest::keyClicks(&field, "Hi");
    field.moveCursor(QTextCursor::End);
    QTest::keyClicks(&field, "end");
    PutCaret(quote.size() - 200, quote.size() - 100);
    QTest::keyClick(&field, Qt::Key_Delete);
    // "Hi" adds 2 and "end" adds 3, then deleting the 100 selected characters gives quote size + 5
    // - 100.
    ASSERT_EQ(field.toPlainText().size(), quote.size() + 5 - 100);
    // Six undos: one for each of the five typed characters and one for the deletion.
    for (int i = 0; i < 6; ++i)
        Undo();
    EXPECT_EQ(field.toPlainText(), quote);
}

TEST_F(FieldFixture, DraggingTheSelectionMovesItWithoutTouchingTheClipboardAndOneUndoPutsItBack) {
    QSignalSpy started(&field, &CEditEdit::selectionDragStarted);
    QSignalSpy inside(&field, &CEditEdit::selectionDroppedInside);
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's clipboard"));
    Start(QStringLiteral("the quick brown fox"));
    PutCaret(10, 16); // "brown "
    QTest::mousePress(field.viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(12));
    ASSERT_EQ(started.size(), 1);
    // The signal carries the selection's start, 10.
    EXPECT_EQ(started[0][0].toInt(), 10);
    EXPECT_EQ(field.textCursor().selectedText(), QStringLiteral("brown ")) << "the press keeps the selection";
    QTest::mouseMove(field.viewport(), PointOf(3));
    // Releasing at position 4 moves "brown " before "quick", giving "the brown quick fox".
    QTest::mouseRelease(field.viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(4));
    EXPECT_EQ(inside.size(), 1);
    EXPECT_EQ(field.toPlainText(), QStringLiteral("the brown quick fox"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the user's clipboard"));

    Undo();
    EXPECT_EQ(field.toPlainText(), QStringLiteral("the quick brown fox"));
    EXPECT_EQ(field.textCursor().selectedText(), QStringLiteral("brown "));
    EXPECT_FALSE(field.CanUndo());

    // Released outside the field: the owner is told where, and the field changes nothing.
    QSignalSpy outside(&field, &CEditEdit::selectionDroppedOutside);
    QTest::mousePress(field.viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(12));
    // A release at x = -20 is left of the viewport, so the field only reports the global point.
    QTest::mouseRelease(field.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(-20, 5));
    ASSERT_EQ(outside.size(), 1);
    EXPECT_EQ(outside[0][0].toPoint(), field.viewport()->mapToGlobal(QPoint(-20, 5)));
    EXPECT_EQ(field.toPlainText(), QStringLiteral("the quick brown fox"));
    EXPECT_FALSE(field.CanUndo());

    // With Ctrl the text is copied; dropped on itself nothing moves.
    QTest::mousePress(field.viewport(), Qt::LeftButton, Qt::ControlModifier, PointOf(12));
    // With Ctrl held, dropping at position 19, the end, appends a copy of "brown " and keeps the
    // original.
    QTest::mouseRelease(field.viewport(), Qt::LeftButton, Qt::ControlModifier, PointOf(19));
    EXPECT_EQ(field.toPlainText(), QStringLiteral("the quick brown foxbrown "));
    // "quick" is selected and dropped at position 7, inside itself, so the text stays and only the
    // selection is cleared.
    PutCaret(4, 9);
    QTest::mousePress(field.viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(5));
    QTest::mouseRelease(field.viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(7));
    EXPECT_EQ(field.toPlainText(), QStringLiteral("the quick brown foxbrown "));
    EXPECT_FALSE(field.textCursor().hasSelection());
}

TEST_F(FieldFixture, TheContextMenuOffersWhatTheFieldCanDo) {
    // The clipboard is emptied so that paste is disabled in every menu below.
    QGuiApplication::clipboard()->clear();
    Start(QStringLiteral("text"));
    // Fresh text with no selection and no undo step: only select-all is enabled.
    EXPECT_EQ(EnabledCommands(*field.CreateContextMenu()),
              QStringList({"-元に戻す", "-切り取り", "-コピー", "-貼り付け", "-削除", "全て選択"}));

    field.SetSignaturesEnabled(true);
    // The availability function marks signature 2 unavailable, so its item is disabled.
    field.SetSignatureAvailability([] { return std::array<bool, 3>{true, false, true}; });
    PutCaret(0, 2);
    // Typing over the selection makes an undo step and leaves no selection, so undo is enabled
    // while cut, copy and delete are not.
    QTest::keyClicks(&field, "T");
    EXPECT_EQ(EnabledCommands(*field.CreateContextMenu()),
              QStringList({"元に戻す", "-切り取り", "-コピー", "-貼り付け", "-削除", "全て選択",
                           "署名１の貼り付け", "-署名２の貼り付け", "署名３の貼り付け"}));

    field.selectAll();
    field.setReadOnly(true);
    // Read-only with everything selected allows only copy and select-all, and the signature items
    // are not shown.
    EXPECT_EQ(EnabledCommands(*field.CreateContextMenu()),
              QStringList({"-元に戻す", "-切り取り", "コピー", "-貼り付け", "-削除", "全て選択"}));
}

TEST_F(FieldFixture, SignatureKeysAskTheOwnerAndTabInsertsOnlyWhereAsked) {
    QSignalSpy asked(&field, &CEditEdit::signatureRequested);
    Start(QString());
    QTest::keyClick(&field, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(asked.size(), 0) << "signatures are off";
    field.SetSignaturesEnabled(true);
    QTest::keyClick(&field, Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(&field, Qt::Key_L, Qt::ControlModifier);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0][0].toInt(), compose::kPasteSignature2);
    EXPECT_EQ(asked[1][0].toInt(), compose::kPasteSignature3);

    // Without SetTabInserts the Tab key inserts nothing.
    QTest::keyClick(&field, Qt::Key_Tab);
    EXPECT_EQ(field.toPlainText(), QString());
    field.SetTabInserts(true);
    QTest::keyClick(&field, Qt::Key_Tab);
    EXPECT_EQ(field.toPlainText(), QStringLiteral("\t"));
}

TEST_F(FieldFixture, AnAddressFieldIsOneToThreeLinesHigh) {
    field.SetLineCount(1);
    // Height of a one-line field, the baseline for the taller field below.
    const int one = field.height();
    field.setPlainText(QStringLiteral("a@example.jp,\nb@example.jp"));
    // FollowLineCount answers true because the count changed from 1 to 2.
    EXPECT_TRUE(field.FollowLineCount());
    EXPECT_EQ(field.LineCount(), 2);
    EXPECT_GT(field.height(), one);
    field.setPlainText(QStringLiteral("1\n2\n3\n4\n5"));
    // Five lines are capped at 3; the next call answers false because nothing changed.
    field.FollowLineCount();
    EXPECT_EQ(field.LineCount(), 3);
    EXPECT_FALSE(field.FollowLineCount());
    // A count of 0 is raised to 1.
    field.SetLineCount(0);
    EXPECT_EQ(field.LineCount(), 1);
}

TEST_F(FieldFixture, TextWrittenAsAWholeWhileTrackingIsOneStepOfWhatDiffers) {
    Start(QStringLiteral("first body\nline two"));
    field.SetText(QStringLiteral("first body\nline 2"));
    field.SetText(QStringLiteral("another body"));
    EXPECT_EQ(field.toPlainText(), QStringLiteral("another body"));
    ASSERT_EQ(field.undoRecorder().Steps().size(), 2u);
    // The first step records only what differs: "two" was replaced by "2", and the shared "first
    // body\nline " is not stored.
    EXPECT_EQ(field.undoRecorder().Steps()[0].removed, u"two");
    Undo();
    EXPECT_EQ(field.toPlainText(), QStringLiteral("first body\nline 2"));
    Undo();
    EXPECT_EQ(field.toPlainText(), QStringLiteral("first body\nline two"));

    // Text set through the document leaves the recorded steps in place, so two undos still reach
    // the first text.
    field.setPlainText(QStringLiteral("set by the document"));
    Undo();
    Undo();
    EXPECT_EQ(field.toPlainText(), QStringLiteral("first body\nline two"));
}

TEST_F(FieldFixture, AFieldThatTracksWhileEditableUndoesNothingPastAnUnmodifiedText) {
    field.setPlainText(QStringLiteral("保存済み"));
    field.setReadOnly(true);
    // Tracking follows the read-only state: it is off while the text is only shown and starts once
    // it becomes editable.
    field.TrackWhileEditable(&owner);
    EXPECT_FALSE(field.IsUndoTracking()) << "only shown";

    field.setReadOnly(false);
    ASSERT_TRUE(field.IsUndoTracking());
    field.insertPlainText(QStringLiteral("a"));
    EXPECT_TRUE(field.CanUndo());
    // New text put in from outside empties the undo list.
    field.setPlainText(QStringLiteral("別の下書き")); // another text put in from outside
    EXPECT_FALSE(field.CanUndo()) << "the other text is not undone into this one";
    field.insertPlainText(QStringLiteral("b"));
    field.document()->setModified(false); // saved
    // The document was just marked unmodified, as a save does, so undo stops there and "b" stays.
    Undo();
    EXPECT_EQ(field.toPlainText(), "b別の下書き");

    field.insertPlainText(QStringLiteral("c"));
    field.setReadOnly(true);
    EXPECT_FALSE(field.IsUndoTracking());
    // Turning read-only on and then off again starts tracking with an empty list.
    field.setReadOnly(false);
    EXPECT_FALSE(field.CanUndo()) << "editing again starts a new list";
}
