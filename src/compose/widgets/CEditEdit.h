#pragma once
// The edit field of the compose window (body, subject, address and the other fields) and of the
// main window's editable fields: a plain-text edit with an undo list of its own (UndoRecorder; the
// document's own undo is off, so this list is the only one), an overwrite mode switched with the
// Insert key, moving or copying the selection by dragging it inside the field, a context menu of
// the edit commands and, where enabled, the three signatures. Address fields are 1 to 3 lines high.

#include <QPlainTextEdit>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>

#include "compose/UndoRecorder.h"
#include "store/widgets/CDragEdit.h"

class QMenu;

namespace compose {

class CEditEdit : public store::CDragEdit {
    Q_OBJECT
public:
    explicit CEditEdit(const QString& accessibleName, QWidget* parent = nullptr);

    // Starts the undo list on the text the field holds now; `owner` gets the field's signals
    // from here on (none are sent before).
    void BeginUndoTracking(QObject* owner);
    // Ends the undo list: every step is forgotten.
    void EndUndoTracking();
    // From here on the undo list runs, for `owner`, exactly while the field is editable, and
    // starts again on the text whenever the document is marked unmodified (a saved text, or a
    // new one put in from outside, is where undoing stops).
    void TrackWhileEditable(QObject* owner);
    bool IsUndoTracking() const { return m_recorder.IsTracking(); }
    const UndoRecorder& undoRecorder() const { return m_recorder; }

    // true: typed characters are inserted; false: they replace the character after the caret,
    // except at the end of a line.
    void SetInsertMode(bool insert);
    bool GetInsertMode() const { return m_insertMode; }

    // The Tab key inserts a tab instead of moving the focus (the compose body).
    void SetTabInserts(bool inserts);
    // Ctrl+J/K/L and the context menu offer signatures 1-3.
    void SetSignaturesEnabled(bool enabled) { m_signaturesEnabled = enabled; }
    // Which of the three signatures have a body, asked when the context menu opens; without it
    // all three are offered.
    void SetSignatureAvailability(std::function<std::array<bool, 3>()> available) {
        m_signatureAvailability = std::move(available);
    }

    // An address field's height in lines, 1 to 3.
    void SetLineCount(int lines);
    int LineCount() const { return m_lineCount; }
    // Makes the line count the number of lines of the text (at most 3); answers whether it changed.
    bool FollowLineCount();

    // Writes a whole new text as one change of the part that differs, so one undo takes it back
    // (setPlainText empties the field first and takes two).
    void SetText(const QString& text);

    bool CanUndo() const { return m_recorder.CanUndo(); }
    void Undo();
    // The commands of EditCommands.h; answers false for a number that is not one of them.
    bool RunEditCommand(int command);
    // Keys the field handles itself before any window shortcut: Insert, Alt+Backspace and, with
    // signatures enabled, Ctrl+J/K/L.
    bool IsOwnShortcut(const QKeyEvent& event) const;
    // The context menu as it opens at the mouse (the caller owns it).
    std::unique_ptr<QMenu> CreateContextMenu();

signals:
    // A signature (command 1813, 1814 or 1815) is asked for.
    void signatureRequested(int command);
    void insertModeChanged(bool insert);
    // The field received the focus (delivered after the focus change).
    void focusReceived();
    // A drag of the selection starts.
    void selectionDragStarted(int start, int end);
    // The drag ended outside the field, at `screenPoint`; the owner decides what happens there.
    void selectionDroppedOutside(const QPoint& screenPoint);
    // The drag ended inside the field.
    void selectionDroppedInside();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void OnContentsChange(int position, int removed, int added);
    void RememberSelection();
    EditSelection CurrentSelection() const;
    void SelectNextCharacterToOverwrite(const QKeyEvent& event);
    QString TextRange(int position, int count) const;
    void FollowEditability();
    void RestartUndoOnUnmodified(bool modified);
    void DropSelection(int dropPosition, bool copy);
    bool SelectionContains(int position) const;
    bool HasOwner() const { return !m_owner.isNull(); }

    UndoRecorder m_recorder;
    QPointer<QObject> m_owner;
    EditSelection m_lastSelection; // the selection before the change being reported
    bool m_suppressRecording = false;
    bool m_insertMode = true;
    bool m_tabInserts = false;
    bool m_signaturesEnabled = false;
    std::function<std::array<bool, 3>()> m_signatureAvailability;
    bool m_dragging = false;
    QPointer<QObject> m_editingOwner; // set by TrackWhileEditable
    int m_lineCount = 1;
};

} // namespace compose
