/*
 * Registers the shell commands in the command table under the owner "shell" and carries them out:
 * the mailto handler, the launchers, the About box, the farewell dialog and the mails to the
 * maker. Each launcher command comes from one row of kLauncherCommands, which gives its command id
 * and the question OnMakeLauncher looks up again by place. Questions and messages go through
 * m_run.prompts. The file work is done by platform functions that return ok, an error text and the
 * file written. Both maker mails depend on m_links.supportAddress: with it empty, the bug-report
 * command is disabled and PrepareMakerMail returns at once.
 */
#include "mainwnd/widgets/ShellCommandsController.h"

#include <QDesktopServices>
#include <QUrl>

#include <cstdio>

#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/DialogRunner.h"
#include "frame/widgets/MainWindowPort.h"
#include "frame/widgets/MessageBox.h"
#include "mainwnd/MainCommandIds.h"
#include "mainwnd/widgets/CAboutDlg.h"
#include "mainwnd/widgets/CBye.h"
#include "platform/ProgramPath.h"
#include "store/AccountResolve.h"

namespace mainwnd {
namespace {

struct LauncherCommand {
    int id;
    platform::LauncherPlace place;
    const char* question;
};

// Each row binds one command id to one launcher place and to the question asked before that
// launcher is written.
constexpr LauncherCommand kLauncherCommands[] = {
    {kCmdLauncherDesktop, platform::LauncherPlace::kDesktop, "このﾌﾟﾛｸﾞﾗﾑのｼｮｰﾄｶｯﾄをﾃﾞｽｸﾄｯﾌﾟに作成します"},
    {kCmdLauncherApplications, platform::LauncherPlace::kApplications,
     "このﾌﾟﾛｸﾞﾗﾑのｼｮｰﾄｶｯﾄをアプリケーションメニューに作成します、\r\n"
     "この操作によりメニューからの起動ができます"},
    {kCmdLauncherAutostart, platform::LauncherPlace::kAutostart,
     "このﾌﾟﾛｸﾞﾗﾑのｼｮｰﾄｶｯﾄを自動起動のフォルダに作成します、\r\n"
     "この操作によりログイン時にこのﾌﾟﾛｸﾞﾗﾑが自動開始されます"},
    {kCmdLauncherDriveRoot, platform::LauncherPlace::kDriveRoot,
     "このﾌﾟﾛｸﾞﾗﾑのｼｮｰﾄｶｯﾄを起動ドライブのルートフォルダに作成します"},
};

} // namespace

ShellCommandsController::ShellCommandsController(frame::RunContext& run, frame::MainWindowPort& window,
                                                 platform::ShellPlaces places, MakerLinks links)
    : m_run(run), m_window(window), m_places(std::move(places)), m_links(std::move(links)) {}

std::unique_ptr<frame::CommandOwner> ShellCommandsController::Make(frame::RunContext& run,
                                                                   frame::MainWindowPort& window) {
    // Builds the places from the running module's path and the links from BuiltMakerLinks, so
    // callers only pass the run and the window.
    return std::make_unique<ShellCommandsController>(
        run, window, platform::ShellPlaces::ForProgram(platform::GetModulePath()), BuiltMakerLinks());
}

void ShellCommandsController::RegisterCommands(frame::CommandTable& table) {
    table.Add(kCmdRegisterMailto, "shell", [this] { OnRegisterMailto(); });
    // Each row's place is copied into its handler, so the handler does not depend on the loop
    // variable once the loop has ended.
    for (const LauncherCommand& command : kLauncherCommands)
        table.Add(command.id, "shell", [this, place = command.place] { OnMakeLauncher(place); });
    table.Add(kCmdAbout, "shell", [this] { OnAppAbout(); });
    table.Add(kCmdUninstallNotes, "shell", [this] { OnUninstallNotes(); });
    // This command is built as a full CommandRow instead of through Add(id, owner, handler)
    // because it needs an enabled test; its handler ignores the int it is given.
    frame::CommandRow bugReport;
    bugReport.id = kCmdBugReportMail;
    bugReport.owner = "shell";
    bugReport.handler = [this](int) { OnBugReportMail(); };
    // Without the maker's address there is nobody to write to.
    bugReport.enabled = [this](const frame::ButtonState&) { return !m_links.supportAddress.empty(); };
    table.Add(std::move(bugReport));
}

void ShellCommandsController::OnRegisterMailto() {
    // Asked at every start: a failure says nothing to the user, as a desktop without the
    // folders has no handler to set.
    const platform::ShellFileResult result = platform::RegisterMailtoHandler(m_places);
    if (!result.ok)
        std::fprintf(stderr, "mailto: %s\n", result.error.c_str());
}

void ShellCommandsController::OnMakeLauncher(platform::LauncherPlace place) {
    // The question is found by matching the place against the table rows; the place comes from the
    // same table in RegisterCommands, so it matches the row of the pressed command.
    const char* question = "";
    for (const LauncherCommand& command : kLauncherCommands) {
        if (command.place == place)
            question = command.question;
    }
    // Nothing is touched before the user agrees; a launcher that is there is replaced after.
    if (!m_run.prompts->AskOkCancel(question))
        return;
    const platform::ShellFileResult result = platform::WriteLauncher(place, m_places);
    if (!result.ok) {
        m_run.prompts->ShowMessage("ｼｮｰﾄｶｯﾄの作成に失敗しました。\r\n" + result.error,
                                   frame::MessageIcon::Warning);
        return;
    }
    m_run.prompts->ShowMessage("ｼｮｰﾄｶｯﾄを作成しました。\r\n" + result.file.string(),
                               frame::MessageIcon::Information);
}

void ShellCommandsController::OnAppAbout() {
    CAboutDlg dialog(m_links, m_window.DialogParent());
    frame::RunDialog(*m_run.prompts, dialog);
}

void ShellCommandsController::OnUninstallNotes() {
    CBye::Steps steps;
    // Each step calls FindOutsideFiles again when it runs, so the text and hasOutside reflect the
    // files on disk at that moment, for example after removeOutside has deleted some of them.
    steps.text = [this] {
        return FarewellText(m_run.programFolder, platform::RunningKernelVersion(), m_links.supportAddress,
                            platform::FindOutsideFiles(m_places));
    };
    steps.hasOutside = [this] { return !platform::FindOutsideFiles(m_places).empty(); };
    steps.removeOutside = [this] { RemoveOutsideFiles(); };
    steps.openFolder = [this] {
        // A headless run does not open the program folder.
        if (!frame::IsHeadless())
            QDesktopServices::openUrl(
                QUrl::fromLocalFile(QString::fromStdString(m_run.programFolder.string())));
    };
    steps.canSendOpinion = !m_links.supportAddress.empty();
    CBye dialog(std::move(steps), m_window.DialogParent());
    // Only a dialog result of 1 leads on to the feedback mail; any other result just closes the
    // dialog.
    if (frame::RunDialog(*m_run.prompts, dialog) == 1)
        PrepareMakerMail(MakerMailKind::kFeedback);
}

void ShellCommandsController::OnBugReportMail() {
    PrepareMakerMail(MakerMailKind::kBugReport);
}

void ShellCommandsController::RemoveOutsideFiles() {
    const std::vector<platform::OutsideFile> files = platform::FindOutsideFiles(m_places);
    // When nothing is found, no question is asked. Otherwise every file is listed as "what: path"
    // on its own line, and nothing is removed unless the user answers OK.
    if (files.empty())
        return;
    std::string question = "起動フォルダの外に書いた次のものを削除します:\r\n";
    for (const platform::OutsideFile& file : files)
        question += file.what + ": " + file.file.string() + "\r\n";
    if (!m_run.prompts->AskOkCancel(question))
        return;
    // Failures are listed one per line in a warning; an empty list gives the success message
    // instead.
    const std::vector<std::string> failures = platform::RemoveOutsideFiles(m_places, files);
    if (failures.empty()) {
        m_run.prompts->ShowMessage("削除しました。", frame::MessageIcon::Information);
        return;
    }
    std::string text = "次のものを削除できませんでした:\r\n";
    for (const std::string& failure : failures)
        text += failure + "\r\n";
    m_run.prompts->ShowMessage(text, frame::MessageIcon::Warning);
}

void ShellCommandsController::PrepareMakerMail(MakerMailKind kind) {
    if (m_links.supportAddress.empty())
        return;
    // Both mails ask an open compose window first and stop when the user keeps it.
    if (!m_window.CloseComposeWindow())
        return;
    // The sender is the index DefaultSendAccount returns, or 0 when it returns none. at() checks
    // the index, so with no accounts at all it throws std::out_of_range.
    const common::CMailAccount& sender = m_run.settings.accounts.at(
        static_cast<size_t>(store::DefaultSendAccount(m_run.settings.accounts).value_or(0)));
    m_window.CreateComposeWindow(
        MakeMakerMail(kind, m_links.supportAddress, platform::RunningKernelVersion(), sender));
}

} // namespace mainwnd
