/*
 * Decides at start whether this copy runs or hands its command line to the running copy. The
 * single-instance role is settled first, and only a copy that will run then tries the data-folder
 * lock, whose outcome can still stop it.
 */
#include "app/StartHandOff.h"

#include "compose/MailtoLink.h"
#include "platform/DataFolderLock.h"
#include "platform/SingleInstance.h"

namespace app {
namespace {

// A failed lock adds its error after any earlier log text, joined by a newline, and leaves the run
// on. Only InUse stops the start and replaces the log text.
void TakeFolderLock(platform::DataFolderLock& folderLock, StartDecision& decision) {
    switch (folderLock.Take()) {
    case platform::DataFolderLock::Result::Taken:
        return;
    case platform::DataFolderLock::Result::Failed:
        decision.logMessage +=
            (decision.logMessage.empty() ? "" : "\n") + std::string("Velmarquist: ") + folderLock.errorText();
        return;
    case platform::DataFolderLock::Result::InUse:
        break;
    }
    decision.run = false;
    decision.exitCode = 1;
    decision.logMessage = "Velmarquist: " + folderLock.errorText();
    decision.userMessage = "このデータフォルダは別のVelmarquistが使用中です。\n"
                           "使用中のVelmarquistを終了してから、もう一度起動してください。";
}

} // namespace

StartDecision DecideStart(platform::SingleInstance& instance, platform::DataFolderLock& folderLock,
                          const std::string& commandLine, int handOverTimeoutMs) {
    StartDecision decision;
    switch (instance.Acquire()) {
    case platform::SingleInstance::Role::First:
        TakeFolderLock(folderLock, decision);
        return decision;
    // A failed instance check is logged but the copy still goes on to the folder lock, so both
    // errors can end up in the log.
    case platform::SingleInstance::Role::Failed:
        decision.logMessage = "Velmarquist: " + instance.errorText();
        TakeFolderLock(folderLock, decision);
        return decision;
    case platform::SingleInstance::Role::Second:
        break;
    }
    decision.run = false;
    // Any command line that is not a mailto link is replaced by a plain request to show the
    // window.
    const std::string message = compose::IsMailtoLink(commandLine) ? commandLine : std::string("show");
    if (instance.SendToFirst(message, handOverTimeoutMs))
        return decision;
    decision.exitCode = 1;
    decision.logMessage = "Velmarquist: the running copy did not answer: " + instance.errorText();
    decision.userMessage = "このデータフォルダを使うVelmarquistが既に起動していますが、応答がありません。\n"
                           "起動中のVelmarquistを終了してから、もう一度起動してください。";
    return decision;
}

} // namespace app
