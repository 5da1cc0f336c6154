// CMain's display of a mail: the request to the display worker, the worker's pass (parse and
// page, on the worker thread), the display step back on this thread, the content view's page and
// the note above it.

#include <QMetaObject>

#include <cstdio>

#include "common/AtomicFile.h"
#include "common/DataFolder.h"
#include "common/MailItem.h"
#include "common/OptionBits.h"
#include "common/PathUtil.h"
#include "mainwnd/CMain.h"
#include "mainwnd/CSeparator.h"
#include "mainwnd/MainControls.h"
#include "mainwnd/logic/ControlIds.h"
#include "parser/LoadMailMode.h"
#include "parser/MailParser.h"
#include "store/ListIds.h"
#include "store/MailInfoLine.h"
#include "store/OwnAddressMarks.h"

namespace mainwnd {

struct CMain::DisplayResult {
    uint64_t generation = 0;
    int mode = 0;
    int listId = 0;
    std::string mailPath;
    std::string page;
    common::CMailHeader header;
};

namespace {

// Reads the read state from the flags coded into the file name. A name that carries no flags
// counts as unread, so OnMailDisplayReady arms the read timer for it.
bool IsReadByName(const std::string& path) {
    const std::string name = common::GetFileNameOfPath(path);
    int replyState = 0, mark = 0;
    return common::HasMailFileNameFlags(name) &&
           (common::DecodeMailFileNameFlags(name, 0, replyState, mark, false) & common::kMailFlagRead);
}

} // namespace

// Built on the calling thread when a request is made, so the worker pass never reads the settings.
// The font face is copied only when one is set; otherwise the context keeps its own default.
parser::PageContext CMain::MakePageContext(int listId) const {
    parser::PageContext context;
    context.listId = listId;
    context.optionsWord = m_run.settings.optionsWord;
    if (!m_run.settings.mailFont.face.empty())
        context.fontFace = m_run.settings.mailFont.face;
    return context;
}

// The pattern must take one unsigned conversion. The counter is masked to its low four bits, so
// names repeat every 16 pages: counter 17 gives 17 & 0xF = 1, the same name as counter 1, and the
// newer page overwrites that file.
std::filesystem::path CMain::NextWorkPage(const char* pattern) {
    // m_pageCounter is also advanced by the worker's fetch_add. Both calls are atomic, so each one
    // gets its own number.
    const int counter = ++m_pageCounter;
    char name[32];
    std::snprintf(name, sizeof name, pattern, static_cast<unsigned>(counter) & 0xF);
    return common::GetWorkTempPath(m_run.dataFolder, name);
}

void CMain::RequestMailDisplay(int mode, const std::string& mailPath, const std::string& textPath,
                               const std::string& attfPath, int listId) {
    // The worker is created on the first request only. The work folder is created first so the
    // pass can write pages into it; a failure to create it is ignored here.
    if (!m_displayWorker) {
        std::error_code ec;
        std::filesystem::create_directories(common::GetWorkTempFolder(m_run.dataFolder), ec);
        m_displayWorker =
            std::make_unique<MailDisplayWorker>([this](MailDisplayPass& pass) { RunDisplayPass(pass); });
    }
    MailDisplayRequest request;
    request.mode = mode;
    request.mailPath = mailPath;
    request.textPath = textPath;
    request.attfPath = attfPath;
    request.listId = listId;
    // The page context is filled here on the calling thread, so later setting changes do not reach
    // a pass already queued.
    request.page = MakePageContext(listId);
    m_displayWorker->Request(std::move(request));
}

// On the worker thread: touches only the request, the files it names and the window's fixed
// data folder and key; the result goes back by a queued call.
void CMain::RunDisplayPass(MailDisplayPass& pass) {
    const MailDisplayRequest& job = pass.request();
    parser::MailParseRequest request;
    request.mode = job.mode;
    request.mailPath = job.mailPath;
    request.attfPath = job.attfPath;
    std::string text;
    request.textOut = &text; // kept here: no other parse shares the text file with this one
    request.displayState = &pass.state();
    request.page = job.page;
    request.isScrambled = IsMailFileScrambled;
    request.secrets = &m_run.secrets;
    DisplayResult result;
    common::CParsedMail parsed;
    // Fills the header, the parsed parts and the mail's text in one call; the text lands in the
    // local string through textOut.
    parser::LoadMailFile(request, result.header, parsed);
    // No part at all: the mail could not be read, and the view keeps what it shows.
    if (parsed.parts.empty() || pass.Superseded())
        return;
    // The header records which file it came from.
    result.header.filePath = job.mailPath;
    // An HTML page is used only when the request asks for one and the mail has HTML. The parsed
    // text is then written to the request's textPath and shown as it is, and a failed write drops
    // the pass. Every other mail is rendered from text into an HTML page in the work folder.
    if ((job.mode & parser::LMF_HTMLPAGE) && (result.header.flags & common::kHeaderHasHtml)) {
        if (!common::WriteWorkFile(job.textPath, text))
            return;
        result.page = job.textPath;
    } else {
        // fetch_add returns the value before the increment. If the counter is 5, this pass gets 5
        // and a later NextWorkPage on the window's thread gets 7.
        int counter = m_pageCounter.fetch_add(1);
        result.page = parser::RenderTextMailAsHtml(text, result.header, -1, job.page,
                                                   common::GetWorkTempFolder(m_run.dataFolder), counter)
                          .string();
    }
    result.mode = job.mode;
    result.listId = job.listId;
    result.mailPath = job.mailPath;
    // Publish hands over the pass's generation. The result is copied into the queued lambda,
    // because the local goes away when this pass returns. OnMailDisplayReady then runs on the
    // window's thread.
    pass.Publish([&](uint64_t generation) {
        result.generation = generation;
        QMetaObject::invokeMethod(
            this, [this, result] { OnMailDisplayReady(result); }, Qt::QueuedConnection);
    });
}

void CMain::OnMailDisplayReady(const DisplayResult& result) {
    // A page of a request left behind never shows.
    if (!m_displayWorker || !m_displayWorker->IsCurrent(result.generation))
        return;
    // A result shows only while its list is still the current one. The trash view is the
    // exception: it accepts a result stamped with another list id.
    const int current = GetCurrentListId();
    if (result.listId != current && current != store::kTrashListId)
        return;
    const store::ListPane* pane = FindList(current);
    // A current list that is missing or has no rows shows nothing.
    if (!pane || pane->rows.Count() == 0)
        return;
    // fromWorker is true here, so this display does not invalidate the worker that produced it.
    ShowContentPage(result.page, true);
    ++m_displayedCount;
    if (store::IsReceivedMailView(m_run.view.viewKind))
        AddViewHistory(result.listId, result.header.subject, result.mailPath);
    // The read timer is always stopped first, then armed again only for a mail whose name is not
    // marked read, so a read mail never starts it.
    m_readTimer.stop();
    if (!IsReadByName(result.mailPath))
        ArmReadTimer();
    // While the window is minimized or in the tray, the info line and the HTML button are left as
    // they were.
    if (isMinimized() || m_run.flags.inTray)
        return;
    const common::CMailHeader& header = result.header;
    // A mail flagged with a link mismatch shows the fixed warning text in place of its usual
    // information line.
    SetInfoLine(header.flags & common::kHeaderLinkMismatch ? std::string(parser::kLinkMismatchInfo)
                                                           : BuildMailInfoLine(header));
    if (m_controls)
        m_controls->SetEnabled(kBtnHtml, m_contentBrowserVisible && (header.flags & common::kHeaderHasHtml));
}

void CMain::ShowContentPage(const std::filesystem::path& page, bool fromWorker) {
    // Any page not coming from a pass invalidates the worker, so a pass still under way cannot
    // replace this page later.
    if (!fromWorker && m_displayWorker)
        m_displayWorker->Invalidate();
    m_contentPage = page.string();
    // m_pageLoading stays true until OnContentViewDownloadComplete sees a file with this page's
    // name.
    m_pageLoading = true;
    ReadingServices* reading = m_options.services.reading;
    if (!reading)
        return;
    // The view is attached once, to the content browser control. If that control is absent,
    // attaching is tried again on the next page.
    if (!m_contentViewAttached) {
        if (QWidget* place = Control(kContentBrowser)) {
            reading->AttachContentView(*this, place);
            m_contentViewAttached = true;
        }
    }
    reading->ShowContentPage(*this, m_contentPage);
}

void CMain::ShowBlankPage(const char* namePattern, bool noItems) {
    // A pattern containing '%' gets a rotating name from NextWorkPage. Any other pattern is taken
    // as a fixed file name in the work folder.
    const std::filesystem::path page = std::string_view(namePattern).find('%') != std::string_view::npos
                                           ? NextWorkPage(namePattern)
                                           : common::GetWorkTempPath(m_run.dataFolder, namePattern);
    std::error_code ec;
    std::filesystem::create_directories(page.parent_path(), ec);
    const parser::PageContext context = MakePageContext(GetCurrentListId());
    if (noItems)
        parser::WriteNoItemsPage(page, context);
    else
        parser::WriteNoItemSelectedPage(page, context);
    ShowContentPage(page);
}

// A finished load ends the loading state and runs a full screen that was postponed while the page
// was loading.
void CMain::OnContentViewDownloadComplete(const std::string& location) {
    if (location.empty())
        return;
    // A link the user followed loads another file: that changes nothing here.
    if (common::GetFileNameOfPath(location) != common::GetFileNameOfPath(m_contentPage))
        return;
    m_pageLoading = false;
    if (m_run.view.fullScreenPending) {
        m_run.view.fullScreenPending = false;
        OnFullScreen();
    }
}

void CMain::SetInfoLine(const std::string& text) {
    // The text is kept even when no controls exist, so it stays available for later use.
    m_infoLine = text;
    if (m_controls)
        if (auto* note = m_controls->ControlAs<CSeparator>(kContentSplitBar))
            note->SetText(QString::fromStdString(text));
}

std::string CMain::BuildMailInfoLine(const common::CMailHeader& header) {
    store::MailInfoLineInput input;
    input.viewKind = m_run.view.viewKind;
    input.optionsWord = m_run.settings.optionsWord;
    input.junkReasonText = transport::GetJunkReasonText;
    return store::BuildMailInfoLine(header, input);
}

void CMain::MarkOwnAddressRecipients(common::CMailHeader& header, int listId) {
    // Only a folder list id looks up its folder pane, and a folder that cannot be found marks
    // nothing. Every other list passes a null folder.
    const store::ListPane* folder = nullptr;
    if (store::IsFolderListId(listId)) {
        folder = FindFolderList(listId);
        if (!folder)
            return;
    }
    store::MarkOwnAddressRecipients(header, m_run.settings.accounts, folder);
}

bool CMain::IsMailDisplayBusy() const {
    // False when no worker was ever created.
    return m_displayWorker && m_displayWorker->IsBusy();
}

void CMain::StopMailDisplay() {
    // The worker stays for a later display (a close may still be refused); only what it does
    // now is left behind.
    if (m_displayWorker)
        m_displayWorker->Invalidate();
}

void CMain::WaitMailDisplayIdle() {
    // Returns at once when no worker exists; otherwise blocks until the worker is idle.
    if (m_displayWorker)
        m_displayWorker->WaitIdle();
}

} // namespace mainwnd
