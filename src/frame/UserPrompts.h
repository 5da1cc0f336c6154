#pragma once
// Every question the program puts to the user, in one interface: message boxes, OK/Cancel and
// Yes/No questions, file and folder choosers, the runner of modal dialogs and the keyboard state a
// command looks at. The window gives the dialog-based implementation; tests give a recording one that
// answers from a script, so no handler needs a hook of its own.

#include <optional>
#include <string>
#include <vector>

namespace frame {

class DialogRunner;

enum class MessageIcon { Information, Warning, Critical, Question };

// A question with its own icon and buttons, and the button that answered it.
enum class QuestionButtons { OkCancel, YesNo, YesNoCancel };
enum class QuestionAnswer { Ok, Cancel, Yes, No };

struct Question {
    std::string text;
    MessageIcon icon = MessageIcon::Question;
    QuestionButtons buttons = QuestionButtons::OkCancel;
    bool cancelIsDefault = false; // Cancel, not OK or Yes, is the default button
    std::string caption;          // empty: the product name
};

class UserPrompts {
public:
    virtual ~UserPrompts() = default;
    // A message with an OK button; an empty caption is the product name.
    virtual void ShowMessage(const std::string& text, MessageIcon icon, const std::string& caption = {}) = 0;
    // An OK/Cancel question with the warning icon; true for OK.
    virtual bool AskOkCancel(const std::string& text, const std::string& caption = {}) = 0;
    // A Yes/No question; true for Yes.
    virtual bool AskYesNo(const std::string& text, const std::string& caption = {}) = 0;
    // A question with the icon and buttons it names. Unless a prompts overrides it, it is asked
    // as AskOkCancel or AskYesNo, and a three-way question is never answered Cancel.
    virtual QuestionAnswer Ask(const Question& question) {
        if (question.buttons == QuestionButtons::OkCancel)
            return AskOkCancel(question.text, question.caption) ? QuestionAnswer::Ok : QuestionAnswer::Cancel;
        return AskYesNo(question.text, question.caption) ? QuestionAnswer::Yes : QuestionAnswer::No;
    }
    // Files to open (none: cancelled); `filter` in the chooser's "Name (*.ext)" form. The chooser
    // opens in `startFolder` when given, else where it likes.
    virtual std::vector<std::string> ChooseFilesToOpen(const std::string& caption, const std::string& filter,
                                                       const std::string& startFolder = {}) = 0;
    // A folder (empty: cancelled).
    virtual std::string ChooseFolder(const std::string& caption) = 0;
    // A password, typed unseen; nothing when the user cancelled.
    virtual std::optional<std::string> AskPassword(const std::string& text,
                                                   const std::string& caption = {}) = 0;
    // A file to save into, starting from `proposedPath` (empty: cancelled). An existing file is
    // not questioned here: the caller asks before it replaces one.
    virtual std::string ChooseSaveFile(const std::string& caption, const std::string& filter,
                                       const std::string& proposedPath) = 0;
    // What runs a modal dialog to its end (frame::RunDialog); none without a screen.
    virtual DialogRunner* dialogRunner() { return nullptr; }
    // Whether Shift is held as a command starts (some commands then purge instead of moving).
    virtual bool IsShiftHeld() = 0;
};

} // namespace frame
