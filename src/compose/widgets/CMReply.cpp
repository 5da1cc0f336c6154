// The compose window's start: the record taken over in a fixed order (tool bar, copies, image,
// enabling, account and priority, caption and fonts, fields, body, heights, redirect page,
// focus, undo and completion, clock, width, wrap and phone boxes, editor button, rows).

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
#include <QTabBar>
#include <QToolButton>

#include <set>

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
#include "compose/widgets/CompletionField.h"
#include "compose/widgets/SendWorker.h"
#include "frame/RunContext.h"
#include "frame/widgets/ComposeHost.h"
#include "frame/widgets/MainFonts.h"
#include "frame/widgets/MainWindowPort.h"
#include "mainwnd/ControlIds.h"
#include "parser/MailParser.h"
#include "reading/MailParseSetup.h"
#include "reading/widgets/MailView.h"
#include "resources/Icons.h"

namespace compose {

namespace {

constexpr int kWindowHeight = 640;
constexpr const char* kDialogCaption = "メール送信";

// A record text as the edit controls hold it: one line feed a line.
QString ToField(const std::string& text) {
    return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

CMReply::CMReply(frame::ComposeHost& host, ComposeWindowState& state, const common::SendItemRecord& record,
                 bool feedback)
    : QMainWindow(nullptr), m_mainWindow(host.port().DialogParent()), m_host(&host), m_run(&host.run()),
      m_state(&state), m_feedback(feedback) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QString::fromUtf8(kDialogCaption));
    CreateControls();
    // 1. The tool bar.
    if (!m_feedback)
        CreateToolBar();
    // 2. A feedback window shows none of the tool rows.
    int& viewFlags = m_run->view.composeLayoutFlags;
    if (m_feedback)
        viewFlags &= ~(kViewEditorRow | kViewWrapRow | kViewPhoneRow);
    // 3. The record's copies.
    TakeRecord(record);
    // 4. The image.
    const std::string storedFile =
        std::filesystem::path(record.recordPath.empty() ? record.startFile : record.recordPath)
            .filename()
            .string();
    m_iconName = ComposeIconName(m_mode, m_listId, storedFile);
    setWindowIcon(resources::Icon(m_iconName));
    if (auto* icon = qobject_cast<QLabel*>(Control(kCtlIcon)))
        icon->setPixmap(resources::Pixmap(m_iconName, 16));
    // 5. What the mode allows; the main window knows a compose window is open.
    if (m_mode == kModeTemplate || m_mode == kModeDraft) {
        m_sendNow->setEnabled(false);
        m_sendLater->setEnabled(false);
    }
    if (m_mode == kModeRedirect) {
        Control(kCtlAttachButton)->setEnabled(false);
        if (QAction* attach = ToolAction(kCmdAttach))
            attach->setEnabled(false);
    }
    m_state->editing = true;
    // 6. Account and priority.
    FillAccounts(record.accountIndex);
    FillPriority(record.priority);
    // 7. Caption and the mail font.
    if (!record.caption.empty())
        setWindowTitle(QString::fromStdString(record.caption));
    const QFont mailFont = frame::ToQFont(frame::ChoiceOf(m_run->settings.mailFont));
    m_body->setFont(mailFont);
    m_phoneBody->setFont(mailFont);
    // 8. The header fields.
    FillFields(record);
    // 9. The body.
    m_body->setPlainText(ToField(BuildComposeBody(record, m_run->settings.signatureQuotes != 0)));
    // 11. The address fields' heights.
    m_to->SetLineCount(AddressLineCount(record.to));
    m_cc->SetLineCount(AddressLineCount(record.cc));
    m_bcc->SetLineCount(AddressLineCount(record.bcc));
    // 12. A redirect shows the mail as a page, or its text read-only.
    if (m_mode == kModeRedirect) {
        if (m_redirectPageFlag) {
            ShowRedirectPage();
        } else {
            // The redirected text cannot be edited, and looks so.
            m_body->setReadOnly(true);
            QPalette look = m_body->palette();
            look.setColor(QPalette::Base, look.color(QPalette::Window));
            m_body->setPalette(look);
        }
    }
    // 13. A broadcast body has no recipients here; the focus.
    if (m_mode == kModeBroadcast) {
        m_to->clear();
        m_to->setEnabled(false);
        Control(kCtlToButton)->setEnabled(false);
        m_sendNow->setVisible(false);
        m_sendLater->setVisible(false);
    }
    PlaceFocus(record.signature);
    // 14. Undo lists and address completion.
    PrepareFields();
    PrepareCommands();
    // 15. The clock.
    m_clockTimer.setInterval(kClockIntervalMs);
    connect(&m_clockTimer, &QTimer::timeout, this, &CMReply::UpdateClock);
    m_clockTimer.start();
    UpdateClock();
    // 16. The width follows the mail font.
    resize(ComposeWindowWidth(m_run->settings.mailFont.height),
           kWindowHeight + (m_redirectView ? kRedirectPageExtraHeight : 0));
    // 17. The wrap and phone boxes.
    const common::AppSettings& settings = m_run->settings;
    m_wrapCheck->setChecked(settings.optionsWord & common::kOptionAutoWrap);
    m_blankLinesCheck->setChecked(settings.optionsWord & common::kOptionRemoveBlankLines);
    m_wrapWidth->setValue(ShownWrapWidth(settings.wrapColumn));
    // 18. An HTML body or the HTML choice for new mail asks for the HTML editor.
    const bool htmlDocument = common::IsHtmlDocument(FieldText(kCtlBody).toStdString());
    if (m_htmlFlag || htmlDocument) {
        m_htmlFlag = false;
        SwitchHtmlText();
        if (htmlDocument)
            m_to->setFocus();
    }
    // 19. The editor button, the editor at once when asked, the feedback texts, the rows.
    const std::string& editor = settings.editor;
    if (editor.empty() || m_mode == kModeRedirect) {
        if (editor.empty())
            viewFlags &= ~kViewEditorRow;
        m_editorButton->setEnabled(!editor.empty());
    } else {
        m_editorButton->setText(QString::fromStdString(std::filesystem::path(editor).filename().string()));
    }
    if (editor.empty())
        m_editorButton->setVisible(false);
    QMetaObject::invokeMethod(this, &CMReply::StartExternalEditorIfAsked, Qt::QueuedConnection);
    if (m_feedback)
        m_sendLater->setVisible(false);
    ApplyPaneVisibility();
    ClearModified();
    m_starting = false;
}

CMReply::~CMReply() {
    for (CEditEdit* edit : m_edits)
        edit->EndUndoTracking();
    if (MainAlive()) {
        m_state->editing = false;
        m_state->htmlForNewMail = m_htmlFlag;
    }
    if (!m_ownFolder.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_ownFolder, ec);
    }
}

