/*
 * Runs a separate mail viewer window that shows the mail selected in one main-window list and
 * drives that list through MainWindowPort. Each button, and Ctrl+. or Ctrl+,, first makes the main
 * window show this viewer's list again (SyncMainWindow), then dispatches through m_commands;
 * commands that change the selection or a display option call ShowMail afterwards. ShowMail
 * unwraps signed or encrypted mail into private S/MIME files, has the main window parse the mail
 * into this viewer's own work files, and loads the resulting page into the content view. A
 * single-shot timer marks an unread mail read after the configured delay, and the work files are
 * removed when the object is destroyed.
 */
#include "reading/widgets/CViewer.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <system_error>

#include "common/DataFolder.h"
#include "common/MailItem.h"
#include "common/MailRecords.h"
#include "common/OptionBits.h"
#include "common/PathUtil.h"
#include "compose/ComposeLaunchIds.h"
#include "frame/RunContext.h"
#include "frame/widgets/AccessibleNames.h"
#include "frame/widgets/MainWindowPort.h"
#include "mainwnd/MainCommandIds.h"
#include "parser/LoadMailMode.h"
#include "parser/MailPage.h"
#include "reading/ReadingIds.h"
#include "reading/SmimeSession.h"
#include "reading/WorkPages.h"
#include "reading/widgets/EscapeCloses.h"
#include "store/CurrentFolder.h"
#include "store/ListIds.h"
#include "store/MailInfoLine.h"
#include "store/StoreCommandIds.h"
#include "transport/JunkRules.h"

