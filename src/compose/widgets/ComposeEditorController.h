#pragma once
// The compose window's external editor: the body written to the editor's file and the editor
// started on it (at once when the settings ask), and a newer file offered for reloading once when
// a field gets the focus.

#include <QObject>

#include <filesystem>

#include "frame/CommandTable.h"

namespace compose {

struct ComposeContext;

class ComposeEditorController : public QObject, public frame::CommandOwner {
public:
    explicit ComposeEditorController(ComposeContext& context);

    // 1158.
    void RegisterCommands(frame::CommandTable& table) override;

    void OnExternalEditor();
    // The editor at the window's start, when the settings ask and the button is usable.
    void StartIfAsked();
    // A field got the focus: a newer editor file is offered for reloading once.
    void CheckEditorFile();
    bool editorStarted() const { return m_started; }
    const std::filesystem::path& editorFile() const { return m_file; }

private:
    ComposeContext& m_context;
    std::filesystem::path m_file;
    std::filesystem::file_time_type m_time{};
    bool m_started = false;
    bool m_checking = false;
};

} // namespace compose
