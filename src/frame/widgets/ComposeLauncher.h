#pragma once
// What the main window's own code asks of the compose launcher, which lives above the window: a
// new mail or a redirect with recipients chosen elsewhere (the address-list window), and the mouse
// presses that tell whether a new mail takes its recipients from the address list.

#include <optional>
#include <string>

#include "compose/MailtoLink.h"

class QWidget;

namespace frame {

class ComposeLauncher {
public:
    virtual ~ComposeLauncher() = default;
    // The one compose window opened in a mode (1 reply, 2 reply to all, 3 forward, 4 new mail,
    // 6 template, 7 draft, 8 broadcast body) for the selected mail where the mode needs one, with
    // a signature choice (0 and 1 the account's default, with and without To from the selection;
    // 2-4 signature 1-3; 5 the shown folder's account's), a recipient text and an account name
    // (empty: chosen by the mail and folder). A "mailto:" hand-off adds its Cc, subject and body.
    virtual void OpenComposeWindow(int mode, int signature, const std::string& to,
                                   const std::string& accountName,
                                   const std::optional<compose::MailtoFields>& mailto = std::nullopt) = 0;
    // A redirect of the selected mail.
    virtual void RedirectMail(const std::string& to, const std::string& accountName) = 0;
    // A mouse press on a widget of the window.
    virtual void NoteMousePress(QWidget* widget) = 0;
};

} // namespace frame