namespace reading {

using namespace mainwnd;
using namespace frame;

namespace {

// Load-mode bits passed to LoadMailFile; an S/MIME mode from parser is ORed onto either one.
constexpr int kModeText = 0x1B;     // the text with link list and HTML line breaks
constexpr int kModeHtmlPage = 0x80; // the mail's own HTML as a page
constexpr int kFirstViewerWidth = 680;
// Pixel size of a newly created viewer.
constexpr int kFirstViewerHeight = 680;

struct ViewerButton {
    int id;
    const char* caption;
    const char* accessibleName;
    int mainCommand; // the main window's command it only hands on (acting on its selected rows); 0: none
};

// Left to right, as the main window's bar orders the same commands.
constexpr ViewerButton kButtons[] = {
    {CViewer::kNext, "次へ &.", "次へ", 0},
    {CViewer::kPrevious, "前へ &,", "前へ", 0},
    {CViewer::kFind, "検索", "検索", 0},
    {CViewer::kDelete, "削除", "削除", 0},
    {CViewer::kMark, "ﾏｰｸ", "マーク", store::kBtnMark},
    {CViewer::kHtml, "HTML", "HTML表示", 0},
    {CViewer::kReply, "返信", "返信", compose::kBtnReply},
    {CViewer::kReplyAll, "全返信", "全返信", compose::kBtnReplyAll},
    {CViewer::kForward, "転送", "転送", compose::kBtnForward},
    {CViewer::kRedirect, "回送", "回送", compose::kBtnRedirect},
    {CViewer::kRead, "既読", "既読にする", store::kBtnRead},
    {CViewer::kUnread, "未読", "未読にする", store::kBtnUnread},
    {CViewer::kPrint, "印刷", "印刷", kBtnPrint},
};

// The title while no mail is shown, or a mail with neither information line nor subject.
constexpr const char* kViewerTitle = "メールビューア";

// A pane's own display name wins; an empty one falls back to the name registered for its list id.
std::string ListName(const store::ListPane& pane) {
    return pane.displayName.empty() ? store::ListDisplayName(pane.listId) : pane.displayName;
}

} // namespace

// m_files names this viewer's work files, derived from the run's temporary work folder and the
// viewer number.
CViewer::CViewer(MainWindowPort& main, RunContext& run, int viewer, int listId, int viewKind,
                 LinkOpener openLink, QWidget* parent)
    : QDialog(parent), m_main(main), m_run(run), m_viewer(viewer), m_listId(listId), m_viewKind(viewKind),
      m_files(ViewerWorkFilesOf(common::GetWorkTempFolder(run.dataFolder), viewer)) {
    // Closing only hides the window; the object and its work files last until the owner deletes
    // it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setAccessibleName(kViewerTitle);
    resize(kFirstViewerWidth, kFirstViewerHeight);

    RegisterCommands();
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    layout->addLayout(bar);
    for (const ViewerButton& entry : kButtons) {
        auto* button = new QPushButton(QString::fromUtf8(entry.caption), this);
        button->setAccessibleName(QString::fromUtf8(entry.accessibleName));
        button->setAutoDefault(false);
        const int id = entry.id;
        // Every bar button goes through RunButton, so the main window is synced before the command
        // runs.
        connect(button, &QPushButton::clicked, this, [this, id] { RunButton(id); });
        bar->addWidget(button);
        m_buttons[id] = button;
    }
    bar->addStretch();

    // The content view's kind: the safe mail view with a find bar over it.
    m_content = new ContentView(std::move(openLink), this);
    layout->addWidget(m_content, 1);

    auto* bottom = new QHBoxLayout;
    layout->addLayout(bottom);
    m_status = new QLabel(this);
    m_status->setAccessibleName("状態");
    bottom->addWidget(m_status, 1);
    auto* infoSwitch = new QPushButton(this);
    infoSwitch->setFixedSize(20, 20);
    infoSwitch->setAccessibleName("メール情報の表示切替");
    infoSwitch->setAutoDefault(false);
    // The info switch is kept in m_buttons as well, so RunButton and button() treat it like the
    // bar buttons.
    connect(infoSwitch, &QPushButton::clicked, this, [this] { RunButton(kInfoSwitch); });
    bottom->addWidget(infoSwitch);
    m_buttons[kInfoSwitch] = infoSwitch;

    CloseOnEscape(*this);
    m_readTimer.setSingleShot(true);
    connect(&m_readTimer, &QTimer::timeout, this, [this] { OnReadTimer(); });

    // When the list has rows but none is selected, the first row is selected, so the first
    // ShowMail shows a mail rather than the empty page.
    if (const store::ListPane* pane = m_main.FindList(m_listId))
        if (pane->rows.Count() > 0 && m_main.SelectedRows(m_listId).empty())
            m_main.SelectOnlyRow(m_listId, 0);
}

CViewer::~CViewer() {
    RemoveWorkFiles();
}

// Returns null for an id that has no button.
QAbstractButton* CViewer::button(int id) const {
    const auto found = m_buttons.find(id);
    return found == m_buttons.end() ? nullptr : found->second;
}

// Shows the first selected row of this viewer's list. It resets the title, status and read timer
// and drops any earlier unwrapped S/MIME file. It then writes the no-item page when nothing is
// selected or the first selected row is beyond the row count, and otherwise loads the mail.
void CViewer::ShowMail() {
    frame::RunContext& run = m_run;
    setWindowTitle(QString::fromUtf8(kViewerTitle));
    m_status->clear();
    m_readTimer.stop();
    DropSmimeFile();
    parser::PageContext context = MakePageContext(run, m_listId);
    const store::ListPane* pane = m_main.FindList(m_listId);
    const std::vector<int> selected = pane ? m_main.SelectedRows(m_listId) : std::vector<int>();
    std::string page;
    if (selected.empty() || selected.front() >= pane->rows.Count()) {
        m_buttons[kHtml]->setEnabled(false);
        parser::WriteNoItemSelectedPage(m_files.blankPage, context);
        page = m_files.blankPage.string();
    } else {
        const int row = selected.front();
        common::CMailHeader header;
        header.flags = m_main.GetRowFlags(m_listId, row);
        std::string path = m_main.GetRowFilePath(m_listId, row);
        const bool html = (header.flags & common::kHeaderHasHtml) != 0;
        ViewerWorkFiles files = m_files;
        int smimeMode = 0;
        std::string smimeState;
        if (header.flags & (common::kHeaderSigned | common::kHeaderEncrypted)) {
            // A signed or encrypted mail is shown from its content, which stays in private files.
            SmimeSession& session = RunSmime(run);
            const parser::SmimeUnwrapResult result = session.Unwrap(path, &run.secrets);
            const std::string shown = parser::ShownMail(result);
            // Unwrap may leave nothing to show; then the mail is loaded from its stored file as
            // usual and no S/MIME state appears.
            const std::filesystem::path work =
                shown.empty() ? std::filesystem::path() : session.files().Write(shown, "Viewer", ".eml");
            if (!work.empty()) {
                m_smimeFile = work.string();
                const std::filesystem::path parts = session.files().PartsFolderOf(work);
                // The parse outputs are redirected into the unwrapped file's parts folder, so the
                // decrypted text, pages and attachments stay beside the private copy instead of in
                // the shared work files.
                files.text = parts / "text.txt";
                files.htmlPage = parts / "page.htm";
                files.textPage = parts / "view.htm";
                files.attf = parts;
                path = m_smimeFile;
                smimeMode = result.isSigned ? parser::LMF_SIGNED : parser::LMF_ENCRYPTED;
                smimeState = SmimeStateLine(result);
                context.smimeState = smimeState;
            }
        }
        // The mail's own HTML page is used only when the mail has HTML and the HTML-as-HTML option
        // is on; otherwise the text is extracted and rendered as an HTML page.
        if (html && (run.settings.optionsWord & common::kOptionHtmlAsHtml)) {
            page = m_main.LoadMailFile(kModeHtmlPage | smimeMode, path, files.htmlPage.string(),
                                       files.attf.string(), header);
        } else if (!m_main
                        .LoadMailFile(kModeText | smimeMode, path, files.text.string(), files.attf.string(),
                                      header)
                        .empty()) {
            // A failed or empty read produces no page, so the page shown before stays.
            const std::string text = common::ReadWholeFile(files.text).value_or(std::string());
            if (!text.empty()) {
                // Each rendering takes a new value from the run's shared atomic counter, so no two
                // renderings get the same number.
                int counter = run.workPageCounter.fetch_add(1);
                // A page of unwrapped mail is made in its private folder.
                const std::filesystem::path folder =
                    m_smimeFile.empty() ? common::GetWorkTempFolder(run.dataFolder) : files.attf;
                const auto rendered = parser::RenderTextMailAsHtml(text, header, context, folder, counter);
                // The cycling page names are shared with the content view: the viewer keeps its own.
                std::error_code error;
                // Moving the rendered page to the viewer's own name keeps a later rendering
                // elsewhere from replacing it; if the rename fails, the rendered path is shown as
                // it is.
                std::filesystem::rename(rendered, files.textPage, error);
                page = (error ? rendered : files.textPage).string();
            }
        }
        store::MailInfoLineInput input;
        input.viewKind = m_viewKind;
        input.optionsWord = run.settings.optionsWord;
        input.junkReasonText = transport::GetJunkReasonText;
        // With the no-header-table option on, the title is the bare subject, and otherwise the
        // built information line; an empty caption falls back first to the subject, then to the
        // fixed viewer title.
        std::string caption = (run.settings.optionsWord & common::kOptionNoHeaderTable)
                                  ? header.subject
                                  : store::BuildMailInfoLine(header, input);
        if (caption.empty())
            caption = header.subject;
        if (caption.empty())
            caption = kViewerTitle;
        setWindowTitle(QString::fromStdString(caption));
        // The status shows the list name and its row count, plus the S/MIME state when there is
        // one.
        m_status->setText(QString::fromStdString(ListName(*pane) + " フォルダ   " +
                                                 std::to_string(pane->rows.Count()) + "件存在します" +
                                                 (smimeState.empty() ? "" : "   " + smimeState)));
        // An unread mail arms the read timer for this row. The delay is clamped at zero and turned
        // into milliseconds, so 3 seconds gives 3000 and -2 gives 0.
        if (!(m_main.GetRowFlags(m_listId, row) & common::kMailFlagRead)) {
            m_timerRow = row;
            m_readTimer.start(std::max(0, run.settings.readDelaySeconds) * 1000);
        }
        m_buttons[kHtml]->setEnabled(html);
    }
    m_buttons[kNext]->setEnabled(true);
    m_buttons[kPrevious]->setEnabled(true);
    // A parse that gave nothing leaves the previous page shown.
    if (!page.empty())
        m_pagePath = page;
    if (!m_pagePath.empty())
        m_content->ShowPage(m_pagePath);
}

// Fills m_commands. Buttons tied to a main command simply forward it. Next, previous, delete, HTML
// and the info switch act and then call ShowMail, so the viewer follows the new selection or
// display option; find only opens the content view's find bar.
void CViewer::RegisterCommands() {
    for (const ViewerButton& entry : kButtons)
        if (entry.mainCommand)
            m_commands.Add(entry.id, "viewer", [this, command = entry.mainCommand] { SendToMain(command); });
    // The viewer's own buttons show the mail again after they acted, the find bar excepted.
    auto thenShow = [this](std::function<void()> step) {
        return [this, step = std::move(step)] {
            step();
            ShowMail();
        };
    };
    m_commands.Add(kNext, "viewer", thenShow([this] { SendToMain(kBtnNextItem); }));
    m_commands.Add(kPrevious, "viewer", thenShow([this] { SendToMain(kBtnPrevItem); }));
    m_commands.Add(kFind, "viewer", [this] { m_content->OpenFindBar(); });
    // activateWindow brings the viewer back to the front after the main window has carried out the
    // delete.
    m_commands.Add(kDelete, "viewer", thenShow([this] {
                       SendToMain(store::kBtnDelete);
                       activateWindow();
                   }));
    // XOR flips the option bit, so each click toggles between the HTML page and the text
    // rendering; the setting lives in the run's settings and applies to the whole run.
    m_commands.Add(kHtml, "viewer",
                   thenShow([this] { m_run.settings.optionsWord ^= common::kOptionHtmlAsHtml; }));
    m_commands.Add(kInfoSwitch, "viewer",
                   thenShow([this] { m_run.settings.optionsWord ^= common::kOptionNoHeaderTable; }));
}

void CViewer::RunButton(int id) {
    SyncMainWindow();
    m_commands.Dispatch(id);
}

// Acts only when the main window shows another view kind or list, and does nothing when the list
// is gone. It makes this viewer's list the current folder and switches to it, with bulkChange held
// at 1 meanwhile and its previous value restored afterwards.
void CViewer::SyncMainWindow() {
    frame::RunContext& run = m_run;
    if (run.view.viewKind == m_viewKind && m_main.GetCurrentListId() == m_listId)
        return;
    if (!m_main.FindList(m_listId))
        return; // the list went away; this viewer is about to be closed
    const int saved = run.flags.bulkChange.exchange(1);
    store::SelectCurrentFolder(run.lists, run.view, m_listId);
    if (m_main.SwitchToList(m_viewKind, false, true))
        activateWindow();
    run.flags.bulkChange = saved;
}

void CViewer::SendToMain(int command) {
    m_main.OnCommand(command);
}

// Marks the row read only if it is still the first selected row when the timer fires, so moving to
// another mail in the meantime cancels the mark; for a folder list, the main window must also
// still show that folder.
void CViewer::OnReadTimer() {
    const std::vector<int> selected = m_main.SelectedRows(m_listId);
    if (selected.empty() || selected.front() != m_timerRow)
        return;
    // A folder's row is marked only while the main window still shows that folder.
    if (store::IsFolderListId(m_listId) && m_main.GetCurrentListId() != m_listId)
        return;
    SendToMain(store::kBtnRead);
}

void CViewer::keyPressEvent(QKeyEvent* event) {
    // The keypad flag is masked off, so Ctrl with the keypad's period or comma counts too; every
    // other key goes to QDialog's own handling.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier &&
        (event->key() == Qt::Key_Period || event->key() == Qt::Key_Comma)) {
        RunButton(event->key() == Qt::Key_Period ? kNext : kPrevious);
        return;
    }
    QDialog::keyPressEvent(event);
}

