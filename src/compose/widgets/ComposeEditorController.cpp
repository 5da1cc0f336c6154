/*
 * Lets the user edit the mail body in an outside program and take the result back.
 * OnExternalEditor writes the body to a work file, notes that file and its write time, and starts
 * the editor detached. From then on, each of the tracked fields calls CheckEditorFile when it gets
 * the focus. That call compares the file's current write time with the noted one and, when the
 * file is newer, offers to reload it into the body. StartIfAsked sends the same command at the
 * window's start when the option bit is set.
 */
#include "compose/widgets/ComposeEditorController.h"

#include <QMainWindow>
#include <QProcess>
#include <QToolButton>

#include <optional>
#include <system_error>

#include "common/AtomicFile.h"
#include "common/DataFolder.h"
#include "common/OptionBits.h"
#include "common/StoredPath.h"
#include "compose/ComposeIds.h"
#include "compose/ExternalEditor.h"
#include "compose/widgets/CEditEdit.h"
#include "compose/widgets/ComposeContext.h"
#include "compose/widgets/ComposeControls.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"

namespace fs = std::filesystem;

namespace compose {

namespace {

// An error, such as a missing file, gives nullopt rather than a time.
std::optional<fs::file_time_type> WriteTime(const fs::path& path) {
    std::error_code ec;
    const fs::file_time_type time = fs::last_write_time(path, ec);
    return ec ? std::nullopt : std::optional(time);
}

} // namespace

ComposeEditorController::ComposeEditorController(ComposeContext& context) : m_context(context) {
    for (CEditEdit* field : m_context.controls.Fields())
        connect(field, &CEditEdit::focusReceived, this, [this] { CheckEditorFile(); });
}

void ComposeEditorController::RegisterCommands(frame::CommandTable& table) {
    table.Add(kCtlExternalEditor, "editor", [this] { OnExternalEditor(); });
}

void ComposeEditorController::StartIfAsked() {
    // Nothing starts when the main window is gone or the option bit is clear.
    if (!m_context.MainAlive() || !(m_context.run.settings.optionsWord & common::kOptionEditorOnCompose))
        return;
    QToolButton* button = m_context.controls.editorButton;
    // The command goes through the window's dispatch, so a hidden or disabled button means no
    // editor.
    if (button->isVisible() && button->isEnabled())
        m_context.face.OnCommand(kCtlExternalEditor);
}

void ComposeEditorController::OnExternalEditor() {
    if (!m_context.MainAlive())
        return;
    const common::AppSettings& settings = m_context.run.settings;
    const fs::path file = EditorWorkFile(m_context.mail.textFile, common::MailRoot(m_context.run.dataFolder));
    // The work file is often the draft's own text file: a replacing write keeps the draft whole
    // when the disk fills or the program is killed half-way.
    if (!common::WriteFileAtomically(file, m_context.controls.FieldText(kCtlBody).toStdString())) {
        m_context.prompts.ShowMessage(EditorFileFailure(file), frame::MessageIcon::Critical);
        return;
    }
    // The body now matches the file on disk, so it counts as unchanged.
    m_context.face.ClearModified();
    m_file = file;
    // An unreadable time falls back to the clock's zero time, so any readable later time counts as
    // newer.
    m_time = WriteTime(file).value_or(fs::file_time_type{});
    m_started = true;
    m_context.controls.body->setFocus();
    const EditorLaunch launch = MakeEditorLaunch(
        common::MapStoredPath(settings.editor, m_context.run.dataFolder), settings.editorParameters, file);
    QStringList arguments;
    for (const std::string& argument : launch.arguments)
        arguments << QString::fromStdString(argument);
    QProcess::startDetached(QString::fromStdString(launch.program), arguments);
}

void ComposeEditorController::CheckEditorFile() {
    // m_checking blocks re-entry from focus events raised while the questions below are open.
    if (!m_started || m_checking)
        return;
    const std::optional<fs::file_time_type> time = WriteTime(m_file);
    // A missing file, or one no newer than the noted time, is ignored.
    if (!time || *time <= m_time)
        return;
    // Remembered before asking: the same change is offered once, whatever the answer.
    m_time = *time;
    m_checking = true;
    CEditEdit* body = m_context.controls.body;
    bool reload = m_context.Confirm(EditorReloadQuestion(m_file));
    if (reload && body->document()->isModified())
        reload = m_context.Confirm(EditorDiscardQuestion(m_file));
    m_checking = false;
    if (!reload)
        return;
    const std::optional<std::string> text = common::ReadFileBytes(m_file);
    // An unreadable file leaves the body as it is, and the change is not offered again.
    if (!text)
        return;
    body->EndUndoTracking();
    body->setPlainText(QString::fromStdString(*text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    body->BeginUndoTracking(&m_context.window);
    // The reloaded text matches the file, so it starts unchanged.
    body->document()->setModified(false);
}

} // namespace compose
