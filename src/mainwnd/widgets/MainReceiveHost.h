#pragma once
// The main window as the host of the receive run. The run works on its own thread; every call
// that touches the lists, the settings or a window is carried over to the user-interface thread
// and waited for there, so the worker never touches either itself.

#include "transport/ReceiveHost.h"

namespace frame {
class MainWindowPort;
struct RunContext;
} // namespace frame

namespace store {
class TrashController;
} // namespace store

namespace mainwnd {

class ReceiveController;

class MainReceiveHost : public transport::ReceiveHost {
public:
    MainReceiveHost(frame::RunContext& run, frame::MainWindowPort& window, store::TrashController& trash,
                    ReceiveController& receiver)
        : m_run(run), m_window(window), m_trash(trash), m_receiver(receiver) {}

    transport::ReceiveRunSettings GetRunSettings() override;
    transport::WindowLook GetWindowLook() override;
    void BeginRun() override;
    void FinishRun(const transport::ReceiveRunEnd& end) override;
    void RunEnded() override;
    void SetStatusText(const std::string& text) override;
    void ShowProgress(const std::string& text, int percent) override;
    void ShowProgressBar(int percent) override;
    void ShowMessage(transport::MessageKind kind, const std::string& text) override;
    bool AskToContinue(const std::string& text) override;
    transport::PasswordAnswer AskPassword(const std::string& server, bool iconic) override;
    void StorePopPassword(int account, const std::string& password) override;
    transport::ReceivedMailSnapshot TakeReceivedMailSnapshot(int account) override;
    int AddReceivedMailRow(common::CMailHeader& header, int listId) override;
    bool RenameMailFlags(common::CMailHeader& header, int listId, int row, uint32_t mask) override;
    bool MarkDeletedOnServer(const transport::StoredMailRow& row) override;

private:
    // Runs `work` on the user-interface thread and answers its result, waiting for it when called
    // from another thread.
    template <typename Work> auto OnUiThread(Work work) -> decltype(work());
    // What a rename of a mail's state needs to know of the run.

    frame::RunContext& m_run;
    frame::MainWindowPort& m_window;
    store::TrashController& m_trash;
    ReceiveController& m_receiver;
    bool m_logStarted = false; // the run started the communication log (Shift and Ctrl held)
};

} // namespace mainwnd
