/*
 * Runs the window's two print commands. Mail, sent and pending items, and HTML drafts made by this
 * program become an HTML page file that is printed after a print dialog. Other drafts are read as
 * text and laid out page by page on a background job. OnPrint chooses the path. WritePrintHtml and
 * WriteReceivedMailPage write page files into the data folder's work area, and both print paths
 * get their printer from AskPrinter. A second text print is refused while m_textPrint runs, and
 * the destructor stops that job.
 */
#include "reading/widgets/PrintController.h"

#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QUrl>

#include <ctime>

#include "common/AtomicFile.h"
#include "common/DataFolder.h"
#include "common/MailItem.h"
#include "common/PathUtil.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/DialogRunner.h"
#include "frame/widgets/MailDisplayPort.h"
#include "frame/widgets/MainWindow.h"
#include "frame/widgets/Services.h"
#include "frame/widgets/WindowAreas.h"
#include "parser/LoadMailMode.h"
#include "parser/MailPage.h"
#include "parser/MailParser.h"
#include "platform/JapaneseMonospaceFont.h"
#include "platform/QtPrintSurface.h"
#include "reading/ReadingIds.h"
#include "reading/TextPrintRun.h"
#include "reading/WorkPages.h"
#include "reading/widgets/HtmlPrinter.h"
#include "store/ListIds.h"
#include "store/MailState.h"
#include "store/SendItemInlineImages.h"
#include "store/SendItemRecordFile.h"

