#pragma once
// Edit fields that take files dropped on them from other programs: the compose window's
// attachment and body fields among them. A dropped file list goes, one file after the other, to
// the field's callback (which adds an attachment or loads a body) until it answers false;
// rows dragged from the program's lists go to a row callback (address rows into an address
// field); dropped text stays the edit's own business.

#include <QObject>
#include <QPlainTextEdit>

#include <functional>
#include <string>

#include "store/ListRowDrag.h"

namespace store {

// Takes each dropped file in order; false stops the files after it.
using EditFileDropCallback = std::function<bool(const std::string& path)>;
// Rows of a list of the program over the field: whether the field takes them; with `drop` it
// takes them now.
using EditRowDropCallback = std::function<bool(const ListRowDrag& drag, bool drop)>;

// The drop handling of an edit field, for any edit widget (a single-line field installs it
// itself): a file list is accepted as a copy and handed to the callback; without a callback the
// drop is accepted and changes nothing. Other data is left to the widget.
class CEditOleDropTarget : public QObject {
    Q_OBJECT
public:
    explicit CEditOleDropTarget(QObject* parent = nullptr) : QObject(parent) {}
    void SetFileDropCallback(EditFileDropCallback callback) { m_callback = std::move(callback); }
    // With a row callback, rows dragged from the program's lists go to it alone.
    void SetRowDropCallback(EditRowDropCallback callback) { m_rowCallback = std::move(callback); }
    // Starts handling the drops that reach `widget` (for a scroll area: its viewport).
    void Register(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EditFileDropCallback m_callback;
    EditRowDropCallback m_rowCallback;
};

// A multi-line edit field with its own drop target.
class CDragEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CDragEdit(QWidget* parent = nullptr);
    CEditOleDropTarget& dropTarget() { return m_dropTarget; }

private:
    CEditOleDropTarget m_dropTarget;
};

} // namespace store
