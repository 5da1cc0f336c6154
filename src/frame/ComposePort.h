#pragma once
// The one compose window as the controllers open and close it.

#include <optional>
#include <string>

#include "compose/MailtoLink.h"

namespace common {
struct SendItemRecord;
} // namespace common

namespace frame {

class ComposePort {
public:
    virtual ~ComposePort() = default;

    // The one compose window: closed (false when the user keeps it), opened on a filled record.
    virtual bool CloseComposeWindow() = 0;
    virtual void CreateComposeWindow(const common::SendItemRecord& record) = 0;
    // A new compose window in a mode (through the compose launcher above the window), or a
    // redirect of the selected mail; nothing without the launcher.
    virtual void OpenComposeWindow(int mode, int signature, const std::string& to,
                                   const std::string& accountName,
                                   const std::optional<compose::MailtoFields>& mailto = std::nullopt) = 0;
    virtual void RedirectMail(const std::string& to, const std::string& accountName) = 0;
};

} // namespace frame
