#pragma once
// The undo list of an edit field. The field reports each change of its text (where, how much went
// and what came); the recorder keeps a copy of the text to learn what went, and records a step of
// the change alone, so the cost of a key does not grow with the text. One undo takes back the
// newest group of steps: normally one change, a move of text both of its halves. There is no
// redo. Positions and lengths are the field's own units (UTF-16 code units, as a text cursor
// counts them) and are int, so long bodies (a quoted reply of many kilobytes) record as well as
// short ones.

#include <string>
#include <string_view>
#include <vector>

#include "compose/GapText.h"

namespace compose {

// A selection of the field: the caret at `position`, the other end at `anchor`.
struct EditSelection {
    int anchor = 0;
    int position = 0;
    int Start() const { return anchor < position ? anchor : position; }
    int End() const { return anchor < position ? position : anchor; }
    bool operator==(const EditSelection&) const = default;
};

enum class UndoStepKind { Insertion, Deletion, Replacement };

struct UndoStep {
    UndoStepKind kind = UndoStepKind::Insertion;
    int position = 0;
    std::u16string removed;  // the text the change took out (empty for an insertion)
    std::u16string inserted; // the text it put in (empty for a deletion)
    EditSelection before;    // the field's selection before the change
    int group = 0;
};

// One edit that takes a step back: `removeCount` units at `position` become `insert`.
struct UndoEdit {
    int position = 0;
    int removeCount = 0;
    std::u16string insert;
};

// What the field does to undo: the edits in order, then the selection.
struct UndoResult {
    std::vector<UndoEdit> edits;
    EditSelection selection;
};

class UndoRecorder {
public:
    // Starts recording on a field that holds `text`; the steps recorded before are kept.
    void BeginTracking(std::u16string_view text);
    // Stops recording and forgets every step and the copy of the text.
    void EndTracking();
    bool IsTracking() const { return m_tracking; }

    // A change the field reports: `removedCount` units at `position` were replaced by `inserted`,
    // after which the text is `newLength` long. A report may cover more than changed (the common
    // ends are left out of the step). Answers false, recording nothing, when the report does not
    // fit the text as recorded; the field then hands over its whole text (RecordWholeText).
    bool RecordChange(int position, int removedCount, std::u16string_view inserted, int newLength,
                      EditSelection before);
    // The change from the recorded text to `text`, found by comparing the two (costs a pass over
    // the text: for changes the field cannot report).
    void RecordWholeText(std::u16string_view text, EditSelection before);

    // Steps recorded between these two calls form one group and are undone together.
    void BeginGroup();
    void EndGroup();

    bool CanUndo() const { return !m_steps.empty(); }
    // Takes the newest group off the list and answers how the field gets back to the text before
    // it; the recorded text follows at once. `selectionStart` is the field's selection start now:
    // when an insertion is undone and the selection starts at or before it, the caret stays there.
    UndoResult Undo(int selectionStart);

    const std::vector<UndoStep>& Steps() const { return m_steps; }
    std::u16string Text() const { return m_text.ToString(); }

private:
    void AddStep(int position, std::u16string removed, std::u16string inserted, EditSelection before);

    bool m_tracking = false;
    GapText m_text;
    std::vector<UndoStep> m_steps; // oldest first
    int m_groupCounter = 0;        // runs for the life of the recorder
    int m_groupDepth = 0;
    int m_openGroup = -1; // the group of the steps inside BeginGroup/EndGroup, once one is recorded
};

} // namespace compose
