/*
 * Keeps a GapText copy of the field's text and turns each reported change into an UndoStep that
 * holds only the differing middle of the reported range, so the copy matches the field while
 * tracking is on. RecordChange checks a report against the copy's length before applying it.
 * RecordWholeText builds the same kind of report by comparing the field's text with the copy.
 * BeginGroup and EndGroup give the steps between them one shared group number. Undo pops every
 * trailing step of the newest group, replays each in reverse on the copy, and returns the edits
 * the field must make.
 */
#include "compose/UndoRecorder.h"

#include <algorithm>

namespace compose {

void UndoRecorder::BeginTracking(std::u16string_view text) {
    m_text.Assign(text);
    m_tracking = true;
}

void UndoRecorder::EndTracking() {
    m_tracking = false;
    m_steps.clear();
    m_text.Clear();
}

// Before applying a report, a removal that runs past the end is cut to what exists, and the
// resulting length must equal newLength; otherwise false leaves the copy and the steps untouched.
// Example: a copy of 10 units, position 8 and removedCount 5 becomes 2, so inserting "abc" needs
// newLength 11.
bool UndoRecorder::RecordChange(int position, int removedCount, std::u16string_view inserted, int newLength,
                                EditSelection before) {
    // When not tracking, every report is accepted so the field never falls back to a whole-text
    // pass.
    if (!m_tracking)
        return true;
    const int oldLength = m_text.Size();
    if (position < 0 || position > oldLength || removedCount < 0)
        return false;
    removedCount = std::min(removedCount, oldLength - position);
    if (oldLength - removedCount + static_cast<int>(inserted.size()) != newLength)
        return false;
    std::u16string removed = m_text.Substr(position, removedCount);
    m_text.Replace(position, removedCount, inserted);

    // A field may report a wider range than changed: keep the change alone.
    size_t head = 0;
    // Example: removed "hello" and inserted "help" give head 3 ("hel") and tail 0, since 'o'
    // differs from 'p'; the step replaces "lo" with "p" at position + 3.
    while (head < removed.size() && head < inserted.size() && removed[head] == inserted[head])
        ++head;
    size_t tail = 0;
    // The tail scan is bounded by what the head left, so the two ends never overlap; head never
    // exceeds either size, so the subtractions stay non-negative.
    while (tail < removed.size() - head && tail < inserted.size() - head &&
           removed[removed.size() - 1 - tail] == inserted[inserted.size() - 1 - tail])
        ++tail;
    if (head + tail == removed.size() && head + tail == inserted.size())
        return true; // nothing changed (a format change, say)
    AddStep(position + static_cast<int>(head), removed.substr(head, removed.size() - head - tail),
            std::u16string(inserted.substr(head, inserted.size() - head - tail)), before);
    return true;
}

// The report built here always satisfies RecordChange's length check (head + tail + the new middle
// equals text.size()), and its ends already differ, so RecordChange trims nothing more; identical
// text records no step.
void UndoRecorder::RecordWholeText(std::u16string_view text, EditSelection before) {
    if (!m_tracking)
        return;
    const std::u16string old = m_text.ToString();
    size_t head = 0;
    while (head < old.size() && head < text.size() && old[head] == text[head])
        ++head;
    size_t tail = 0;
    while (tail < old.size() - head && tail < text.size() - head &&
           old[old.size() - 1 - tail] == text[text.size() - 1 - tail])
        ++tail;
    const int removedCount = static_cast<int>(old.size() - head - tail);
    RecordChange(static_cast<int>(head), removedCount, text.substr(head, text.size() - head - tail),
                 static_cast<int>(text.size()), before);
}

// Only the outermost BeginGroup resets the open group, so nested pairs share one group; AddStep
// draws the number lazily, so a group with no steps uses none.
void UndoRecorder::BeginGroup() {
    if (m_groupDepth++ == 0)
        m_openGroup = -1;
}

// An EndGroup at depth 0 is ignored; closing the outermost level ends the open group, so the next
// step starts a new one.
void UndoRecorder::EndGroup() {
    if (m_groupDepth > 0 && --m_groupDepth == 0)
        m_openGroup = -1;
}

// The kind follows from which side is empty; RecordChange returns before this when both sides are
// empty. Outside a group each step gets a fresh number and is undone alone; inside one, the first
// step draws the number the rest reuse.
void UndoRecorder::AddStep(int position, std::u16string removed, std::u16string inserted,
                           EditSelection before) {
    UndoStep step;
    step.kind = removed.empty()    ? UndoStepKind::Insertion
                : inserted.empty() ? UndoStepKind::Deletion
                                   : UndoStepKind::Replacement;
    step.position = position;
    step.removed = std::move(removed);
    step.inserted = std::move(inserted);
    step.before = before;
    if (m_groupDepth > 0) {
        if (m_openGroup < 0)
            m_openGroup = ++m_groupCounter;
        step.group = m_openGroup;
    } else {
        step.group = ++m_groupCounter;
    }
    m_steps.push_back(std::move(step));
}

// Steps come off newest first, so each Replace on the copy sees the text as it was right after
// that step; the field applies the edits in the same order. An empty list returns no edits and
// selection {0,0}. Example: a move recorded as a deletion at 2, then an insertion at 7, is undone
// by removing the insertion at 7, then reinserting at 2.
UndoResult UndoRecorder::Undo(int selectionStart) {
    UndoResult result;
    if (m_steps.empty())
        return result;
    const int group = m_steps.back().group;
    while (!m_steps.empty() && m_steps.back().group == group) {
        UndoStep step = std::move(m_steps.back());
        m_steps.pop_back();
        const int insertedLength = static_cast<int>(step.inserted.size());
        m_text.Replace(step.position, insertedLength, step.removed);
        // The selection comes from the last step popped, which is the group's oldest step; it is
        // clamped to the restored length below.
        if (step.kind == UndoStepKind::Insertion && selectionStart <= step.position)
            result.selection = {selectionStart, selectionStart};
        else
            result.selection = step.before;
        result.edits.push_back({step.position, insertedLength, std::move(step.removed)});
    }
    const int length = m_text.Size();
    result.selection.anchor = std::clamp(result.selection.anchor, 0, length);
    result.selection.position = std::clamp(result.selection.position, 0, length);
    return result;
}

} // namespace compose
