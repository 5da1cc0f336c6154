/*
 * Provides a plain-text edit field whose only undo is an UndoRecorder fed from the document's
 * contentsChange signal. The field keeps the selection seen before each change so that an undo can
 * restore it. After TrackWhileEditable, tracking follows the read-only state and restarts whenever
 * the document turns unmodified. The field adds an overwrite mode toggled by Insert, optional Tab
 * insertion, Ctrl+J/K/L signature commands passed to the owner by signal, and a context menu of
 * edit commands. It also supports dragging the selection within the field, which moves or copies
 * text without the clipboard and is recorded as one undo group.
 */
#include "compose/widgets/CEditEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

#include "compose/EditCommands.h"

namespace compose {

namespace {

// A paragraph break of the document is a line feed in the undo list's copy of the text.
QString WithLineFeeds(QString text) {
    // QPlainTextEdit's raw text and selectedText mark paragraph breaks with U+2029. Both
    // characters are one UTF-16 unit, so positions in the recorder's copy stay equal to document
    // positions.
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

// The order matters: index i is signature i + 1 in keyPressEvent.
constexpr int kSignatureKeys[] = {Qt::Key_J, Qt::Key_K, Qt::Key_L};

} // namespace

CEditEdit::CEditEdit(const QString& accessibleName, QWidget* parent) : store::CDragEdit(parent) {
    setAccessibleName(accessibleName);
    document()->setUndoRedoEnabled(false); // the field's own list is the only undo
    setTabChangesFocus(true);
    connect(document(), &QTextDocument::contentsChange, this, &CEditEdit::OnContentsChange);
    // Both signals overwrite m_lastSelection, so it holds the last selection seen before a change;
    // OnContentsChange passes it to the recorder as the change's "before" selection.
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &CEditEdit::RememberSelection);
    connect(this, &QPlainTextEdit::selectionChanged, this, &CEditEdit::RememberSelection);
}

void CEditEdit::BeginUndoTracking(QObject* owner) {
    m_owner = owner;
    // The copy starts from the raw text with line feeds, the same form OnContentsChange and
    // TextRange read later.
    m_recorder.BeginTracking(WithLineFeeds(document()->toRawText()).toStdU16String());
    RememberSelection();
}

void CEditEdit::EndUndoTracking() {
    m_recorder.EndTracking();
}

void CEditEdit::TrackWhileEditable(QObject* owner) {
    m_editingOwner = owner;
    // UniqueConnection keeps repeated calls from connecting the slot twice.
    connect(document(), &QTextDocument::modificationChanged, this, &CEditEdit::RestartUndoOnUnmodified,
            Qt::UniqueConnection);
    FollowEditability();
}

void CEditEdit::FollowEditability() {
    if (m_editingOwner.isNull())
        return;
    // Going read-only drops every step; becoming editable again starts fresh from the current
    // text.
    if (isReadOnly())
        EndUndoTracking();
    else if (!IsUndoTracking())
        BeginUndoTracking(m_editingOwner);
}

// When the document returns to unmodified (setModified(false)), the list restarts from that text,
// so an undo cannot go back past it.
void CEditEdit::RestartUndoOnUnmodified(bool modified) {
    if (modified || m_editingOwner.isNull() || !IsUndoTracking())
        return;
    EndUndoTracking();
    BeginUndoTracking(m_editingOwner);
}

void CEditEdit::SetInsertMode(bool insert) {
    if (m_insertMode == insert)
        return;
    m_insertMode = insert;
    emit insertModeChanged(insert);
}

void CEditEdit::SetTabInserts(bool inserts) {
    m_tabInserts = inserts;
    setTabChangesFocus(!inserts);
}

void CEditEdit::SetLineCount(int lines) {
    // Example: 5 lines becomes 3; with lineSpacing 16, frame width 1 and margin 4, the height is
    // 3*16 + 2*(1+4) = 58.
    m_lineCount = std::clamp(lines, 1, 3);
    const int margins = 2 * (frameWidth() + static_cast<int>(document()->documentMargin()));
    setFixedHeight(m_lineCount * fontMetrics().lineSpacing() + margins);
}

bool CEditEdit::FollowLineCount() {
    int lines = 0;
    // Each laid-out line of a wrapped paragraph counts; a block with no layout lines counts as
    // one. The scan stops once three lines are reached, and true means the height was changed.
    for (QTextBlock block = document()->begin(); block.isValid() && lines < 3; block = block.next())
        lines += block.layout() && block.layout()->lineCount() > 0 ? block.layout()->lineCount() : 1;
    lines = std::clamp(lines, 1, 3);
    if (lines == m_lineCount)
        return false;
    SetLineCount(lines);
    return true;
}

EditSelection CEditEdit::CurrentSelection() const {
    const QTextCursor cursor = textCursor();
    return {cursor.anchor(), cursor.position()};
}

void CEditEdit::RememberSelection() {
    m_lastSelection = CurrentSelection();
}

QString CEditEdit::TextRange(int position, int count) const {
    QTextCursor cursor(document());
    cursor.setPosition(position);
    cursor.setPosition(position + count, QTextCursor::KeepAnchor);
    return WithLineFeeds(cursor.selectedText());
}

void CEditEdit::OnContentsChange(int position, int removed, int added) {
    if (m_suppressRecording || !m_recorder.IsTracking())
        return;
    // The change alone is read from the document; the whole text only when the report does not
    // fit what the list holds.
    const int length = document()->characterCount() - 1;
    // added is clamped to what exists past position, so TextRange never reads beyond the end.
    added = std::clamp(added, 0, std::max(0, length - position));
    const QString inserted = TextRange(position, added);
    // removed goes as reported; the recorder cuts it to the copy and checks the resulting length
    // against the document's, and a mismatch makes it record nothing, so the whole text is
    // compared instead.
    if (!m_recorder.RecordChange(position, removed, inserted.toStdU16String(), length, m_lastSelection))
        m_recorder.RecordWholeText(WithLineFeeds(document()->toRawText()).toStdU16String(), m_lastSelection);
}

// Only the differing middle is replaced, with one insertText, so the recorder sees a small step.
// Example: "Dear Bob," to "Dear Rob," gives head 5 and tail 3 ("ob,"), and only "B" becomes "R";
// identical text does nothing.
void CEditEdit::SetText(const QString& text) {
    const QString old = WithLineFeeds(document()->toRawText());
    qsizetype head = 0;
    while (head < old.size() && head < text.size() && old[head] == text[head])
        ++head;
    qsizetype tail = 0;
    while (tail < old.size() - head && tail < text.size() - head &&
           old[old.size() - 1 - tail] == text[text.size() - 1 - tail])
        ++tail;
    if (head + tail == old.size() && head + tail == text.size())
        return;
    // This refreshes the "before" selection, so the recorded step carries the current one.
    RememberSelection();
    QTextCursor edit(document());
    edit.setPosition(static_cast<int>(head));
    edit.setPosition(static_cast<int>(old.size() - tail), QTextCursor::KeepAnchor);
    edit.insertText(text.mid(head, text.size() - head - tail));
}

void CEditEdit::Undo() {
    if (!m_recorder.CanUndo() || isReadOnly())
        return;
    // Recording is suppressed while the edits apply, so the undo's own changes do not become new
    // steps; the recorder's copy was already brought back by Undo. One edit block makes the group
    // one document operation, and the document is marked modified afterwards.
    const UndoResult result = m_recorder.Undo(textCursor().selectionStart());
    m_suppressRecording = true;
    QTextCursor edit(document());
    edit.beginEditBlock();
    for (const UndoEdit& step : result.edits) {
        edit.setPosition(step.position);
        edit.setPosition(step.position + step.removeCount, QTextCursor::KeepAnchor);
        edit.insertText(QString::fromStdU16String(step.insert));
    }
    edit.endEditBlock();
    m_suppressRecording = false;
    QTextCursor cursor = textCursor();
    cursor.setPosition(result.selection.anchor);
    cursor.setPosition(result.selection.position, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    document()->setModified(true);
}

bool CEditEdit::RunEditCommand(int command) {
    // Signature commands always count as handled, even when there is no owner to hear the request.
    if (command >= kPasteSignature1 && command <= kPasteSignature3) {
        if (HasOwner())
            emit signatureRequested(command);
        return true;
    }
    struct EditRow {
        int command;
        void (*run)(CEditEdit& edit);
    };
    // A command not in this table returns false for the caller to handle.
    static const EditRow kRows[] = {
        {kEditUndo, [](CEditEdit& edit) { edit.Undo(); }},
        {kEditCut, [](CEditEdit& edit) { edit.cut(); }},
        {kEditCopy, [](CEditEdit& edit) { edit.copy(); }},
        {kEditPaste, [](CEditEdit& edit) { edit.paste(); }},
        {kEditClear,
         [](CEditEdit& edit) {
             if (!edit.isReadOnly())
                 edit.textCursor().removeSelectedText();
         }},
        {kEditSelectAll, [](CEditEdit& edit) { edit.selectAll(); }},
    };
    for (const EditRow& row : kRows) {
        if (row.command == command) {
            row.run(*this);
            return true;
        }
    }
    return false;
}

std::unique_ptr<QMenu> CEditEdit::CreateContextMenu() {
    auto menu = std::make_unique<QMenu>();
    const bool editable = !isReadOnly();
    const bool selected = textCursor().hasSelection();
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    const bool clipboardText = clip && clip->hasText();
    // Each action carries its command as data and runs it through RunEditCommand when triggered,
    // so the menu and the keys share one path.
    auto add = [&](const char* caption, int command, bool enabled) {
        QAction* action = menu->addAction(QString::fromUtf8(caption));
        action->setData(command);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, [this, command] { RunEditCommand(command); });
    };
    add("元に戻す\tCtrl+&Z", kEditUndo, editable && CanUndo());
    menu->addSeparator();
    add("切り取り\tCtrl+&X", kEditCut, editable && selected);
    add("コピー\tCtrl+&C", kEditCopy, selected);
    add("貼り付け\tCtrl+&V", kEditPaste, editable && clipboardText);
    add("削除\tDel", kEditClear, editable && selected);
    menu->addSeparator();
    add("全て選択\tCtrl+&A", kEditSelectAll, true);
    if (m_signaturesEnabled && editable) {
        // With no availability callback, all three signatures are offered.
        const std::array<bool, 3> available =
            m_signatureAvailability ? m_signatureAvailability() : std::array<bool, 3>{true, true, true};
        menu->addSeparator();
        add("署名１の貼り付け\tCtrl+&J", kPasteSignature1, available[0]);
        add("署名２の貼り付け\tCtrl+&K", kPasteSignature2, available[1]);
        add("署名３の貼り付け\tCtrl+&L", kPasteSignature3, available[2]);
    }
    return menu;
}

void CEditEdit::contextMenuEvent(QContextMenuEvent* event) {
    // Taking focus runs focusInEvent, so an owner is told the field has focus.
    setFocus(Qt::OtherFocusReason);
    // Shown without waiting for it (no event loop of its own); it goes when it closes, or with
    // the field.
    QMenu* menu = CreateContextMenu().release();
    menu->setParent(this, menu->windowFlags());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void CEditEdit::focusInEvent(QFocusEvent* event) {
    store::CDragEdit::focusInEvent(event);
    if (HasOwner())
        QMetaObject::invokeMethod(
            this, [this] { emit focusReceived(); }, Qt::QueuedConnection);
}

// These are the keys keyPressEvent handles itself (Insert, Alt+Backspace, and Ctrl+J/K/L when
// signatures are on); claiming them here sends them to keyPressEvent instead of a window shortcut.
bool CEditEdit::IsOwnShortcut(const QKeyEvent& event) const {
    if (event.key() == Qt::Key_Insert && event.modifiers() == Qt::NoModifier)
        return true;
    if (event.key() == Qt::Key_Backspace && event.modifiers() == Qt::AltModifier)
        return true;
    if (m_signaturesEnabled && event.modifiers() == Qt::ControlModifier)
        return std::ranges::find(kSignatureKeys, event.key()) != std::end(kSignatureKeys);
    return false;
}

bool CEditEdit::event(QEvent* event) {
    // FollowEditability ends tracking when the field turns read-only and starts it when the field
    // turns editable.
    if (event->type() == QEvent::ReadOnlyChange)
        FollowEditability();
    // Keep the window's shortcuts off the keys the field handles itself.
    if (event->type() == QEvent::ShortcutOverride && IsOwnShortcut(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return store::CDragEdit::event(event);
}

// Overwrite works by selecting the next character so that the key's own insertion replaces it;
// keys that produce no printable text, and Ctrl or Meta combinations, are left alone.
void CEditEdit::SelectNextCharacterToOverwrite(const QKeyEvent& event) {
    const QString text = event.text();
    if (text.isEmpty() || !text.at(0).isPrint() ||
        (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return;
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection() || cursor.atBlockEnd())
        return; // at the end of a line the character is inserted
    const int caret = cursor.position();
    // The whole next character, a surrogate pair or a combined character included.
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    m_lastSelection = {caret, caret}; // an undo puts the caret back where the typing began
}

void CEditEdit::keyPressEvent(QKeyEvent* event) {
    // The keypad modifier is dropped so keypad keys compare like the main keys.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->matches(QKeySequence::Undo) ||
        (event->key() == Qt::Key_Backspace && modifiers == Qt::AltModifier)) {
        Undo();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Redo)) {
        event->accept(); // undone steps are gone: there is no redo
        return;
    }
    if (event->key() == Qt::Key_Insert && modifiers == Qt::NoModifier) {
        SetInsertMode(!m_insertMode);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        // Only an unshifted Tab inserts, and only when enabled; a read-only field still takes the
        // key instead of moving focus.
        if (event->key() == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier) && m_tabInserts) {
            if (!isReadOnly())
                insertPlainText(QStringLiteral("\t"));
            event->accept();
        } else {
            event->ignore(); // the focus moves on; no tab goes into the field
        }
        return;
    }
    if (m_signaturesEnabled && modifiers == Qt::ControlModifier) {
        for (int i = 0; i < 3; ++i) {
            if (event->key() == kSignatureKeys[i]) {
                RunEditCommand(kPasteSignature1 + i);
                event->accept();
                return;
            }
        }
    }
    // m_insertMode false means overwrite.
    if (!m_insertMode && !isReadOnly())
        SelectNextCharacterToOverwrite(*event);
    store::CDragEdit::keyPressEvent(event);
}

bool CEditEdit::SelectionContains(int position) const {
    const QTextCursor cursor = textCursor();
    return cursor.hasSelection() && position >= cursor.selectionStart() && position <= cursor.selectionEnd();
}

// A left press inside an existing selection of an editable field starts an in-field drag instead
// of moving the caret. The selection's end is excluded, so a press just after it places the caret
// normally.
void CEditEdit::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && !isReadOnly()) {
        const int position = cursorForPosition(event->position().toPoint()).position();
        const QTextCursor cursor = textCursor();
        if (cursor.hasSelection() && position >= cursor.selectionStart() &&
            position < cursor.selectionEnd()) {
            m_dragging = true;
            viewport()->setCursor(event->modifiers() & Qt::ControlModifier ? Qt::DragCopyCursor
                                                                           : Qt::DragMoveCursor);
            if (HasOwner())
                emit selectionDragStarted(cursor.selectionStart(), cursor.selectionEnd());
            event->accept(); // the selection stays
            return;
        }
    }
    store::CDragEdit::mousePressEvent(event);
}

