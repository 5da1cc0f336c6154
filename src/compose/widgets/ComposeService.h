#pragma once
// The composition subsystem's services to the main window: it keeps the one compose window,
// makes and shows it for a record, and closes or replaces it (asking first about an open edit).

#include <QString>

#include <functional>
#include <memory>

#include "mainwnd/Services.h"

class QWidget;

namespace compose {

class CMReply;

class ComposeService : public mainwnd::ComposeServices {
public:
    ComposeService();
    ~ComposeService() override;

    void CreateComposeWindow(mainwnd::CMain& main, const common::SendItemRecord& record) override;
    // A window the user closed is deleted silently; an open one only after the user agreed to
    // stop its edit (else it comes back to the front and the answer is false).
    bool CloseComposeWindow(mainwnd::CMain& main) override;
    bool HasComposeWindow() const override { return m_window != nullptr; }
    void DestroyComposeWindow() override;
    // Into the open window's To field.
    void AddAddresses(mainwnd::CMain& main, const std::string& addresses) override;

    CMReply* window() const { return m_window.get(); }
    // The OK/Cancel question before an open edit is replaced; a message box unless a test answers.
    std::function<bool(QWidget* window, const QString& text)> askReplace;
    // Called with each new window before it shows (tests set its answers here).
    std::function<void(CMReply&)> prepareWindow;

private:
    std::unique_ptr<CMReply> m_window;
};

} // namespace compose