namespace reading {

using frame::MessageIcon;

namespace {

// The text mode of the display: links listed, line breaks as HTML breaks.
constexpr int kTextPrintMode = parser::LMF_LINKLIST | parser::LMF_HTMLBREAKS;

// Gives the current local time for the text print's header. localtime_r fills a struct the caller
// owns, so no static buffer is shared.
std::tm LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

} // namespace

// The run and the window are held by reference and must outlive the controller. For the display,
// only the address of its slot is kept, and the slot is read later.
PrintController::PrintController(frame::RunContext& run, frame::MainWindowPort& port,
                                 frame::MailDisplayPort* const* display)
    : m_run(run), m_port(port), m_display(display) {}

// Stops the text job explicitly before any member goes, because its completion callback captures
// this.
PrintController::~PrintController() {
    m_textPrint.Stop();
}

// Passes the address of the areas' display field, so a display assigned there after wiring is
// still found.
std::unique_ptr<frame::CommandOwner> PrintController::Make(frame::ControllerWiring& wiring) {
    return std::make_unique<PrintController>(wiring.run, wiring.port, &wiring.areas.display);
}

// The mail display, looked up when needed: it may be made after this controller.
const frame::MailDisplayPort* PrintController::Display() const {
    // Null when no slot was given or the slot is still empty; callers handle both.
    return m_display ? *m_display : nullptr;
}

// Both commands are registered under the same name. The button prints the selected item, and the
// drafts entry prints the text pane.
void PrintController::RegisterCommands(frame::CommandTable& table) {
    table.Add(reading::kBtnPrint, "print", [this] { OnPrint(); });
    table.Add(reading::kDraftPrint, "print", [this] { OnPrintDraftText(); });
}

// The order of the || matters: WritePrintHtml runs only when none of the view tests matched, so
// draftPage is empty for received, sent and pending items. For example, in the drafts view with an
// HTML draft selected, the three view tests fail, WritePrintHtml writes the page and returns true,
// and PrintMailAsHtml gets that path. Anything else goes to the text path.
void PrintController::OnPrint() {
    const int listId = m_port.GetCurrentListId();
    const int viewKind = m_run.view.viewKind;
    std::string draftPage;
    if (store::IsReceivedMailView(viewKind) || viewKind == store::kViewSent ||
        viewKind == store::kViewPending || WritePrintHtml(listId, draftPage)) {
        PrintMailAsHtml(listId, draftPage);
        return;
    }
    // The address list is never printed, and no message is shown.
    if (listId == store::kAddressListId)
        return;
    if (m_port.SelectedRows(listId).empty()) {
        m_run.prompts->ShowMessage("印刷する対象を選択して下さい", MessageIcon::Information);
        return;
    }
    PrintText();
}

// An HTML draft made by this program prints as its page.
bool PrintController::WritePrintHtml(int listId, std::string& page) {
    // Only the drafts list is examined, and only its first selected row.
    if (listId != store::kDraftsListId)
        return false;
    const std::vector<int> rows = m_port.SelectedRows(listId);
    if (rows.empty())
        return false;
    common::SendItemRecord record;
    store::SendItemFileEnv env;
    env.mailRoot = m_run.lists.paths().mailRoot;
    env.dataFolder = m_run.dataFolder;
    store::ReadSendItemRecord(m_port.GetRowFilePath(listId, rows.front()), record, env);
    // A body without the author meta tag is a plain draft and takes the text path.
    if (!store::HasAuthorMetaTag(record.body))
        return false;
    // The page is written under a fixed name in the work area, so each HTML draft print overwrites
    // the previous page.
    const std::filesystem::path path = common::GetWorkTempPath(m_run.dataFolder, "Tempp.htm");
    // A failed write leaves page untouched and returns false, so OnPrint falls back to text
    // printing.
    if (!common::WriteWorkFile(path, record.body))
        return false;
    page = path.string();
    return true;
}

void PrintController::PrintMailAsHtml(int listId, const std::string& draftPage) {
    const std::vector<int> rows = m_port.SelectedRows(listId);
    if (rows.empty())
        return;
    // Only the first selected row is printed.
    const std::string path = m_port.GetRowFilePath(listId, rows.front());
    // The row's file must exist even for a draft whose page was already written.
    if (!common::FileExists(path)) {
        m_run.prompts->ShowMessage("印刷するメールが存在しません", MessageIcon::Warning);
        return;
    }
    // For received mail, a fresh page is always written and any draft page is ignored. For sent
    // and pending items, the page is the address the content view shows.
    std::string page = draftPage;
    if (store::IsReceivedMailView(m_run.view.viewKind)) {
        page = WriteReceivedMailPage(path);
    } else if (page.empty()) {
        // A sent or pending item prints as the content view shows it.
        frame::ReadingServices* reading = m_port.services().reading;
        const QString address =
            reading ? QString::fromStdString(reading->ContentViewAddress(m_port)) : QString();
        // A local file URL is turned into a path. Any other address is kept as text, and it prints
        // only if it names an existing file.
        const QUrl url(address);
        page = (url.isLocalFile() ? url.toLocalFile() : address).toStdString();
    }
    // An empty page (a failed write or no reading service) or a missing file ends without a
    // message.
    if (!page.empty() && common::FileExists(page))
        PrintHtmlFile(page);
}

// The mail's page with the print title: its HTML part when the content view shows that, else its
// text as the display makes it.
std::string PrintController::WriteReceivedMailPage(const std::string& mailPath) {
    // The HTML part is used only when a display exists and currently shows HTML. Otherwise the
    // mail loads in text mode with the link list.
    const frame::MailDisplayPort* display = Display();
    const bool html = display && display->IsHtmlShown();
    const int listId = m_port.GetCurrentListId();
    parser::MailParseRequest request;
    request.mode = html ? parser::LMF_HTMLPAGE : kTextPrintMode;
    request.mailPath = mailPath;
    request.attfPath = parser::GetAttfFolderPath(m_run.dataFolder).string();
    std::string text;
    request.textOut = &text;
    request.page = reading::MakePageContext(m_run, listId);
    request.isScrambled = store::IsMailFileScrambled;
    request.secrets = &m_run.secrets;
    common::CMailHeader header;
    // The printing flag is set before the load and ORed in again after it, so it is present
    // whatever the load left in the header.
    header.flags = parser::kHeaderPrinting;
    common::CParsedMail parsed;
    parser::LoadMailFile(request, header, parsed);
    header.flags |= parser::kHeaderPrinting;
    header.filePath = mailPath;
    const std::filesystem::path workFolder = common::GetWorkTempFolder(m_run.dataFolder);
    std::error_code ec;
    // Errors creating the folder are ignored. A write that then fails shows up as an empty result,
    // which the caller skips.
    std::filesystem::create_directories(workFolder, ec);
    // HTML mode alone is not enough: the parsed header must also report an HTML part. Otherwise
    // the text is rendered as a page below.
    if (html && (header.flags & common::kHeaderHasHtml)) {
        const std::filesystem::path page = workFolder / "Tempp.htm";
        return common::WriteWorkFile(page, text) ? page.string() : std::string();
    }
    // fetch_add gives each rendered text page a counter value not handed out before in this run.
    int counter = m_run.workPageCounter.fetch_add(1);
    return parser::RenderTextMailAsHtml(text, header, request.page, workFolder, counter).string();
}

// A busy message is shown, and no dialog opens, while an earlier HTML print is still running.
void PrintController::PrintHtmlFile(const std::string& page) {
    if (IsHtmlPrintBusy()) {
        m_run.prompts->ShowMessage("現在の印刷が終了するまでお待ちください", MessageIcon::Information,
                                   "プリンタがビジーです");
        return;
    }
    // A cancelled dialog gives null, and nothing is printed. htmlPrintDone is passed on to report
    // the end of the print.
    std::unique_ptr<QPrinter> printer = AskPrinter();
    if (printer)
        StartHtmlPrint(page, std::move(printer), htmlPrintDone);
}

// preparePrinter runs before the dialog, so the dialog opens with its settings. Selection, page
// range and current-page choices are switched off, and collation is offered. The result is null
// unless the dialog was accepted.
std::unique_ptr<QPrinter> PrintController::AskPrinter() {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName("Velmarquist");
    if (preparePrinter)
        preparePrinter(*printer);
    QPrintDialog dialog(printer.get(), m_port.DialogParent());
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    dialog.setAccessibleName(QStringLiteral("印刷"));
    if (frame::RunDialog(*m_run.prompts, dialog) != QDialog::Accepted)
        return nullptr;
    return printer;
}

// The selected draft's text file, read whole.
void PrintController::PrintText() {
    // Only the pending, drafts and sent views read a file. In other views the text stays empty,
    // and the no-body message is shown.
    const int listId = m_port.GetCurrentListId();
    const int viewKind = m_run.view.viewKind;
    std::string text;
    std::string fileName;
    const std::vector<int> rows = m_port.SelectedRows(listId);
    if ((viewKind == store::kViewPending || viewKind == store::kViewDrafts || viewKind == store::kViewSent) &&
        !rows.empty()) {
        const std::string path = m_port.GetRowFilePath(listId, rows.front());
        // A missing or empty record file is skipped.
        if (common::GetFileSizeOf(path) > 0) {
            fileName = path;
            common::SendItemRecord record;
            store::SendItemFileEnv env;
            env.mailRoot = m_run.lists.paths().mailRoot;
            env.dataFolder = m_run.dataFolder;
            store::ReadSendItemRecord(path, record, env);
            // The record names a separate text file, whose bytes DecodeSendItemText turns into the
            // printable text. An empty name or a failed read leaves the text empty.
            if (std::optional<std::string> bytes =
                    record.textFile.empty() ? std::nullopt : common::ReadWholeFile(record.textFile))
                text = store::DecodeSendItemText(*bytes);
        }
    }
    if (text.empty()) {
        m_run.prompts->ShowMessage("印刷する本文が存在しません", MessageIcon::Warning);
        return;
    }
    PrintTextOnPrinter(text, fileName);
}

// Prints the drafts text pane as shown on screen, with no file name in the header.
void PrintController::OnPrintDraftText() {
    if (m_run.view.viewKind != store::kViewDrafts)
        return;
    // qobject_cast gives null when the control is not a plain text edit, and that case is treated
    // as empty text.
    auto* pane = qobject_cast<QPlainTextEdit*>(m_port.Control(reading::kTextView));
    const std::string text = pane ? pane->toPlainText().toStdString() : std::string();
    if (text.empty()) {
        m_run.prompts->ShowMessage("印刷する内容が存在しません", MessageIcon::Warning);
        return;
    }
    PrintTextOnPrinter(text, std::string());
}

void PrintController::PrintTextOnPrinter(const std::string& text, const std::string& fileName) {
    // One text print at a time: the pages of the last are still being drawn.
    if (m_textPrint.IsRunning()) {
        m_run.prompts->ShowMessage("現在の印刷が終了するまでお待ちください", MessageIcon::Information,
                                   "プリンタがビジーです");
        return;
    }
    std::unique_ptr<QPrinter> printer = AskPrinter();
    if (!printer)
        return;
    reading::TextPrintJob job;
    job.text = text;
    // The draft title is used only in the drafts view. The header gets the current local time and
    // the file name, which is empty for the text pane.
    job.header.draftTitle = m_run.view.viewKind == store::kViewDrafts;
    job.header.now = LocalNow();
    job.header.fileName = fileName;
    // Both fonts come from the platform's Japanese monospace family, and the body font also
    // follows the window font setting.
    const std::string family = platform::JapaneseMonospaceFamily();
    job.headerFont = reading::PrintHeaderFont(family);
    job.bodyFont = reading::PrintBodyFont(family, m_run.settings.windowFont);
    // The pages are drawn on the job; a painter on a printer works off the window's thread.
    std::shared_ptr<QPrinter> device(std::move(printer));
    m_textPrint.Start(
        m_receiver,
        [device, job = std::move(job)](platform::BackgroundJob::Context&) {
            platform::QtPrintSurface surface(*device);
            // Returns false when painting cannot begin, and the completion callback reports that
            // as a start error.
            if (!surface.Begin())
                return false;
            reading::PrintTextPages(surface, job);
            surface.End();
            return true;
        },
        [this](bool printed) {
            m_run.prompts->ShowMessage(printed ? "印刷が終了しました" : "印刷の開始でエラーを検出しました",
                                       printed ? MessageIcon::Information : MessageIcon::Warning);
        });
}

} // namespace reading