void CMReply::TakeRecord(const common::SendItemRecord& record) {
    m_mailFile = record.mailFile;
    m_forward = record.forward;
    m_textFile = record.textFile;
    m_saveHeader = record.saveHeader;
    m_startFile = record.startFile;
    m_groupList = record.groupList;
    m_addressBookFiles = record.addressBookFiles;
    m_inReplyTo = record.inReplyTo;
    m_references = record.references;
    m_rowNumber = record.composeWords[0];
    m_mode = record.replyKind;
    m_listId = record.listId;
    m_redirectPageFlag = record.flagWord != 0;
    m_htmlFlag = m_mode == kModeNew && MainAlive() && m_state->htmlForNewMail;
    const std::filesystem::path stored = record.recordPath.empty() ? record.startFile : record.recordPath;
    if (m_mode == kModePendingItem)
        m_storedItemFile = stored.string();
    // A stored item keeps its images in the folder named after its record file.
    if (!stored.empty())
        m_itemFolder = stored.parent_path() / stored.stem();
}

void CMReply::FillAccounts(int slot) {
    const common::AccountTable& accounts = m_run->settings.accounts;
    for (size_t i = 0; i < accounts.size(); ++i) {
        if (accounts[i].IsInUse())
            m_account->addItem(QString::fromStdString(accounts[i].identName), static_cast<int>(i));
    }
    m_account->setCurrentIndex(m_account->findData(slot));
    connect(m_account, &QComboBox::currentIndexChanged, this, &CMReply::OnAccountChanged);
}

void CMReply::FillPriority(const std::string& priority) {
    m_priority->addItem(QStringLiteral("重要度: 高"), 0);
    m_priority->addItem(QStringLiteral("重要度: 中"), 1);
    m_priority->addItem(QStringLiteral("重要度: 低"), 2);
    m_priority->setCurrentIndex(priority == "X-Priority: 2" ? 0 : priority == "X-Priority: 4" ? 2 : 1);
    connect(m_priority, &QComboBox::currentIndexChanged, this, [this] { m_priorityChanged = true; });
}