// Reports the geometry only after the first show has settled, only in the normal window state, and
// not when the frame covers the screen's whole available area.
void CViewer::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (!m_sizeIsUsers ||
        (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        return;
    // A window manager may resize a window it maximises before it tells it the new state: a size
    // that fills the screen's work area is taken for that, not for the user's.
    if (const QScreen* shown = screen(); shown && frameGeometry().contains(shown->availableGeometry()))
        return;
    emit resizedByUser(geometry());
}

// singleShot(0) sets the flag only after the pending events of the first show, so resizes caused
// by the initial layout are not reported as the user's.
void CViewer::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The layout may widen the window while it is shown the first time; what comes after is the
    // user's.
    if (!m_sizeIsUsers)
        QTimer::singleShot(0, this, [this] { m_sizeIsUsers = true; });
}

// The read timer is stopped so a closed viewer marks nothing, and closedByUser carries the viewer
// number so the owner knows which viewer closed.
void CViewer::reject() {
    m_readTimer.stop();
    DropSmimeFile(); // unwrapped text goes as soon as nobody sees it
    QDialog::reject();
    emit closedByUser(m_viewer);
}

// The file is removed only while an S/MIME session exists, but the name is cleared in every case,
// so a second call does nothing.
void CViewer::DropSmimeFile() {
    if (m_smimeFile.empty())
        return;
    if (m_run.smime)
        m_run.smime->files().Remove(m_smimeFile);
    m_smimeFile.clear();
}

// The error_code overloads keep missing files from throwing, so this works whatever was written;
// the attachments folder is removed together with its contents.
void CViewer::RemoveWorkFiles() {
    DropSmimeFile();
    std::error_code error;
    for (const auto& path : {m_files.text, m_files.htmlPage, m_files.textPage, m_files.blankPage})
        std::filesystem::remove(path, error);
    std::filesystem::remove_all(m_files.attf, error);
}

} // namespace reading
