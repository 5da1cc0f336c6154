/*
 * Puts the help commands into the command table and carries them out. Local pages are checked to
 * exist and then handed as file URLs to the injected opener. Folder help writes a small frame page
 * into the work folder and opens that page instead. The font command reads the help style sheet,
 * lets the user pick a family in a font dialog and writes the sheet back atomically. Make binds
 * the help folder, the online address and the opener to the running program and the desktop. All
 * messages go through the run context's prompts.
 */
#include "mainwnd/widgets/HelpController.h"

#include <QDesktopServices>
#include <QFontDialog>

#include <cstdio>

#include "common/AtomicFile.h"
#include "common/DataFolder.h"
#include "common/PathUtil.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/DialogRunner.h"
#include "frame/widgets/MainWindowPort.h"
#include "mainwnd/HelpPages.h"
#include "mainwnd/MainCommandIds.h"
#include "mainwnd/MenuBarTable.h"
#include "platform/Codepage.h"
#include "store/ListIds.h"

namespace mainwnd {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFontFailedText = "ヘルプファイルのフォント変更ができませんでした";
// Used only as the size of the dialog's starting font; only the chosen family goes into the sheet.
constexpr int kHelpFontPoints = 12;

} // namespace

HelpController::HelpController(frame::RunContext& run, frame::MainWindowPort& window, fs::path helpFolder,
                               std::string onlineHelp, std::function<bool(const QUrl&)> openUrl)
    : m_run(run), m_window(window), m_helpFolder(std::move(helpFolder)), m_onlineHelp(std::move(onlineHelp)),
      m_openUrl(std::move(openUrl)) {}

std::unique_ptr<frame::CommandOwner> HelpController::Make(frame::RunContext& run,
                                                          frame::MainWindowPort& window) {
    return std::make_unique<HelpController>(run, window, common::GetHelpFolder(run.programFolder),
                                            OnlineHelpAddress(),
                                            [](const QUrl& url) { return QDesktopServices::openUrl(url); });
}

void HelpController::RegisterCommands(frame::CommandTable& table) {
    // The contents page lies in the parent of the help folder, while the key lists lie in the help
    // folder itself.
    table.Add(kCmdShowHelp, "help", [this] { OpenHelpFile(m_helpFolder.parent_path() / "help.htm"); });
    table.Add(kCmdShortcutList, "help", [this] { OpenHelpFile(m_helpFolder / "fnc_shortcut.htm"); });
    table.Add(kCmdWebShortcutList, "help", [this] { OpenHelpFile(m_helpFolder / "fnc_shortcutwm.htm"); });
    table.Add(kCmdHelpFont, "help", [this] { OnHelpFont(); });
    table.Add(kBtnHelp, "help", [this] { OnFolderHelp(); });
    table.Add(kCmdFolderHelpKey, "help", [this] { OnFolderHelp(); });
    frame::CommandRow online;
    online.id = kCmdOnlineHelp;
    online.owner = "help";
    // The handler ignores its int argument, and it checks for an empty address itself rather than
    // relying on the enabled rule below.
    online.handler = [this](int) {
        if (!m_onlineHelp.empty())
            m_openUrl(QUrl(QString::fromStdString(m_onlineHelp)));
    };
    // A build without the address has no online help to offer.
    online.enabled = [this](const frame::ButtonState&) { return !m_onlineHelp.empty(); };
    table.Add(std::move(online));
}

void HelpController::OpenHelpFile(const fs::path& file) {
    // A missing page, or a directory at that path, shows an information message naming the path,
    // and the opener is not called.
    if (!fs::is_regular_file(file)) {
        char text[1024];
        std::snprintf(text, sizeof text, "ヘルプファイル(%s)が見つかりませんでした", file.string().c_str());
        m_run.prompts->ShowMessage(text, frame::MessageIcon::Information);
        return;
    }
    m_openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
}

void HelpController::OnFolderHelp() {
    bool accountReceiveFolder = false;
    if (const store::ListPane* folder =
            m_run.lists.folders().FindInUseByListId(m_run.view.currentFolderListId))
        accountReceiveFolder = folder->ordinal < m_run.lists.folders().CountServerFolders();
    const std::string page = FolderHelpPage(m_run.view.viewKind, accountReceiveFolder);
    // The program folder may be read-only: the frame page goes to the work folder.
    const fs::path frame = common::GetWorkTempPath(m_run.dataFolder, kHelpFramePageName);
    std::error_code error;
    // Errors are collected in `error` and not reported. A folder that cannot be made shows up as
    // the write below failing, which ends the command without a message.
    fs::create_directories(frame.parent_path(), error);
    // HelpFramePage builds the page as UTF-8 text, and it is written out in CP932.
    if (!common::WriteWorkFile(frame, platform::Utf8ToCp932(HelpFramePage(m_helpFolder, page))))
        return;
    m_openUrl(QUrl::fromLocalFile(QString::fromStdString(frame.string())));
}

void HelpController::OnHelpFont() {
    const fs::path sheet = m_helpFolder / kHelpStyleSheetName;
    // The sheet is stored in CP932 and is converted to UTF-8 before the current face is taken from
    // it. An unreadable sheet ends with the failure message.
    const std::optional<std::string> text = common::ReadWholeFile(sheet);
    if (!text) {
        m_run.prompts->ShowMessage(kFontFailedText, frame::MessageIcon::Information);
        return;
    }
    const QString face = QString::fromStdString(HelpFontFace(platform::Cp932ToUtf8(*text)));
    QFontDialog dialog(QFont(face, kHelpFontPoints), m_window.DialogParent());
    dialog.setObjectName(QStringLiteral("helpFontDialog"));
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    // The command goes on only on a result of 1; cancelling leaves the sheet as it was.
    if (frame::RunDialog(*m_run.prompts, dialog) != 1)
        return;
    const std::string chosen = dialog.currentFont().family().toStdString();
    // The whole sheet is rebuilt around the chosen family and replaced atomically. A failed write
    // shows the same failure message as an unreadable sheet.
    if (!common::WriteFileAtomically(sheet, platform::Utf8ToCp932(HelpStyleSheet(chosen)))) {
        m_run.prompts->ShowMessage(kFontFailedText, frame::MessageIcon::Information);
        return;
    }
    char done[512];
    std::snprintf(done, sizeof done, "ヘルプファイルのフォントを %s に変更しました", chosen.c_str());
    m_run.prompts->ShowMessage(done, frame::MessageIcon::Information);
}

} // namespace mainwnd
