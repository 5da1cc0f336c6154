#pragma once
// The main window as the host of opening a send server: the POP password prompt is shown on the
// user-interface thread (the broadcast sender calls from its own thread and waits for it), the
// typed passwords are the ones the receive run keeps too, and a password to keep is stored in the
// settings, which are saved at once.

#include "transport/SendServerHost.h"
#include "transport/TypedPasswords.h"

namespace frame {
class MainWindowPort;
struct RunContext;
} // namespace frame

namespace mainwnd {

class MainSendHost : public transport::SendServerHost {
public:
    MainSendHost(frame::RunContext& run, frame::MainWindowPort& window, transport::TypedPasswords& typed)
        : m_run(run), m_window(window), m_typed(typed) {}

    transport::PasswordAnswer AskPassword(const std::string& server) override;
    std::string GetTypedPassword(int account) override { return m_typed.Get(account); }
    void KeepTypedPassword(int account, const std::string& password) override {
        m_typed.Keep(account, password);
    }
    void StorePopPassword(int account, const std::string& password) override;

private:
    frame::RunContext& m_run;
    frame::MainWindowPort& m_window;
    transport::TypedPasswords& m_typed;
};

} // namespace mainwnd
