#pragma once
// CMReply: the compose window, a top-level window of its own (not kept above the main window).
// It takes everything it shows from the record handed to it at creation: header fields, the body
// built by mode, the account and priority, the image and caption; it shows the rows the view
// flags ask for and, for a redirect, the redirected mail as a page. Closing a changed window asks
// to save.
//
// The window makes its controls, lays them out and routes its commands: every button, tool, menu
// item and signature key runs a row of its command table, which the controllers of sending, HTML
// editing, attachments, address fields, signatures, the external editor and the tools fill over
// the window's context (ComposeContext).

#include <QMainWindow>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <string>

#include "common/MailRecords.h"
#include "compose/widgets/ComposeContext.h"
#include "frame/CommandTable.h"

namespace frame {
class ComposeHost;
class DialogPrompts;
} // namespace frame

namespace reading {
class MailView;
}

namespace compose {

class ComposeAddressController;
class ComposeAttachmentController;
class ComposeControls;
class ComposeEditorController;
class ComposeHtmlController;
class ComposeMenus;
class ComposeSendController;
class ComposeSignatureController;
class ComposeToolsController;

class CMReply : public QMainWindow, public ComposeWindowFace {
    Q_OBJECT
public:
    // Builds and fills the window from `record` (read only here); the caller shows it.
    // `feedback`: the window sends to a fixed address and shows no tool bar. `state` (kept by
    // the compose service) and `options` outlive the window.
    CMReply(frame::ComposeHost& host, ComposeWindowState& state, const ComposeWindowOptions& options,
            const common::SendItemRecord& record, bool feedback = false);
    ~CMReply() override;

    // The close request (close box, Escape on an unchanged window): asks to save a changed window
    // except a redirect; answers false when the window stays.
    bool OnCancel();
    void OnOK() override;
    // True once the user closed the window; the service then deletes it without asking.
    bool IsClosed() const { return m_context->closed; }
    // Any header field, the account, the priority or the body changed since start or the last save.
    bool IsDirty() const;
    void ClearModified() override;
    void ApplyPaneVisibility() override;

    // Runs a command's row; false when no row takes it.
    bool OnCommand(int id) override;
    // A command given by one of the window's buttons, tools or menu items: OnCommand, after the
    // control's event for a command that opens a dialog first (OpensDialogFirst).
    void OnControlCommand(int id);

    // What tests and the compose service read.
    QWidget* Control(int controlId) const;
    QString FieldText(int controlId) const; // line ends as CR LF
    int FocusedControl() const;
    const std::string& IconName() const { return m_iconName; }
    int mode() const { return m_context->mail.mode; }
    const ComposeContext& context() const { return *m_context; }
    const frame::CommandTable& commands() const { return m_commands; }
    reading::MailView* redirectView() const { return m_redirectView; }
    const std::filesystem::path& redirectPage() const { return m_redirectPage; }

    ComposeControls& controls() { return *m_controls; }
    ComposeSendController& sending() { return *m_sending; }
    ComposeHtmlController& html() { return *m_html; }
    ComposeAttachmentController& attachments() { return *m_attachments; }
    ComposeAddressController& addresses() { return *m_addresses; }
    ComposeEditorController& editor() { return *m_editor; }
    ComposeToolsController& tools() { return *m_tools; }
    ComposeMenus& menus() { return *m_menus; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Start-up, in its order (CMReply.cpp).
    void TakeRecord(const common::SendItemRecord& record);
    void ShowRedirectPage();
    void PlaceFocus(const std::string& signature);
    void UpdateClock();

    std::unique_ptr<frame::DialogPrompts> m_ownPrompts; // when the options give none
    std::unique_ptr<ComposeControls> m_controls;
    std::unique_ptr<ComposeContext> m_context;
    std::unique_ptr<ComposeHtmlController> m_html;
    std::unique_ptr<ComposeSignatureController> m_signatures;
    std::unique_ptr<ComposeAddressController> m_addresses;
    std::unique_ptr<ComposeAttachmentController> m_attachments;
    std::unique_ptr<ComposeEditorController> m_editor;
    std::unique_ptr<ComposeToolsController> m_tools;
    std::unique_ptr<ComposeSendController> m_sending;
    frame::CommandTable m_commands;
    std::unique_ptr<ComposeMenus> m_menus;
    std::string m_iconName;
    reading::MailView* m_redirectView = nullptr;
    std::filesystem::path m_redirectPage;
    QTimer m_clockTimer; // timer 33
};

} // namespace compose
