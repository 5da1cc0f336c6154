#pragma once
// The prompts of a run with a screen: message boxes, Qt's file and folder choosers, and modal
// dialogs run to their end. Without a screen (the offscreen and minimal platforms) nothing can
// answer: messages go to standard error and every question is answered with Cancel.

#include <QPointer>
#include <QWidget>

#include "frame/UserPrompts.h"
#include "frame/widgets/DialogRunner.h"

namespace frame {

class DialogPrompts : public UserPrompts, public DialogRunner {
public:
    // `parent` is the window the boxes belong to; it may be gone before a prompt.
    explicit DialogPrompts(QWidget* parent = nullptr) : m_parent(parent) {}
    void SetParent(QWidget* parent) { m_parent = parent; }

    void ShowMessage(const std::string& text, MessageIcon icon, const std::string& caption = {}) override;
    bool AskOkCancel(const std::string& text, const std::string& caption = {}) override;
    bool AskYesNo(const std::string& text, const std::string& caption = {}) override;
    QuestionAnswer Ask(const Question& question) override;
    std::vector<std::string> ChooseFilesToOpen(const std::string& caption, const std::string& filter,
                                               const std::string& startFolder = {}) override;
    std::string ChooseFolder(const std::string& caption) override;
    std::optional<std::string> AskPassword(const std::string& text, const std::string& caption = {}) override;
    std::string ChooseSaveFile(const std::string& caption, const std::string& filter,
                               const std::string& proposedPath) override;
    DialogRunner* dialogRunner() override { return this; }
    int RunDialog(QDialog& dialog) override;
    bool IsShiftHeld() override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace frame
