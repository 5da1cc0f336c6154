#pragma once
// A viewer window: one mail of a list of the main window in a window of its own, in the safe mail
// view, with a button bar that drives the main window's list. It knows its list by id only, so a
// list that goes away leaves it showing the no-selection page, and it parses into work files of
// its own so that it never overwrites what the content view or another viewer shows.

#include <QDialog>
#include <QTimer>

#include <map>
#include <string>

#include "frame/CommandTable.h"
#include "reading/ViewerTable.h"
#include "reading/widgets/ContentView.h"

class QAbstractButton;
class QLabel;

namespace frame {
class MainWindowPort;
} // namespace frame
namespace frame {
struct RunContext;
} // namespace frame

namespace reading {

class CViewer : public QDialog {
    Q_OBJECT
public:
    // The buttons, by the ids of their commands.
    enum ButtonId {
        kNext = 4097,
        kPrevious = 4098,
        kDelete = 4099,
        kReply = 4100,
        kReplyAll = 4101,
        kForward = 4102,
        kRedirect = 4103,
        kHtml = 4104,
        kMark = 4105,
        kRead = 4106,
        kUnread = 4107,
        kPrint = 4108,
        kFind = 4109,
        kInfoSwitch = 8192,
    };

    CViewer(frame::MainWindowPort& main, frame::RunContext& run, int viewer, int listId, int viewKind,
            LinkOpener openLink, QWidget* parent = nullptr);
    ~CViewer() override;

    // Renders and shows the list's selected row (row 0 is selected first when none is).
    void ShowMail();
    // Runs a button's action, as a click does.
    void RunButton(int id);

    int viewer() const { return m_viewer; }
    int listId() const { return m_listId; }
    ContentView* content() const { return m_content; }
    QLabel* statusLine() const { return m_status; }
    QAbstractButton* button(int id) const;
    // The page the view was last told to show.
    const std::string& pagePath() const { return m_pagePath; }
    const reading::ViewerWorkFiles& workFiles() const { return m_files; }
    // The private work file of the signed or encrypted mail shown, taken out of its layers; empty
    // for any other mail.
    const std::string& smimeFile() const { return m_smimeFile; }

    // Closing by the user (the close box, Esc).
    void reject() override;

signals:
    // The user closed the window; the service forgets it and deletes it.
    void closedByUser(int viewer);
    // The window got a new size after it was shown and laid out (only the user resizes it then);
    // the next viewer opens so. A maximised, minimised or full-screen window tells nothing, so the
    // last normal size and place stay.
    void resizedByUser(const QRect& geometry);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateButtons();
    void RegisterCommands();
    void SyncMainWindow();
    void SendToMain(int command);
    void OnReadTimer();
    void RemoveWorkFiles();
    void DropSmimeFile();

    frame::MainWindowPort& m_main;
    frame::RunContext& m_run;
    const int m_viewer;
    const int m_listId;
    const int m_viewKind;
    const reading::ViewerWorkFiles m_files;
    std::string m_pagePath;
    std::string m_smimeFile;
    int m_timerRow = -1;
    bool m_sizeIsUsers = false; // set once the first show's layout is done
    QTimer m_readTimer;
    ContentView* m_content;
    QLabel* m_status;
    std::map<int, QAbstractButton*> m_buttons;
    frame::CommandTable m_commands; // the buttons' commands
};

} // namespace reading
