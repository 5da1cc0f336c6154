/*
 * Saves mails of the current received-mail list into ordinary files through three commands
 * registered under the owner "save": the shown page as HTML, one mail as text, and the selected
 * mails as ".eml" files. The two single-mail saves go through ChooseTarget, which checks the list
 * and the selection, proposes a name from the row's subject and asks before replacing a file. Each
 * failure ends in one warning message from ReportFailure.
 */
#include "mainwnd/widgets/MailSaveController.h"

#include <QUrl>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "common/AtomicFile.h"
#include "common/MailItem.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/MainWindowPort.h"
#include "frame/widgets/Services.h"
#include "mainwnd/MailSaveCaptions.h"
#include "parser/MailParser.h"
#include "reading/AttachmentSaving.h"
#include "reading/MailTextSave.h"
#include "reading/SavedPage.h"
#include "store/ListColumns.h"
#include "store/ListIds.h"
#include "store/MailExportRun.h"

namespace mainwnd {

namespace fs = std::filesystem;

namespace {

// Builds a save-dialog filter with two entries separated by ";;"; for "htm" it gives "Save file
// (*.htm);;all files (*)".
std::string SaveFilter(const char* extension) {
    return std::string("Save file (*.") + extension + ");;all files (*)";
}

} // namespace

MailSaveController::MailSaveController(frame::RunContext& run, frame::MainWindowPort& window)
    : m_run(run), m_window(window) {}

// Hands the controller out as its CommandOwner base so the caller can own it without knowing the
// concrete type.
std::unique_ptr<frame::CommandOwner> MailSaveController::Make(frame::RunContext& run,
                                                              frame::MainWindowPort& window) {
    return std::make_unique<MailSaveController>(run, window);
}

void MailSaveController::RegisterCommands(frame::CommandTable& table) {
    // Each row binds a member-function pointer; the handler ignores the int the table passes it.
    auto add = [&table, this](int id, const char* caption, void (MailSaveController::*handler)()) {
        frame::CommandRow row;
        row.id = id;
        row.owner = "save";
        row.caption = caption;
        row.handler = [this, handler](int) { (this->*handler)(); };
        table.Add(std::move(row));
    };
    add(kCmdSaveAsHtml, kSaveAsHtmlCaption, &MailSaveController::OnSaveAsHtml);
    add(kCmdSaveAsText, kSaveAsTextCaption, &MailSaveController::OnSaveAsText);
    add(kCmdSaveEmlToDesktop, kSaveEmlToDesktopCaption, &MailSaveController::OnSaveEmlToDesktop);
}

// Empty when the list is not found or when MailColumnOf gives a negative column because the list
// shows no subject column.
std::string MailSaveController::RowSubject(int listId, int row) {
    const store::ListPane* pane = m_window.FindList(listId);
    if (!pane)
        return {};
    const int column = store::MailColumnOf(pane->columns, store::MailDatum::kSubject);
    return column >= 0 ? std::string(pane->rows.Cell(row, column)) : std::string();
}

void MailSaveController::ReportFailure(const std::string& text) {
    m_run.prompts->ShowMessage(text, frame::MessageIcon::Warning);
}

// An empty target is the only stop signal the callers test. With tellWrongView false, a list
// without received mail stops silently. When the existence check itself fails, the error code
// makes it count as absent, so no replace question is asked.
MailSaveController::Choice MailSaveController::ChooseTarget(const char* extension, bool tellWrongView) {
    const int listId = m_window.GetCurrentListId();
    if (!store::IsReceivedMailListId(listId)) {
        if (tellWrongView)
            m_run.prompts->ShowMessage(kSaveOneItemText, frame::MessageIcon::Information);
        return {};
    }
    const std::vector<int> rows = m_window.SelectedRows(listId);
    if (rows.size() != 1) {
        m_run.prompts->ShowMessage(kSaveOneItemText, frame::MessageIcon::Information);
        return {};
    }
    Choice choice;
    choice.mailPath = m_window.GetRowFilePath(listId, rows.front());
    const std::string proposed =
        common::MakeMailFileName(RowSubject(listId, rows.front()), {}, extension, "");
    choice.target = m_run.prompts->ChooseSaveFile("名前を付けて保存", SaveFilter(extension), proposed);
    std::error_code ec;
    if (choice.target.empty() || (fs::exists(choice.target, ec) &&
                                  !m_run.prompts->AskOkCancel(kSaveReplaceQuestion, kSaveReplaceCaption)))
        return {};
    return choice;
}

void MailSaveController::OnSaveAsHtml() {
    const Choice choice = ChooseTarget("htm", true);
    if (choice.target.empty())
        return;
    // Without a reading service, or when the content view's address is no local file URL,
    // toLocalFile gives an empty path and the same failure message follows.
    frame::ReadingServices* reading = m_window.services().reading;
    const std::string page =
        reading
            ? QUrl(QString::fromStdString(reading->ContentViewAddress(m_window))).toLocalFile().toStdString()
            : std::string();
    const std::optional<std::string> html = page.empty() ? std::nullopt : common::ReadFileBytes(page);
    if (!html) {
        ReportFailure("表示中のページを読み込めませんでした");
        return;
    }
    // The page's pictures are work files that the next display deletes: the saved page carries them.
    if (!common::WriteWorkFile(choice.target, reading::EmbedPageImages(*html, m_run.dataFolder)))
        ReportFailure("ファイルを作成できませんでした\n" + choice.target + "\n" + std::strerror(errno));
}

// SaveMailAsText returns an error text, empty on success; the parse context lends it the folders,
// the word options and the secrets by pointer.
void MailSaveController::OnSaveAsText() {
    const Choice choice = ChooseTarget("txt", false);
    if (choice.target.empty())
        return;
    const reading::MailParseContext context{m_run.lists.folders(), m_run.settings.optionsWord,
                                            &m_run.secrets};
    const std::string error = reading::SaveMailAsText(choice.mailPath, choice.target,
                                                      parser::GetAttfFolderPath(m_run.dataFolder), context);
    if (!error.empty())
        ReportFailure(error);
}

// Unlike the single-mail saves, this one takes any number of selected rows and stops without a
// message when the list holds no received mail or nothing is selected.
void MailSaveController::OnSaveEmlToDesktop() {
    const int listId = m_window.GetCurrentListId();
    if (!store::IsReceivedMailListId(listId))
        return;
    const std::vector<int> rows = m_window.SelectedRows(listId);
    if (rows.empty())
        return;
    std::error_code ec;
    std::string folder = reading::DefaultAttachmentSaveFolder();
    // Without a desktop the user says where the mails go, never the working folder.
    if (folder.empty() || !fs::is_directory(folder, ec))
        folder = m_run.prompts->ChooseFolder("エクスポートするフォルダを指定する");
    if (folder.empty())
        return;
    // Paths and subjects are parallel: index i of each belongs to the same selected row.
    std::vector<std::string> paths, subjects;
    for (int row : rows) {
        paths.push_back(m_window.GetRowFilePath(listId, row));
        subjects.push_back(RowSubject(listId, row));
    }
    // The export calls the lambda to ask before replacing an existing file; failures come back
    // collected in the run and are reported together as one message.
    const store::MailExportRun run =
        store::ExportMailsToFolder(paths, subjects, folder, m_run.secrets,
                                   [this] { return m_run.prompts->AskOkCancel(kExportReplaceQuestion); });
    if (!run.failures.empty())
        ReportFailure(store::MailExportReport(run));
}

} // namespace mainwnd
