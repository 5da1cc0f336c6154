// The compose window's start: the controls and the controllers made, the record taken over in a
// fixed order (tool bar, copies, image, enabling, account and priority, caption and fonts, fields,
// body, heights, redirect page, focus, undo and completion, clock, width, wrap and phone boxes,
// editor button, rows), and the rows shown for the view flags.

#include "compose/widgets/CMReply.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>

#include "common/DataFolder.h"
#include "common/OptionBits.h"
#include "common/TextUtil.h"
#include "compose/AttachmentCopies.h"
#include "compose/ComposeBody.h"
#include "compose/ComposeIds.h"
#include "compose/ComposeMode.h"
#include "compose/ComposeWindowRules.h"
#include "compose/RedirectPage.h"
#include "compose/widgets/CEditEdit.h"
#include "compose/widgets/ComposeAddressController.h"
#include "compose/widgets/ComposeAttachmentController.h"
#include "compose/widgets/ComposeControls.h"
#include "compose/widgets/ComposeEditorController.h"
#include "compose/widgets/ComposeHtmlController.h"
#include "compose/widgets/ComposeMenus.h"
#include "compose/widgets/ComposeSendController.h"
#include "compose/widgets/ComposeSignatureController.h"
#include "compose/widgets/ComposeToolsController.h"
#include "frame/RunContext.h"
#include "frame/widgets/ComposeHost.h"
#include "frame/widgets/DialogPrompts.h"
#include "frame/widgets/MainFonts.h"
#include "parser/MailParser.h"
#include "reading/widgets/MailView.h"
#include "resources/Icons.h"
#include "store/MailState.h"

