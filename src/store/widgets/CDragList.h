#pragma once
// The base of every list pane's control: a list view that takes files and text dropped on it
// from other programs, and drags the files of its selected rows out to them. Which rows may be
// dragged and how their files are made is up to the derived list and its owner.

#include <QMimeData>
#include <QTreeView>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "store/ListRowDrag.h"

namespace store {

class CDragList : public QTreeView {
    Q_OBJECT
public:
    // Told about one dropped file (`isText` false) or a dropped text (`isText` true), with the
    // drop's effect and its point in the list; answers whether to go on with the next file.
    using DropHandler = std::function<bool(const std::string& pathOrText, bool isText, Qt::DropAction effect,
                                           const QPoint& at)>;
    // Makes the file that stands for a row in a drag (a copy in the drag folder) and answers its
    // path; an empty path leaves the row out.
    using DragFilePreparer = std::function<std::string(int row)>;
    // The recipients that the dragged rows stand for (address rows dropped in an address field).
    using DragRecipients = std::function<std::vector<std::string>(const std::vector<int>& rows)>;
    // Told about rows of a list of the program over this list at a point of it: the action a drop
    // there takes (no action: refused); with `drop` the drop is carried out as well.
    using RowDropHandler =
        std::function<Qt::DropAction(const ListRowDrag& drag, const QPoint& at, bool drop)>;

    explicit CDragList(QWidget* parent = nullptr);

    // The main window's drop handler: dropped texts, and dropped files when no file callback is set.
    void SetDropHandler(DropHandler handler) { m_dropHandler = std::move(handler); }
    // The list owner's own handler of dropped files, taking precedence over the drop handler.
    void SetFileDropCallback(DropHandler callback) { m_fileDropCallback = std::move(callback); }
    void SetDragFilePreparer(DragFilePreparer preparer) { m_prepareDragFile = std::move(preparer); }
    // With recipients, a drag of this list's rows carries its rows even when no row gives a file.
    void SetDragRecipients(DragRecipients recipients) { m_dragRecipients = std::move(recipients); }
    void SetRowDropHandler(RowDropHandler handler) { m_rowDropHandler = std::move(handler); }
    // Called after a drag of files ended, to empty the drag folder.
    void SetDragFinished(std::function<void()> finished) { m_dragFinished = std::move(finished); }

    // The drag data of the selected rows (in row order): the prepared files as file URLs, and
    // the list, its rows and their recipients for the program's own windows; null when no row
    // gave a file and the list has no recipients to give, and then no drag starts.
    std::unique_ptr<QMimeData> PrepareFileDrag();

protected:
    // The list id a drag of this list's rows names; 0: the rows travel as files only.
    virtual int DragListId() const { return 0; }
    // Whether this list may start a file drag now.
    virtual bool MayStartFileDrag() const { return true; }
    // Whether a selected row takes part in a file drag.
    virtual bool RowJoinsFileDrag(int /*row*/) const { return true; }
    // Runs the drag: files as a move to the target, rows alone as a copy; the drag folder is
    // emptied afterwards.
    virtual void RunFileDrag(std::unique_ptr<QMimeData> data);

    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The action a drop would take: Move for files with Shift held, else Copy; no action for
    // data that is neither files nor text.
    static Qt::DropAction DropActionFor(const QMimeData* data, Qt::KeyboardModifiers modifiers);
    // A drag of the program's own list rows over the list: handled by the row drop handler, which
    // decides alone (its files are copies made for other programs). False for other data.
    bool HandleRowDrag(QDropEvent* event, bool drop);

    DropHandler m_dropHandler;
    DropHandler m_fileDropCallback;
    DragFilePreparer m_prepareDragFile;
    DragRecipients m_dragRecipients;
    RowDropHandler m_rowDropHandler;
    std::function<void()> m_dragFinished;
};

} // namespace store
