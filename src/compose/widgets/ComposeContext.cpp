/*
 * Holds the references the compose window's controllers share, plus a guarded pointer to the main
 * window's dialog parent that tells whether the main window still lives. It also builds the input
 * for the menu-state rules and creates the window's work folder on first use.
 */
#include "compose/widgets/ComposeContext.h"

#include "common/DataFolder.h"
#include "compose/AttachmentCopies.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/ComposeHost.h"
#include "frame/widgets/MainWindowPort.h"
#include "store/ListIds.h"

namespace compose {

ComposeContext::ComposeContext(frame::ComposeHost& host, frame::RunContext& run, ComposeWindowState& state,
                               frame::UserPrompts& prompts, const ComposeWindowOptions& options,
                               QMainWindow& window, ComposeWindowFace& face, ComposeControls& controls)
    : host(host), run(run), state(state), prompts(prompts), options(options), window(window), face(face),
      controls(controls), m_mainWindow(host.port().DialogParent()) {}

bool ComposeContext::Confirm(const std::string& text) {
    frame::Question question;
    question.text = text;
    // Any answer other than Ok, including a dismissed question, counts as false.
    return prompts.Ask(question) == frame::QuestionAnswer::Ok;
}

MenuState ComposeContext::MenuStateNow() const {
    MenuInput input;
    input.feedback = feedback;
    // The drafts input is true only when the Drafts list is shown in the tree according to the
    // display settings.
    input.draftsShown = run.settings.displayItems.IsTreeItemShown(store::kDraftsListId);
    input.mode = mail.mode;
    input.html = html;
    input.editorSet = !run.settings.editor.empty();
    input.viewFlags = run.view.composeLayoutFlags;
    return ComputeMenuState(input);
}

std::filesystem::path ComposeContext::WorkFolder() {
    // The folder is made only on the first call while the main window lives. Later calls return
    // the stored path even after the main window is gone. A call with no folder yet and no main
    // window returns an empty path.
    if (m_ownFolder.empty() && MainAlive())
        m_ownFolder = CreateWindowFolder(common::GetWorkTempFolder(run.dataFolder));
    return m_ownFolder;
}

} // namespace compose
