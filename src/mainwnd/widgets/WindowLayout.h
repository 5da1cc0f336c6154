#pragma once
// The main window's client area: its fonts and child controls, where they sit for its size and the
// three split positions, the page of a view kind, the side panel's lower part and the status line.

#include <QFont>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "mainwnd/MainLayout.h"
#include "mainwnd/SideView.h"
#include "mainwnd/widgets/SplitterBars.h"

class QLabel;
class QMainWindow;
class QObject;
class QStackedWidget;
class QWidget;

namespace frame {
class MainFonts;
class MainWindowPort;
struct RunContext;
} // namespace frame

namespace store {
class FolderTreeController;
} // namespace store

namespace mainwnd {

class ListPaneWidgets;
class MainControls;
struct MainControlsSetup;

// The places of the three split positions in "WindowPos": the list bottom L, the side split T and
// the side-panel width W.
constexpr int kPosListBottom = 4;
constexpr int kPosSideSplit = 5;
constexpr int kPosSideWidth = 6;

// Shows a text in a status label. The label's accessible name says which status it is; what it
// shows reaches a screen reader as its description.
void ShowStatusLabelText(QLabel& label, const std::string& text);

class WindowLayout {
public:
    // The window always has the themed look of the desktop's style.
    static constexpr bool kThemedLook = true;

    // `rightClicked` hears of a right click on a control of the bar or the side panel.
    WindowLayout(frame::RunContext& run, frame::MainWindowPort& port, QMainWindow& window,
                 store::FolderTreeController& tree, std::function<void(int controlId)> rightClicked);
    ~WindowLayout();

    // The client area, made on first use: every child control sits on it.
    QWidget& EnsureClientArea();
    QWidget* clientArea() const { return m_client; }
    // The list pages and the side lists that the layout places.
    void AttachListPanes(ListPaneWidgets& widgets, QStackedWidget& stack);

    // The fonts again from the settings; given to the controls and the lists.
    void CreateMainFonts();
    void ApplyFontSettings();
    const QFont* WindowFont() const;
    // The list font; `fallback` before the fonts exist.
    QFont ListFont(const QFont& fallback) const;
    // The mail view's controls after the mail font's size changed.
    void ApplyMailFontSize();

    // true makes the child controls (and the folder tree) that do not exist yet; false destroys them.
    void CreateChildControls(bool create);
    // The controls and the client area with everything on it go, before the lists they show.
    void DestroyControls();
    MainControls* controls() const { return m_controls.get(); }
    // The child control of an id (buttons, status line, side lists, the folder tree); null when
    // it does not exist.
    QWidget* Control(int id) const;
    bool IsControlEnabled(int id) const;
    void SetControlShown(int id, bool shown);

    // The client area's controls placed for its size and the three split positions.
    void OnSize();
    // The rectangles of the last layout.
    const std::map<int, LayoutRect>& layout() const { return m_layout; }
    void RelayoutPanes();
    void LayoutWindow();
    // The controls of a view kind's page shown, the others hidden.
    void ShowPanePage(int viewKind);
    void SwitchView(int view);
    void UpdateContentViewControls();
    bool IsContentBrowserLaidOut() const { return m_contentBrowserVisible; }
    void FillSideTabs();
    void OnSelchangeViewTab(int page);
    // The panes again after the tool view was shown or hidden (the caller shows the status texts).
    void RefreshToolView();

    // The status line (1009), the receive progress bar (1015) and the list's status texts.
    void SetStatusLine(const std::string& text);
    const std::string& statusLine() const { return m_statusLine; }
    void ShowReceiveProgress(int percent); // -1 hides the bar
    void ShowStatusCounts(const std::string& total, const std::string& count, const std::string& caption);

    // The splitter bars, which move the three split positions.
    SplitterBars& splitters() { return m_splitters; }

private:
    MainControlsSetup ControlsSetup() const;
    void RefreshChildControls();
    void PlaceTabStrips();
    void ShowPlacedBarControls();
    // The shown list is the top-level receive folder of an IMAP account.
    bool IsShownListImapFolder();

    frame::RunContext& m_run;
    frame::MainWindowPort& m_port;
    QMainWindow& m_window;
    store::FolderTreeController& m_tree;
    std::function<void(int)> m_rightClicked;
    ListPaneWidgets* m_listWidgets = nullptr;
    QPointer<QStackedWidget> m_listStack;
    QWidget* m_client = nullptr;
    std::unique_ptr<frame::MainFonts> m_fonts;
    std::unique_ptr<MainControls> m_controls;
    SideView m_sideView;
    std::map<int, LayoutRect> m_layout; // the rectangles of the last layout
    int m_shownPage = -1;               // the view kind whose page is shown
    bool m_contentBrowserVisible = false;
    std::string m_statusLine;
    SplitterBars m_splitters;
};

} // namespace mainwnd
