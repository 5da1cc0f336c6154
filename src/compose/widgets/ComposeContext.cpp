#include "compose/widgets/ComposeContext.h"

#include "common/DataFolder.h"
#include "compose/AttachmentCopies.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/ComposeHost.h"
#include "frame/widgets/MainWindowPort.h"

namespace compose {

ComposeContext::ComposeContext(frame::ComposeHost& host, frame::RunContext& run, ComposeWindowState& state,
                               frame::UserPrompts& prompts, const ComposeWindowOptions& options,
                               QMainWindow& window, ComposeWindowFace& face, ComposeControls& controls)
    : host(host), run(run), state(state), prompts(prompts), options(options), window(window), face(face),
      controls(controls), m_mainWindow(host.port().DialogParent()) {}

bool ComposeContext::Confirm(const std::string& text) {
    frame::Question question;
    question.text = text;
    return prompts.Ask(question) == frame::QuestionAnswer::Ok;
}

std::filesystem::path ComposeContext::WorkFolder() {
    if (m_ownFolder.empty() && MainAlive())
        m_ownFolder = CreateWindowFolder(common::GetWorkTempFolder(run.dataFolder));
    return m_ownFolder;
}

} // namespace compose
