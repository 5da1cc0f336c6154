#pragma once
// How the compose service opens its windows: who answers their questions, how a send connects,
// and whom a saved broadcast body is told to.

#include <chrono>
#include <functional>
#include <string>

namespace frame {
class UserPrompts;
}

namespace compose {

struct ComposeWindowOptions {
    // The windows' questions and messages; none: message boxes over the compose window.
    frame::UserPrompts* prompts = nullptr;
    // The SMTP port that means TLS and the connection's time-out (0: its own default); tests
    // whose server listens elsewhere name theirs.
    int smtpTlsPort = 465;
    std::chrono::milliseconds connectionTimeout{0};
    // A broadcast body saved by a window (`added` when it is a new file); unset: the broadcast
    // page shows it when it next opens.
    std::function<void(const std::string& file, bool added)> broadcastBodySaved;
};

} // namespace compose
