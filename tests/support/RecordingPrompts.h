#pragma once
// The prompts of a test: every message and question is recorded; questions are answered from the
// test's script (OK/Yes unless told otherwise), choosers from the files and folder the test set,
// and dialogs by the test's function, which may fill the dialog's fields before it answers.

#include <QDialog>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "frame/UserPrompts.h"
#include "frame/widgets/DialogRunner.h"

namespace testsupport {

class RecordingPrompts : public frame::UserPrompts, public frame::DialogRunner {
public:
    struct Message {
        std::string text;
        frame::MessageIcon icon;
        std::string caption;
    };

    // What was shown and asked, in order.
    std::vector<Message> messages;
    std::vector<std::string> questions;
    std::vector<std::string> dialogs; // the class names of the dialogs run
    // Answers the questions (OK/Cancel and Yes/No) by their text; unset: the next of `answers`,
    // first first, and `defaultAnswer` when none is left.
    std::function<bool(const std::string& text)> answerQuestion;
    std::deque<bool> answers;
    bool defaultAnswer = true;
    // Answers the questions asked with their own buttons; unset: as the other questions, true
    // being OK or Yes and false Cancel or No.
    std::function<frame::QuestionAnswer(const frame::Question& question)> answerAsk;
    std::vector<frame::Question> asked; // every question asked with its own buttons
    std::vector<std::string> filesToOpen;
    std::vector<std::string> openStartFolders; // the folder each open chooser started in
    std::string folder;
    // Answers password questions in order (they are recorded with the questions); none left:
    // cancelled.
    std::deque<std::string> passwords;
    // The file a save chooser answers (empty: cancelled), and the path each one proposed.
    std::string saveFile;
    std::vector<std::string> proposedSaveFiles;
    // Whether Shift is held; unset: it is not.
    std::function<bool()> answerShift;
    // Answers a dialog, after filling its fields if it likes; unset: rejected.
    std::function<int(QDialog&)> answerDialog;

    // The text of the last message; empty when none was shown.
    std::string LastMessage() const { return messages.empty() ? std::string() : messages.back().text; }
    std::string LastQuestion() const { return questions.empty() ? std::string() : questions.back(); }

    void ShowMessage(const std::string& text, frame::MessageIcon icon,
                     const std::string& caption = {}) override {
        messages.push_back({text, icon, caption});
    }
    bool AskOkCancel(const std::string& text, const std::string& /*caption*/ = {}) override {
        return Answer(text);
    }
    bool AskYesNo(const std::string& text, const std::string& /*caption*/ = {}) override {
        return Answer(text);
    }
    frame::QuestionAnswer Ask(const frame::Question& question) override {
        asked.push_back(question);
        if (answerAsk) {
            questions.push_back(question.text);
            return answerAsk(question);
        }
        const bool yes = Answer(question.text);
        if (question.buttons == frame::QuestionButtons::OkCancel)
            return yes ? frame::QuestionAnswer::Ok : frame::QuestionAnswer::Cancel;
        return yes ? frame::QuestionAnswer::Yes : frame::QuestionAnswer::No;
    }
    std::vector<std::string> ChooseFilesToOpen(const std::string& caption, const std::string& /*filter*/,
                                               const std::string& startFolder = {}) override {
        questions.push_back(caption);
        openStartFolders.push_back(startFolder);
        return filesToOpen;
    }
    std::string ChooseFolder(const std::string& caption) override {
        questions.push_back(caption);
        return folder;
    }
    std::optional<std::string> AskPassword(const std::string& text,
                                           const std::string& /*caption*/ = {}) override {
        questions.push_back(text);
        if (passwords.empty())
            return std::nullopt;
        std::string password = passwords.front();
        passwords.pop_front();
        return password;
    }
    std::string ChooseSaveFile(const std::string& caption, const std::string& /*filter*/,
                               const std::string& proposedPath) override {
        questions.push_back(caption);
        proposedSaveFiles.push_back(proposedPath);
        return saveFile;
    }
    frame::DialogRunner* dialogRunner() override { return this; }
    int RunDialog(QDialog& dialog) override {
        dialogs.push_back(dialog.metaObject()->className());
        return answerDialog ? answerDialog(dialog) : QDialog::Rejected;
    }
    bool IsShiftHeld() override { return answerShift && answerShift(); }

private:
    bool Answer(const std::string& text) {
        questions.push_back(text);
        if (answerQuestion)
            return answerQuestion(text);
        if (answers.empty())
            return defaultAnswer;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

} // namespace testsupport