void CEditEdit::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging) {
        store::CDragEdit::mouseMoveEvent(event);
        return;
    }
    // Ctrl can be pressed or released during the drag; the pointer shape follows.
    viewport()->setCursor(event->modifiers() & Qt::ControlModifier ? Qt::DragCopyCursor : Qt::DragMoveCursor);
    event->accept();
}

void CEditEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_dragging) {
        store::CDragEdit::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    viewport()->unsetCursor();
    event->accept();
    const QPoint point = event->position().toPoint();
    // A release outside the viewport hands the drop to the owner at a global point and leaves the
    // text here unchanged.
    if (!viewport()->rect().contains(point)) {
        if (HasOwner())
            emit selectionDroppedOutside(viewport()->mapToGlobal(point));
        return;
    }
    if (HasOwner())
        emit selectionDroppedInside();
    DropSelection(cursorForPosition(point).position(), event->modifiers() & Qt::ControlModifier);
}

// A drop inside the selection, either end included, only collapses it. Otherwise a move removes
// the text first and shifts a later drop point left by the removed length. Example: a selection of
// 2–5 dropped at 9 inserts at 6. Both edits share one recorder group, so one undo restores the
// text.
void CEditEdit::DropSelection(int dropPosition, bool copy) {
    QTextCursor cursor = textCursor();
    if (SelectionContains(dropPosition)) {
        cursor.setPosition(dropPosition); // dropped on itself: the selection is cancelled
        setTextCursor(cursor);
        return;
    }
    // The text goes straight to its place: the user's clipboard is not touched.
    const EditSelection dragged = CurrentSelection();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    const QString text = cursor.selectedText(); // paragraph breaks stay breaks when inserted
    QTextCursor edit(document());
    m_recorder.BeginGroup();
    if (!copy) {
        // The dragged selection is set before each edit because cursor signals can overwrite
        // m_lastSelection between the edits; both steps then record it as their "before"
        // selection.
        m_lastSelection = dragged;
        edit.setPosition(start);
        edit.setPosition(end, QTextCursor::KeepAnchor);
        edit.removeSelectedText();
        if (dropPosition > end)
            dropPosition -= end - start;
    }
    m_lastSelection = dragged;
    edit.setPosition(dropPosition);
    edit.insertText(text);
    m_recorder.EndGroup();
    // The caret ends after the inserted text, with no selection.
    cursor.setPosition(edit.position());
    setTextCursor(cursor);
}

} // namespace compose