void CMReply::FillFields(const common::SendItemRecord& record) {
    m_subject->setPlainText(ToField(record.subject));
    m_from->setPlainText(ToField(record.from));
    m_to->setPlainText(ToField(record.to));
    m_cc->setPlainText(ToField(record.cc));
    m_bcc->setPlainText(ToField(record.bcc));
    std::string attachments = record.attachments;
    if (!attachments.empty()) {
        // The parser's attachment folder is rewritten by the next parse: the window sends copies.
        const std::filesystem::path& data = m_run->dataFolder;
        m_ownFolder = CreateWindowFolder(common::GetWorkTempFolder(data));
        attachments = CopyParsedAttachments(attachments, parser::GetAttfFolderPath(data), m_ownFolder);
        m_run->view.composeLayoutFlags |= kViewDetailed;
    }
    m_attachments->setPlainText(QString::fromStdString(attachments));
    std::string replyTo = record.replyTo;
    const common::AccountTable& accounts = m_run->settings.accounts;
    if (replyTo.empty() && record.accountIndex >= 0 &&
        record.accountIndex < static_cast<int>(accounts.size()))
        replyTo = accounts[static_cast<size_t>(record.accountIndex)].replyAddress;
    m_replyTo->setPlainText(ToField(replyTo));
}

void CMReply::ShowRedirectPage() {
    if (m_ownFolder.empty())
        m_ownFolder = CreateWindowFolder(common::GetWorkTempFolder(m_run->dataFolder));
    RedirectPageRequest request;
    request.mailPath = m_forward;
    request.htmlPage = m_host->NextComposeWorkPage();
    request.workFolder = common::GetWorkTempFolder(m_run->dataFolder);
    request.partsFolder = m_ownFolder / "page";
    request.pageCounter = m_host->TakePageCounter();
    request.context = m_host->ComposePageContext(m_listId);
    request.isScrambled = reading::IsMailFileScrambled;
    request.secrets = &m_run->secrets;
    m_redirectPage = RenderRedirectPage(request);
    m_redirectView = new reading::MailView([](const QUrl& url) { QDesktopServices::openUrl(url); });
    m_redirectView->setAccessibleName(QStringLiteral("回送するメール"));
    Register(kCtlRedirectView, m_redirectView);
    m_bodyStack->addWidget(m_redirectView);
    m_bodyStack->setCurrentWidget(m_redirectView);
    if (!m_redirectPage.empty())
        m_redirectView->ShowPage(m_redirectPage);
    m_body->setReadOnly(true);
}

void CMReply::PlaceFocus(const std::string& signature) {
    if (m_mode == kModeBroadcast) {
        m_subject->setFocus();
        return;
    }
    if (m_to->toPlainText().isEmpty()) {
        m_to->setFocus();
        return;
    }
    const QString before = ToField(signature.substr(0, SignatureCaretBytes(signature)));
    QTextCursor caret = m_body->textCursor();
    caret.setPosition(
        std::min<int>(static_cast<int>(before.size()), m_body->document()->characterCount() - 1));
    m_body->setTextCursor(caret);
    if (m_redirectView)
        m_redirectView->setFocus();
    else
        m_body->setFocus();
}

void CMReply::PrepareFields() {
    m_edits = {m_from, m_to, m_cc, m_bcc, m_attachments, m_replyTo, m_subject, m_body};
    for (CEditEdit* edit : m_edits)
        edit->BeginUndoTracking(this);
    if (m_run->settings.optionsWord & common::kOptionNoAutoComplete)
        return;
    // The completions ask the main window while it lives.
    QPointer<QWidget> alive = m_mainWindow;
    frame::ComposeHost* main = m_host;
    CompletionSource source;
    source.candidates = [alive, main](const std::string& typed) {
        std::vector<CompletionCandidate> found;
        if (!alive)
            return found;
        std::set<std::string> seen;
        const std::pair<int, CompletionCandidate::Kind> lookups[] = {{1, CompletionCandidate::kAddress},
                                                                     {0, CompletionCandidate::kName},
                                                                     {2, CompletionCandidate::kGroup}};
        for (const auto& [lookup, kind] : lookups) {
            int row = 0;
            for (std::string text; !(text = main->FindAddressBookEntry(typed, lookup, row)).empty();) {
                if (seen.insert(text).second)
                    found.push_back({text, kind, kind == CompletionCandidate::kGroup ? row - 1 : -1});
            }
        }
        return found;
    };
    source.groupMembers = [alive, main](int groupRow) {
        return alive ? main->GetAddressCompletions(groupRow) : std::string();
    };
    for (CEditEdit* address : {m_to, m_cc, m_bcc})
        m_completions.push_back(std::make_unique<CompletionField>(address, source));
}

