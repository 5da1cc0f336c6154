#pragma once
// Text put into the focused field of one tab's page, straight through the page (never through
// the clipboard, never as keys to the desktop), and a stored login typed as a timed sequence.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "reading/WebPageInputText.h"
#include "reading/widgets/WebPageInputScripts.h"
#include "reading/widgets/WebTabPage.h"

namespace frame {
class UserPrompts;
} // namespace frame

namespace reading {

using FieldDone = std::function<void(FieldResult result)>;

// Inserts text at the cursor of the page's focused field; with `origin`, only into a page (and a
// field's frame) of that origin.
void InsertIntoField(IWebTabPage& page, const QString& text, const QString& origin, FieldDone done = {});
// The whole text of the focused field; nothing when no editable field has the focus.
void ReadField(IWebTabPage& page, std::function<void(std::optional<QString> text)> done);
// Appends text to the focused field, after a "," when the field holds text not ending in one.
void AppendToField(IWebTabPage& page, const QString& text, FieldDone done = {});
// The Tab key in the page: the focus goes to the next field.
void MoveToNextField(IWebTabPage& page, const QString& origin, FieldDone done = {});

// Types a stored login into a page step by step: texts inserted, Tab and Enter played in the page,
// pauses waited on a timer (the window's thread never sleeps). Every step checks that the page
// is still of the login's origin, so a page that moved to another site gets nothing more.
class WebLoginTyping : public QObject {
    Q_OBJECT
public:
    WebLoginTyping(IWebTabPage& page, std::vector<LoginStep> steps, const QString& origin,
                   QObject* parent = nullptr);
    // Starts the first step; `done` hears how the sequence ended (kDone after the last step).
    void Start(FieldDone done);
    bool running() const { return m_running; }

private:
    void RunStep();
    void StepEnded(LoginStep::Kind kind, FieldResult result);
    void Finish(FieldResult result);

    QPointer<IWebTabPage> m_page;
    std::vector<LoginStep> m_steps;
    QString m_origin;
    size_t m_next = 0;
    bool m_running = false;
    FieldDone m_done;
    QTimer m_pause;
};

// Types the ID (kind 1) or password (kind 0) stored for the page of the strip's selected tab into
// its focused field, from the entry the history chooses for the page. A page of another origin
// than the entry's gets nothing, and the user is told why. Answers the running sequence (owned by `parent`),
// or null when nothing is typed.
WebLoginTyping* TypeLoginIntoSelectedPage(IWebTabStrip& strip, frame::UserPrompts* prompts, int kind,
                                          QObject* parent);

// The explicit copy of the selected tab's stored ID (kind 1) or password (kind 0): on the
// clipboard marked secret, cleared after 30 s unless the user copied something else.
void CopyWebTabLoginToClipboard(IWebTabStrip& strip, int kind);

} // namespace reading
