#pragma once
// What the compose window's controllers share: the main window's side while that window lives,
// the run, the questions to the user, the mail being edited and its state, the window's controls
// and what the window itself does for them.

#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <string>

#include "compose/ComposeCommandRules.h"
#include "compose/ComposeMail.h"
#include "compose/widgets/ComposeWindowOptions.h"
#include "compose/widgets/ComposeWindowState.h"

class QMainWindow;

namespace frame {
class ComposeHost;
struct RunContext;
class UserPrompts;
} // namespace frame

namespace compose {

class ComposeControls;

// The window's part, as its controllers call it.
class ComposeWindowFace {
public:
    // The rows shown for the view flags, the body's kind and the mode, and the layout after them.
    virtual void ApplyPaneVisibility() = 0;
    // Every field marked unchanged.
    virtual void ClearModified() = 0;
    // The window is done after a send or a hold: no question, closed.
    virtual void OnOK() = 0;
    // A command run as its button runs it; false when no row takes it.
    virtual bool OnCommand(int id) = 0;

protected:
    ~ComposeWindowFace() = default;
};

struct ComposeContext {
    ComposeContext(frame::ComposeHost& host, frame::RunContext& run, ComposeWindowState& state,
                   frame::UserPrompts& prompts, const ComposeWindowOptions& options, QMainWindow& window,
                   ComposeWindowFace& face, ComposeControls& controls);

    // The main window's side: these hold only while that window lives (MainAlive).
    frame::ComposeHost& host;
    frame::RunContext& run;
    ComposeWindowState& state;
    frame::UserPrompts& prompts;
    const ComposeWindowOptions& options;
    QMainWindow& window;
    ComposeWindowFace& face;
    ComposeControls& controls;

    ComposeMail mail;
    bool feedback = false;        // the window sends to a fixed address and shows no tool bar
    bool html = false;            // the body is edited as HTML
    bool modified = false;        // a change the fields do not show (HTML editing)
    bool priorityChanged = false; // the priority or the account changed since the last save
    bool closed = false;          // the user closed the window
    bool starting = true;         // the window sets its controls from the record and the settings

    bool MainAlive() const { return !m_mainWindow.isNull(); }
    // The menus' states as the window stands now; the signature items' states are left out (their
    // rows ask the signatures themselves).
    MenuState MenuStateNow() const;
    // An OK/Cancel question with the question icon; true for OK.
    bool Confirm(const std::string& text);
    // The window's own folder in the work folder (made on first use; removed with the window):
    // its copies of parsed attachments and its HTML pages. Empty once the main window is gone.
    std::filesystem::path WorkFolder();
    const std::filesystem::path& ownFolder() const { return m_ownFolder; }

private:
    QPointer<QWidget> m_mainWindow;
    std::filesystem::path m_ownFolder;
};

} // namespace compose
