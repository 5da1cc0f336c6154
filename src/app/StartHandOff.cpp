#include "app/StartHandOff.h"

#include "compose/MailtoLink.h"
#include "platform/SingleInstance.h"

namespace app {

StartDecision DecideStart(platform::SingleInstance& instance, const std::string& commandLine,
                          int handOverTimeoutMs) {
    StartDecision decision;
    switch (instance.Acquire()) {
    case platform::SingleInstance::Role::First:
        return decision;
    case platform::SingleInstance::Role::Failed:
        decision.logMessage = "Velmarquist: " + instance.errorText();
        return decision;
    case platform::SingleInstance::Role::Second:
        break;
    }
    decision.run = false;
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