void CMReply::UpdateClock() {
    const QDateTime now = QDateTime::currentDateTime();
    m_clock->setText(QString::asprintf("%d:%02d %02d/%02d", now.time().hour(), now.time().minute(),
                                       now.date().month(), now.date().day()));
}

void CMReply::StartExternalEditorIfAsked() {
    if (!MainAlive() || !(m_run->settings.optionsWord & common::kOptionEditorOnCompose))
        return;
    if (m_editorButton->isVisible() && m_editorButton->isEnabled())
        OnCommand(kCtlExternalEditor);
}

void CMReply::ApplyPaneVisibility() {
    PaneInput input;
    input.feedback = m_feedback;
    input.viewFlags = MainAlive() ? m_run->view.composeLayoutFlags : 0;
    input.html = m_htmlFlag;
    input.mode = m_mode;
    input.hasForward = !m_forward.empty();
    input.redirectPage = m_redirectView != nullptr;
    const PaneVisibility shown = ComputePaneVisibility(input);
    for (int id : {kCtlAccountLabel, kCtlAccount, kCtlPriority})
        SetShown(id, shown.accountRow);
    SetShown(kCtlFromLabel, shown.from);
    SetShown(kCtlFrom, shown.from);
    SetShown(kCtlToButton, shown.toButton);
    SetShown(kCtlTo, shown.toField);
    SetShown(kCtlToEdit, shown.toField);
    SetShown(kCtlCcButton, shown.ccButton);
    SetShown(kCtlCc, shown.ccField);
    SetShown(kCtlCcEdit, shown.ccField);
    SetShown(kCtlBccButton, shown.bccButton);
    SetShown(kCtlBcc, shown.bccField);
    SetShown(kCtlBccEdit, shown.bccField);
    SetShown(kCtlFixedTo, shown.fixedRecipients);
    SetShown(kCtlFixedCc, shown.fixedRecipients);
    for (int id : {kCtlAttachButton, kCtlAttachments, kCtlAttachList})
        SetShown(id, shown.attachmentRow);
    SetShown(kCtlReplyToLabel, shown.replyToRow);
    SetShown(kCtlReplyTo, shown.replyToRow);
    SetShown(kCtlSubjectLabel, shown.subject);
    SetShown(kCtlSubject, shown.subject);
    m_editorButton->setVisible(shown.editorButton && !m_run->settings.editor.empty());
    m_wrapRow->setVisible(shown.wrapRow);
    m_phoneRow->setVisible(shown.phoneRow);
    if (m_redirectView)
        m_bodyStack->setCurrentWidget(shown.redirectView ? static_cast<QWidget*>(m_redirectView) : m_body);
    ShowHtmlControls();
}

void CMReply::OnAccountChanged() {
    if (m_starting || !MainAlive())
        return;
    m_priorityChanged = true;
    if (!m_forward.empty())
        return;
    const int slot = AccountSlot();
    const common::AccountTable& accounts = m_run->settings.accounts;
    if (slot < 0 || slot >= static_cast<int>(accounts.size()))
        return;
    const common::CMailAccount& account = accounts[static_cast<size_t>(slot)];
    if (!account.senderAddress.empty())
        m_from->SetText(
            QString::fromStdString(common::FormatDisplayAddress(account.senderName, account.senderAddress)));
    if (!account.replyAddress.empty())
        m_replyTo->SetText(QString::fromStdString(account.replyAddress));
}

void CMReply::OnUnbuiltCommand(int id) {
    m_lastUnbuiltCommand = id;
}

bool CMReply::Save() {
    return OnSave();
}

QWidget* CMReply::Control(int controlId) const {
    const auto found = m_controls.find(controlId);
    return found == m_controls.end() ? nullptr : found->second;
}

QAction* CMReply::ToolAction(int command) const {
    const auto found = m_actions.find(command);
    return found == m_actions.end() ? nullptr : found->second;
}

QString CMReply::FieldText(int controlId) const {
    if (auto* edit = qobject_cast<QPlainTextEdit*>(Control(controlId)))
        return edit->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    if (auto* label = qobject_cast<QLabel*>(Control(controlId)))
        return label->text();
    return {};
}

int CMReply::FocusedControl() const {
    QWidget* focus = focusWidget();
    for (const auto& [id, widget] : m_controls) {
        if (widget == focus)
            return id;
    }
    return 0;
}

int CMReply::AccountSlot() const {
    return m_account->currentIndex() < 0 ? -1 : m_account->currentData().toInt();
}

int CMReply::PriorityIndex() const {
    return m_priority->currentIndex();
}

} // namespace compose
