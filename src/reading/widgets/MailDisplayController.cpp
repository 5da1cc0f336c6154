// The display of a mail: the request to the display worker, the worker's pass (parse and page, on
// the worker thread), the display step back on the window's thread, the content view's page and
// the note above it.

#include "reading/widgets/MailDisplayController.h"

#include "frame/widgets/WindowAreas.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include "common/AtomicFile.h"
#include "common/DataFolder.h"
#include "common/MailItem.h"
#include "common/OptionBits.h"
#include "common/PathUtil.h"
#include "frame/widgets/CSeparator.h"
#include "frame/widgets/Services.h"
#include "mainwnd/MainControlIds.h"
#include "parser/LoadMailMode.h"
#include "parser/MailParser.h"
#include "reading/ReadingIds.h"
#include "reading/SmimeSession.h"
#include "reading/WorkPages.h"
#include "store/ListIds.h"
#include "store/MailInfoLine.h"
#include "store/MailState.h"
#include "store/OwnAddressMarks.h"
#include "store/ShownMailFlags.h"
#include "transport/JunkRules.h"

namespace reading {

using mainwnd::kContentSplitBar;
using mainwnd::kProgressBar;

// One display pass's outcome, carried by value from the worker thread into a queued call;
// generation lets OnMailDisplayReady drop the result of a request that is no longer current.
struct MailDisplayController::DisplayResult {
    uint64_t generation = 0;
    int mode = 0;
    int listId = 0;
    std::string mailPath;
    std::string page;
    common::CMailHeader header;
};

namespace {

// A name without encoded flags counts as unread, so such a mail arms the read timer.
bool IsReadByName(const std::string& path) {
    const std::string name = common::GetFileNameOfPath(path);
    int replyState = 0, mark = 0;
    return common::HasMailFileNameFlags(name) &&
           (common::DecodeMailFileNameFlags(name, 0, replyState, mark, false) & common::kMailFlagRead);
}

} // namespace

MailDisplayController::MailDisplayController(frame::RunContext& run, frame::MainWindowPort& port)
    : m_run(run), m_port(port) {
    m_readTimer.setSingleShot(true);
    // The timer is single-shot, so each arming marks at most once; its timeout is delivered with
    // m_receiver as context, the same object that the worker's queued calls go to.
    QObject::connect(&m_readTimer, &QTimer::timeout, &m_receiver, [this] { OnReadTimer(); });
}

std::unique_ptr<frame::CommandOwner> MailDisplayController::Make(frame::ControllerWiring& wiring) {
    auto made = std::make_unique<MailDisplayController>(wiring.run, wiring.port);
    // The window's display area points at the controller, which the returned owner keeps alive.
    wiring.areas.display = made.get();
    return made;
}

MailDisplayController::~MailDisplayController() {
    m_displayWorker.reset(); // its thread posts to this controller
    DropSmimeShown();
}

void MailDisplayController::DropSmimeShown() {
    // An empty work file means no unwrapped mail is shown; the file is removed through the S/MIME
    // session when there is one, and the state is cleared either way.
    if (m_smimeShown.workFile.empty())
        return;
    if (m_run.smime)
        m_run.smime->files().Remove(m_smimeShown.workFile);
    m_smimeShown = {};
}

frame::ReadingServices* MailDisplayController::Reading() {
    return m_port.services().reading;
}

bool MailDisplayController::WindowHidden() {
    const QWidget* window = m_port.DialogParent();
    // With no dialog parent, only the tray flag counts.
    return (window && window->isMinimized()) || m_run.flags.inTray;
}

void MailDisplayController::SetButtonEnabled(int id, bool enabled) {
    if (QWidget* control = m_port.Control(id))
        control->setEnabled(enabled);
}

void MailDisplayController::SetButtonShown(int id, bool shown) {
    if (QWidget* control = m_port.Control(id))
        control->setVisible(shown);
}

void MailDisplayController::RequestMailDisplay(int mode, const std::string& mailPath,
                                               const std::string& textPath, const std::string& attfPath,
                                               int listId, const std::string& pageFolder) {
    // Any mail but the unwrapped work file drops that file; asking again for the work file itself
    // keeps it and its state line.
    if (mailPath != m_smimeShown.workFile)
        DropSmimeShown();
    // The worker is made on the first request, after the work folder it writes into is created (an
    // existing folder is left alone). Its pass runs RunDisplayPass on the worker's thread.
    if (!m_displayWorker) {
        std::error_code ec;
        std::filesystem::create_directories(common::GetWorkTempFolder(m_run.dataFolder), ec);
        m_displayWorker = std::make_unique<reading::MailDisplayWorker>(
            [this](reading::MailDisplayPass& pass) { RunDisplayPass(pass); });
    }
    reading::MailDisplayRequest request;
    request.mode = mode;
    request.mailPath = mailPath;
    request.textPath = textPath;
    request.attfPath = attfPath;
    request.listId = listId;
    request.pageFolder = pageFolder;
    // The page context is built here on the window's thread, so the worker reads only this copy of
    // the run's settings.
    request.page = reading::MakePageContext(m_run, listId);
    // Only the unwrapped work file gets the S/MIME state line on its page.
    if (!m_smimeShown.workFile.empty() && mailPath == m_smimeShown.workFile)
        request.page.smimeState = m_smimeShown.stateLine;
    m_displayWorker->Request(std::move(request));
}

// On the worker thread: touches only the request, the files it names and the run's fixed data
// folder and key; the result goes back by a queued call.
void MailDisplayController::RunDisplayPass(reading::MailDisplayPass& pass) {
    const reading::MailDisplayRequest& job = pass.request();
    parser::MailParseRequest request;
    request.mode = job.mode;
    request.mailPath = job.mailPath;
    request.attfPath = job.attfPath;
    std::string text;
    request.textOut = &text; // kept here: no other parse shares the text file with this one
    request.displayState = &pass.state();
    request.page = job.page;
    request.isScrambled = store::IsMailFileScrambled;
    request.secrets = &m_run.secrets;
    // Reports are posted as queued calls, since the bar and status line live on the window's
    // thread.
    request.onProgress = [this](int percent) {
        QMetaObject::invokeMethod(
            &m_receiver, [this, percent] { ShowPreparingProgress(percent); }, Qt::QueuedConnection);
    };
    DisplayResult result;
    common::CParsedMail parsed;
    parser::LoadMailFile(request, result.header, parsed);
    // No part at all: the mail could not be read, and the view keeps what it shows.
    if (parsed.parts.empty() || pass.Superseded())
        return;
    result.header.filePath = job.mailPath;
    // The HTML page is used only when the request asks for it and the mail has HTML; the parse
    // output is then written to textPath and shown from there, and a failed write shows nothing.
    if ((job.mode & parser::LMF_HTMLPAGE) && (result.header.flags & common::kHeaderHasHtml)) {
        if (!common::WriteWorkFile(job.textPath, text))
            return;
        result.page = job.textPath;
    } else {
        // fetch_add gives each page a distinct number even while passes run at once: with the
        // counter at 5, this page gets 5 and the next gets 6. A request without a page folder
        // renders into the work temp folder.
        int counter = m_run.workPageCounter.fetch_add(1);
        const std::filesystem::path folder = job.pageFolder.empty()
                                                 ? common::GetWorkTempFolder(m_run.dataFolder)
                                                 : std::filesystem::path(job.pageFolder);
        result.page = parser::RenderTextMailAsHtml(text, result.header, job.page, folder, counter).string();
    }
    result.mode = job.mode;
    result.listId = job.listId;
    result.mailPath = job.mailPath;
    // Publish hands over the generation that stamps this result; the lambda copies the result, so
    // nothing on the worker's stack is touched after the call.
    pass.Publish([&](uint64_t generation) {
        result.generation = generation;
        QMetaObject::invokeMethod(
            &m_receiver, [this, result] { OnMailDisplayReady(result); }, Qt::QueuedConnection);
    });
}

void MailDisplayController::OnMailDisplayReady(const DisplayResult& result) {
    // A page of a request left behind never shows.
    if (!m_displayWorker || !m_displayWorker->IsCurrent(result.generation))
        return;
    // A result shows only while its list is current, or while the trash list is current, and only
    // if that list has rows.
    const int current = m_port.GetCurrentListId();
    if (result.listId != current && current != store::kTrashListId)
        return;
    const store::ListPane* pane = m_port.FindList(current);
    if (!pane || pane->rows.Count() == 0)
        return;
    ShowContentPage(result.page, true);
    ++m_displayedCount;
    // An unwrapped mail stands for the stored one in the history and the read state.
    const bool unwrapped = !m_smimeShown.workFile.empty() && result.mailPath == m_smimeShown.workFile;
    const std::string& mailPath = unwrapped ? m_smimeShown.mailPath : result.mailPath;
    if (store::IsReceivedMailView(m_run.view.viewKind))
        m_port.AddViewHistory(result.listId, result.header.subject, mailPath);
    // The delay restarts for each shown mail, and a mail whose file name already says read never
    // arms it.
    m_readTimer.stop();
    if (!IsReadByName(mailPath))
        ArmReadTimer();
    const common::CMailHeader& header = result.header;
    // Flags are corrected even while the window is hidden; the info line and the HTML button wait
    // until it shows.
    CorrectSignedMailFlags(result);
    if (WindowHidden())
        return;
    // An unwrapped mail's S/MIME state line comes first, then the link-mismatch notice, then the
    // built info line.
    SetInfoLine(unwrapped && !m_smimeShown.stateLine.empty() ? m_smimeShown.stateLine
                : header.flags & common::kHeaderLinkMismatch ? std::string(parser::kLinkMismatchInfo)
                                                             : BuildMailInfoLine(header));
    SetButtonEnabled(kBtnHtml, m_port.IsContentBrowserLaidOut() && (header.flags & common::kHeaderHasHtml));
}

void MailDisplayController::CorrectSignedMailFlags(const DisplayResult& result) {
    const int listId = result.listId;
    store::ListPane* pane = m_port.FindList(listId);
    if (!pane)
        return;
    // The store decides which rows to fix; the callbacks give it row paths and rename a row's file
    // under the flag mask.
    store::CorrectShownSignedMailFlags(
        *pane, result.mode, result.header,
        [this, listId](int row) { return m_port.GetRowFilePath(listId, row); },
        [this, listId](common::CMailHeader& header, int row, uint32_t mask) {
            m_port.RenameMailFileFlags(header, row, listId, mask);
        });
    // The shown mail may have a new name now.
    if (!m_smimeShown.workFile.empty() && result.mailPath == m_smimeShown.workFile)
        m_smimeShown.mailPath = pane->shownMailFile;
}

void MailDisplayController::ShowPreparingProgress(int percent) {
    // A negative percent ends a preparing display that this controller began, hiding the bar; when
    // none was begun, it does nothing.
    if (percent < 0) {
        if (!m_preparing)
            return;
        m_preparing = false;
        m_port.ShowReceiveProgress(-1);
        // Whatever was written over the text meanwhile stays.
        if (m_port.statusLine() == parser::kConvertingStatus)
            m_port.SetStatusLine(m_statusLineBeforePreparing);
        return;
    }
    if (!m_preparing) {
        // A bar another job shows (a receive) stays that job's.
        const QWidget* bar = m_port.Control(kProgressBar);
        if (!bar || !bar->isHidden())
            return;
        // The first report takes the bar and saves the status line, which the end puts back.
        m_preparing = true;
        m_statusLineBeforePreparing = m_port.statusLine();
        m_port.SetStatusLine(std::string(parser::kConvertingStatus));
    }
    m_port.ShowReceiveProgress(percent);
}

void MailDisplayController::ShowContentPage(const std::filesystem::path& page, bool fromWorker) {
    // A page set directly, not by the worker, makes any pass in flight stale so its late result
    // cannot cover this page, and it drops the unwrapped work file.
    if (!fromWorker && m_displayWorker)
        m_displayWorker->Invalidate();
    if (!fromWorker)
        DropSmimeShown();
    m_contentPage = page.string();
    // m_pageLoading stays set until OnContentViewDownloadComplete sees this page's file load;
    // OnFullScreen defers while it is set.
    m_pageLoading = true;
    frame::ReadingServices* reading = Reading();
    if (!reading)
        return;
    // The view is attached once, the first time the content browser control exists; until then,
    // each call tries again.
    if (!m_contentViewAttached) {
        if (QWidget* place = m_port.Control(kContentBrowser)) {
            // A load reported after the controller ended is dropped.
            reading->AttachContentView(
                m_port, place, [this, alive = QPointer<QObject>(&m_receiver)](const std::string& location) {
                    if (alive)
                        OnContentViewDownloadComplete(location);
                });
            m_contentViewAttached = true;
        }
    }
    reading->ShowContentPage(m_port, m_contentPage);
}

void MailDisplayController::ShowBlankPage(const char* namePattern, bool noItems) {
    // A pattern with '%' gets a fresh work page from NextWorkPage; any other name is a fixed work
    // temp path that is written over each time.
    const std::filesystem::path page = std::string_view(namePattern).find('%') != std::string_view::npos
                                           ? reading::NextWorkPage(m_run, namePattern)
                                           : common::GetWorkTempPath(m_run.dataFolder, namePattern);
    std::error_code ec;
    std::filesystem::create_directories(page.parent_path(), ec);
    const parser::PageContext context = reading::MakePageContext(m_run, m_port.GetCurrentListId());
    if (noItems)
        parser::WriteNoItemsPage(page, context);
    else
        parser::WriteNoItemSelectedPage(page, context);
    // The page counts as not from the worker, so a pending display is dropped.
    ShowContentPage(page);
}

void MailDisplayController::OnContentViewDownloadComplete(const std::string& location) {
    if (location.empty())
        return;
    // A link the user followed loads another file: that changes nothing here.
    if (common::GetFileNameOfPath(location) != common::GetFileNameOfPath(m_contentPage))
        return;
    m_pageLoading = false;
    // The flag is cleared before OnFullScreen, which sets it again if the display is still busy.
    if (m_run.view.fullScreenPending) {
        m_run.view.fullScreenPending = false;
        OnFullScreen();
    }
}

void MailDisplayController::SetInfoLine(const std::string& text) {
    // The text is kept for the full-screen window even when the split bar is not a separator that
    // can show it.
    m_infoLine = text;
    if (auto* note = qobject_cast<frame::CSeparator*>(m_port.Control(kContentSplitBar)))
        note->SetText(QString::fromStdString(text));
}

std::string MailDisplayController::BuildMailInfoLine(const common::CMailHeader& header) {
    store::MailInfoLineInput input;
    input.viewKind = m_run.view.viewKind;
    input.optionsWord = m_run.settings.optionsWord;
    // Junk reasons are looked up through the transport's text function.
    input.junkReasonText = transport::GetJunkReasonText;
    return store::BuildMailInfoLine(header, input);
}

void MailDisplayController::MarkOwnAddressRecipients(common::CMailHeader& header, int listId) {
    const store::ListPane* folder = nullptr;
    // A folder list must be found, or no recipient is marked; any other list passes no folder.
    if (store::IsFolderListId(listId)) {
        folder = m_run.lists.FindFolderList(listId);
        if (!folder)
            return;
    }
    store::MarkOwnAddressRecipients(header, m_run.settings.accounts, folder);
}

bool MailDisplayController::IsMailDisplayBusy() const {
    return m_displayWorker && m_displayWorker->IsBusy();
}

void MailDisplayController::StopMailDisplay() {
    // The worker stays for a later display (a close may still be refused); only what it does
    // now is left behind.
    if (m_displayWorker)
        m_displayWorker->Invalidate();
}

void MailDisplayController::WaitMailDisplayIdle() {
    // Without a worker, there is nothing to wait for.
    if (m_displayWorker)
        m_displayWorker->WaitIdle();
}

} // namespace reading