namespace compose {

namespace {

// Base height of the window; the size step near the end of the constructor adds
// kRedirectPageExtraHeight only when a redirect page view was made.
constexpr int kWindowHeight = 640;
constexpr const char* kDialogCaption = "メール送信";

// A record text as the edit controls hold it: one line feed a line.
QString ToField(const std::string& text) {
    // Only CR LF pairs become LF; a lone CR or LF stays as it is. For example "a\r\nb\nc" becomes
    // "a\nb\nc", so every record line counts as one character in the edit controls.
    return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

// The order of the steps matters. The controls must exist before the context, which holds
// references to them. The HTML controller must exist before the signature, tools and send
// controllers, which take it. All controllers must register their commands before ComposeMenus is
// built from m_commands.
CMReply::CMReply(frame::ComposeHost& host, ComposeWindowState& state, const ComposeWindowOptions& options,
                 const common::SendItemRecord& record, bool feedback)
    : QMainWindow(nullptr) {
    // Closing therefore does not let Qt delete the window; its lifetime stays with whoever created
    // it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QString::fromUtf8(kDialogCaption));
    // When the options carry no prompts, the window makes its own. m_ownPrompts is declared before
    // m_context, so it is destroyed after the context that refers to it.
    if (!options.prompts)
        m_ownPrompts = std::make_unique<frame::DialogPrompts>(this);
    // The window is passed twice, in its two roles, and the callback sends every control's command
    // through OnControlCommand, so deferred dialog commands behave the same everywhere.
    m_controls = std::make_unique<ComposeControls>(*this, *this, [this](int id) { OnControlCommand(id); });
    m_context = std::make_unique<ComposeContext>(host, host.run(), state,
                                                 options.prompts ? *options.prompts : *m_ownPrompts, options,
                                                 *this, *this, *m_controls);
    ComposeContext& context = *m_context;
    context.feedback = feedback;
    m_html = std::make_unique<ComposeHtmlController>(context);
    m_signatures = std::make_unique<ComposeSignatureController>(context, *m_html);
    m_addresses = std::make_unique<ComposeAddressController>(context);
    m_attachments = std::make_unique<ComposeAttachmentController>(context);
    m_editor = std::make_unique<ComposeEditorController>(context);
    m_tools = std::make_unique<ComposeToolsController>(context, *m_html);
    m_sending = std::make_unique<ComposeSendController>(context, *m_html);
    // Every controller adds its rows to the one shared command table, which OnCommand and the
    // menus then use.
    for (frame::CommandOwner* owner : std::initializer_list<frame::CommandOwner*>{
             m_html.get(), m_signatures.get(), m_addresses.get(), m_attachments.get(), m_editor.get(),
             m_tools.get(), m_sending.get()})
        owner->RegisterCommands(m_commands);
    m_menus = std::make_unique<ComposeMenus>(context, m_commands, *m_signatures,
                                             [this](int id) { OnControlCommand(id); });
    ComposeControls& controls = *m_controls;
    frame::RunContext& run = context.run;
    // 1. The tool bar.
    if (!feedback)
        m_menus->CreateToolBar();
    // 2. A feedback window opens without any of its optional areas.
    int& viewFlags = run.view.composeLayoutFlags;
    // viewFlags is a reference into the run's view state, so zeroing it changes the shared layout
    // flags, not a copy.
    if (feedback)
        viewFlags = 0;
    // 3. The record's copies.
    context.mail = TakeComposeMail(record);
    const int mode = context.mail.mode;
    // HTML starts on only for a new mail, only while the main window is alive, and only if the
    // state remembers HTML as the last choice.
    context.html = mode == kModeNew && context.MainAlive() && state.htmlForNewMail;
    // 4. The image.
    m_iconName = ComposeIconName(mode, context.mail.listId, StoredFileOf(record).filename().string());
    setWindowIcon(resources::Icon(m_iconName));
    // If kCtlIcon is not a QLabel, the cast yields null and the small image is skipped.
    if (auto* icon = qobject_cast<QLabel*>(Control(kCtlIcon)))
        icon->setPixmap(resources::Pixmap(m_iconName, 16));
    // 5. What the mode allows; the main window knows a compose window is open.
    if (mode == kModeTemplate || mode == kModeDraft) {
        controls.sendNow->setEnabled(false);
        controls.sendLater->setEnabled(false);
    }
    // A redirect sends the mail unchanged, so both ways of adding attachments (the button and the
    // tool action) are disabled.
    if (mode == kModeRedirect) {
        Control(kCtlAttachButton)->setEnabled(false);
        if (QAction* attach = m_menus->ToolAction(kCmdAttach))
            attach->setEnabled(false);
    }
    // The destructor clears this again, but only while the main window is still alive.
    state.editing = true;
    // 6.-8. Account and priority, caption and the mail font, the header fields.
    TakeRecord(record);
    // 9. The body.
    controls.body->setPlainText(ToField(BuildComposeBody(record, run.settings.signatureQuotes != 0)));
    // 11. The address fields' heights.
    controls.to->SetLineCount(AddressLineCount(record.to));
    controls.cc->SetLineCount(AddressLineCount(record.cc));
    controls.bcc->SetLineCount(AddressLineCount(record.bcc));
    // 12. A redirect shows the mail as a page, or its text read-only.
    if (mode == kModeRedirect) {
        // When the record names a page to show, the body is replaced by a rendered view. Otherwise
        // the body keeps the text but gets the window colour as its background, so it reads as not
        // editable.
        if (context.mail.redirectPage) {
            ShowRedirectPage();
        } else {
            // The redirected text cannot be edited, and looks so.
            controls.body->setReadOnly(true);
            QPalette look = controls.body->palette();
            look.setColor(QPalette::Base, look.color(QPalette::Window));
            controls.body->setPalette(look);
        }
    }
    // 13. A broadcast body has no recipients here; the focus.
    if (mode == kModeBroadcast) {
        controls.to->clear();
        controls.to->setEnabled(false);
        Control(kCtlToButton)->setEnabled(false);
        controls.sendNow->setVisible(false);
        controls.sendLater->setVisible(false);
    }
    // This runs after the broadcast step, because PlaceFocus checks the mode and whether To is
    // empty.
    PlaceFocus(record.signature);
    // 14. Undo lists, address completion and the menus.
    for (CEditEdit* edit : controls.Fields())
        edit->BeginUndoTracking(this);
    m_addresses->StartCompletion();
    m_menus->CreateMenuBar();
    // 15. The clock.
    m_clockTimer.setInterval(kClockIntervalMs);
    connect(&m_clockTimer, &QTimer::timeout, this, &CMReply::UpdateClock);
    m_clockTimer.start();
    UpdateClock();
    // 16. The width follows the mail font.
    resize(ComposeWindowWidth(run.settings.mailFont.height),
           kWindowHeight + (m_redirectView ? kRedirectPageExtraHeight : 0));
    // 17. The wrap and phone boxes.
    const common::AppSettings& settings = run.settings;
    // The two check boxes and the width box mirror the shared settings word; StoreWrapSettings and
    // OnBlankLinesCheck write them back.
    controls.wrapCheck->setChecked(settings.optionsWord & common::kOptionAutoWrap);
    controls.blankLinesCheck->setChecked(settings.optionsWord & common::kOptionRemoveBlankLines);
    controls.wrapWidth->setValue(ShownWrapWidth(settings.wrapColumn));
    // 18. An HTML body or the HTML choice for new mail asks for the HTML editor.
    const bool htmlDocument = common::IsHtmlDocument(FieldText(kCtlBody).toStdString());
    // Both reasons lead to the same switch. context.html is cleared first, so the switch always
    // starts from the plain-text state whichever reason applied.
    if (context.html || htmlDocument) {
        context.html = false;
        m_html->SwitchHtmlText();
        // A body that already is an HTML document puts the focus on To instead of the body.
        if (htmlDocument)
            controls.to->setFocus();
    }
    // 19. The editor button, the editor at once when asked, the feedback texts, the rows.
    const std::string& editor = settings.editor;
    QToolButton* editorButton = controls.editorButton;
    // With no editor set, the editor row flag is removed from the shared flags and the button is
    // disabled and hidden below. A redirect with an editor set keeps the button enabled but does
    // not name it. Otherwise the button shows the editor's file name, e.g. "vi.exe" for a full
    // path ending in vi.exe.
    if (editor.empty() || mode == kModeRedirect) {
        if (editor.empty())
            viewFlags &= ~kViewEditorRow;
        editorButton->setEnabled(!editor.empty());
    } else {
        editorButton->setText(QString::fromStdString(std::filesystem::path(editor).filename().string()));
    }
    if (editor.empty())
        editorButton->setVisible(false);
    // Queued, so the editor starts only on a later pass of the event loop, after the constructor
    // has returned and the caller has been able to show the window.
    QMetaObject::invokeMethod(
        this, [this] { m_editor->StartIfAsked(); }, Qt::QueuedConnection);
    if (feedback)
        controls.sendLater->setVisible(false);
    ApplyPaneVisibility();
    // Every fill above marked fields as changed. Clearing here makes IsDirty false at start, and
    // starting is cleared last so later changes count.
    ClearModified();
    context.starting = false;
}

// Undo tracking is ended first, while every field still exists.
CMReply::~CMReply() {
    for (CEditEdit* edit : m_controls->Fields())
        edit->EndUndoTracking();
    // Both values are written back only while the main window is alive. The HTML choice becomes
    // the start value for the next new mail.
    if (m_context->MainAlive()) {
        m_context->state.editing = false;
        m_context->state.htmlForNewMail = m_context->html;
    }
    // The window's own work folder, which holds copied attachments and page parts, is removed with
    // everything in it. The error_code overload makes a failed removal silent instead of throwing.
    if (!m_context->ownFolder().empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_context->ownFolder(), ec);
    }
}

void CMReply::TakeRecord(const common::SendItemRecord& record) {
    ComposeControls& controls = *m_controls;
    frame::RunContext& run = m_context->run;
    const common::AccountTable& accounts = run.settings.accounts;
    // Only accounts in use are listed, each with its table index as item data. The combo position
    // can therefore differ from the table index.
    for (size_t i = 0; i < accounts.size(); ++i) {
        if (accounts[i].IsInUse())
            controls.account->addItem(QString::fromStdString(accounts[i].identName), static_cast<int>(i));
    }
    // findData returns -1 when the record's account is not listed (not in use, or negative), which
    // leaves no account selected.
    controls.account->setCurrentIndex(controls.account->findData(record.accountIndex));
    QComboBox* priority = controls.priority;
    priority->addItem(QStringLiteral("重要度: 高"), 0);
    priority->addItem(QStringLiteral("重要度: 中"), 1);
    priority->addItem(QStringLiteral("重要度: 低"), 2);
    // Mapping: "X-Priority: 2" gives high (item 0), "X-Priority: 4" gives low (item 2), and
    // anything else, including an empty header, gives medium (item 1).
    priority->setCurrentIndex(record.priority == "X-Priority: 2"   ? 0
                              : record.priority == "X-Priority: 4" ? 2
                                                                   : 1);
    // The caption and the mail font.
    if (!record.caption.empty())
        setWindowTitle(QString::fromStdString(record.caption));
    // Both the normal body and the phone body use the mail font, so ChangeMailFont must update
    // both as well.
    const QFont mailFont = frame::ToQFont(frame::ChoiceOf(run.settings.mailFont));
    controls.body->setFont(mailFont);
    controls.phoneBody->setFont(mailFont);
    // The header fields.
    controls.subject->setPlainText(ToField(record.subject));
    controls.from->setPlainText(ToField(record.from));
    controls.to->setPlainText(ToField(record.to));
    controls.cc->setPlainText(ToField(record.cc));
    controls.bcc->setPlainText(ToField(record.bcc));
    // An empty list stays empty and leaves the view flags alone. A non-empty list is rewritten to
    // point at the copies and turns on the detailed view, so the attachment row is visible.
    std::string attachments = record.attachments;
    if (!attachments.empty()) {
        // The parser's attachment folder is rewritten by the next parse: the window sends copies.
        attachments = CopyParsedAttachments(attachments, parser::GetAttfFolderPath(run.dataFolder),
                                            m_context->WorkFolder());
        run.view.composeLayoutFlags |= kViewDetailed;
    }
    controls.attachments->setPlainText(QString::fromStdString(attachments));
    // When the record has no reply address, the account's reply address is used, but only if the
    // record's account index lies inside the table. For -1 or an index past the end, the field
    // stays empty.
    std::string replyTo = record.replyTo;
    if (replyTo.empty() && record.accountIndex >= 0 &&
        record.accountIndex < static_cast<int>(accounts.size()))
        replyTo = accounts[static_cast<size_t>(record.accountIndex)].replyAddress;
    controls.replyTo->setPlainText(ToField(replyTo));
}

void CMReply::ShowRedirectPage() {
    frame::ComposeHost& host = m_context->host;
    frame::RunContext& run = m_context->run;
    // WorkFolder is the window's own folder; the page's parts go into its "page" subfolder, which
    // the destructor removes along with the rest.
    const std::filesystem::path ownFolder = m_context->WorkFolder();
    RedirectPageRequest request;
    request.mailPath = m_context->mail.forward;
    request.htmlPage = host.NextComposeWorkPage();
    request.workFolder = common::GetWorkTempFolder(run.dataFolder);
    request.partsFolder = ownFolder / "page";
    // The page counter is taken from the host each time, so every rendered page gets a number of
    // its own.
    request.pageCounter = host.TakePageCounter();
    request.context = host.ComposePageContext(m_context->mail.listId);
    request.isScrambled = store::IsMailFileScrambled;
    request.secrets = &run.secrets;
    // An empty result leaves the view blank; the view is still installed and made current.
    m_redirectPage = RenderRedirectPage(request);
    // Links clicked in the page open with the system handler, not inside the window.
    m_redirectView = new reading::MailView([](const QUrl& url) { QDesktopServices::openUrl(url); });
    m_redirectView->setAccessibleName(QStringLiteral("回送するメール"));
    // Registering makes the view reachable through Control and the shared control lookups like any
    // other control.
    m_controls->Register(kCtlRedirectView, m_redirectView);
    m_controls->bodyStack->addWidget(m_redirectView);
    m_controls->bodyStack->setCurrentWidget(m_redirectView);
    if (!m_redirectPage.empty())
        m_redirectView->ShowPage(m_redirectPage);
    // The hidden body is also made read-only, because ApplyPaneVisibility can switch the stack
    // back to it.
    m_controls->body->setReadOnly(true);
}

void CMReply::PlaceFocus(const std::string& signature) {
    ComposeControls& controls = *m_controls;
    if (m_context->mail.mode == kModeBroadcast) {
        controls.subject->setFocus();
        return;
    }
    // With To empty, the user has to enter a recipient first, so the caret step is skipped.
    if (controls.to->toPlainText().isEmpty()) {
        controls.to->setFocus();
        return;
    }
    CEditEdit* body = controls.body;
    // The caret goes after as many characters as the signature holds before its caret mark,
    // counted after CR LF becomes LF. The position is capped at characterCount() - 1, because that
    // count includes the final paragraph end. Example: 10 characters against a 5-character body
    // gives 6 - 1 = 5, the end of the text.
    const QString before = ToField(signature.substr(0, SignatureCaretBytes(signature)));
    QTextCursor caret = body->textCursor();
    caret.setPosition(std::min<int>(static_cast<int>(before.size()), body->document()->characterCount() - 1));
    body->setTextCursor(caret);
    // The caret is set either way, but with a redirect page the focus goes to the page view.
    if (m_redirectView)
        m_redirectView->setFocus();
    else
        body->setFocus();
}

void CMReply::UpdateClock() {
    const QDateTime now = QDateTime::currentDateTime();
    // Hour without padding, then minute, month and day with two digits each: 9:05 on March 7 reads
    // "9:05 03/07".
    m_controls->clock->setText(QString::asprintf("%d:%02d %02d/%02d", now.time().hour(), now.time().minute(),
                                                 now.date().month(), now.date().day()));
}

void CMReply::ApplyPaneVisibility() {
    ComposeControls& controls = *m_controls;
    PaneInput input;
    input.feedback = m_context->feedback;
    // Once the main window is gone, the shared flags are not read and every optional area counts
    // as off.
    input.viewFlags = m_context->MainAlive() ? m_context->run.view.composeLayoutFlags : 0;
    input.html = m_context->html;
    input.mode = m_context->mail.mode;
    input.hasForward = !m_context->mail.forward.empty();
    input.redirectPage = m_redirectView != nullptr;
    const PaneVisibility shown = ComputePaneVisibility(input);
    // Each control with the rule that shows it.
    const std::pair<int, bool> rows[] = {
        {kCtlAccountLabel, shown.accountRow},
        {kCtlAccount, shown.accountRow},
        {kCtlPriority, shown.accountRow},
        {kCtlFromLabel, shown.from},
        {kCtlFrom, shown.from},
        {kCtlToButton, shown.toButton},
        {kCtlTo, shown.toField},
        {kCtlToEdit, shown.toField},
        {kCtlCcButton, shown.ccButton},
        {kCtlCc, shown.ccField},
        {kCtlCcEdit, shown.ccField},
        {kCtlBccButton, shown.bccButton},
        {kCtlBcc, shown.bccField},
        {kCtlBccEdit, shown.bccField},
        {kCtlFixedTo, shown.fixedRecipients},
        {kCtlFixedCc, shown.fixedRecipients},
        {kCtlAttachButton, shown.attachmentRow},
        {kCtlAttachments, shown.attachmentRow},
        {kCtlAttachList, shown.attachmentRow},
        {kCtlReplyToLabel, shown.replyToRow},
        {kCtlReplyTo, shown.replyToRow},
        {kCtlSubjectLabel, shown.subject},
        {kCtlSubject, shown.subject},
    };
    // Each control is shown or hidden by its own rule in one pass, so a label and its field always
    // follow the same rule.
    for (const auto& [id, visible] : rows)
        controls.SetShown(id, visible);
    // The editor button also needs an editor to be set, whatever the rule says.
    controls.editorButton->setVisible(shown.editorButton && !m_context->run.settings.editor.empty());
    controls.wrapRow->setVisible(shown.wrapRow);
    controls.phoneRow->setVisible(shown.phoneRow);
    // The body stack is switched only when a redirect view exists; otherwise the body stays the
    // current page.
    if (m_redirectView)
        controls.bodyStack->setCurrentWidget(shown.redirectView ? static_cast<QWidget*>(m_redirectView)
                                                                : controls.body);
    // The HTML controls are settled last, after the rows they sit among.
    m_html->ShowControls();
}

QWidget* CMReply::Control(int controlId) const {
    return m_controls->Control(controlId);
}

QString CMReply::FieldText(int controlId) const {
    return m_controls->FieldText(controlId);
}

int CMReply::FocusedControl() const {
    return m_controls->FocusedControl();
}

} // namespace compose
