#pragma once
// The main window as a controller of a subsystem sees it: its Qt-free ports by role (rows and
// selection, status and progress, the folder tree, layout, the compose window, the shown mail,
// the run) and the widgets only the window side may touch (the dialogs' parent and font, its
// controls, its list controls and folder tree) with the services of the parts above it.
// Controllers reach the window only through this, so they never include the window's own header;
// a controller that needs only some roles takes only those ports.

#include "frame/ComposePort.h"
#include "frame/ContentPort.h"
#include "frame/FolderTreePort.h"
#include "frame/LayoutPort.h"
#include "frame/ListRowsPort.h"
#include "frame/RunPort.h"
#include "frame/StatusPort.h"

class QFont;
class QPoint;
class QWidget;

namespace store {
class CColorList;
class CTreeListCtrl;
} // namespace store

namespace frame {

struct Services;

class MainWindowPort : public ListRowsPort,
                       public StatusPort,
                       public FolderTreePort,
                       public LayoutPort,
                       public ComposePort,
                       public ContentPort,
                       public RunPort {
public:
    ~MainWindowPort() override = default;

    // The window, as the parent of dialogs, and the font its dialogs take (null before the
    // window's fonts exist).
    virtual QWidget* DialogParent() = 0;
    virtual const QFont* WindowFont() const = 0;
    // The child control of an id; null when it does not exist.
    virtual QWidget* Control(int id) const = 0;
    // The list control of a list id; null before the panes exist.
    virtual store::CColorList* ListControl(int listId) const = 0;
    // The folder tree control; null before it exists.
    virtual store::CTreeListCtrl* folderTree() const = 0;
    // The services of the subsystems above the window that the application filled in.
    virtual Services& services() = 0;
    // The window's right-click menu of a web page (`code` the page's kind) at a screen point.
    virtual void OpenWebContextMenu(int code, int argument, const QPoint& globalPos) = 0;
};

} // namespace frame
