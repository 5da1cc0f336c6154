// The window's prompts without a screen to show them on: every question is answered at once, as
// the cautious button would answer it, so a run without a display never waits for a click.

#include <gtest/gtest.h>

#include "frame/widgets/DialogPrompts.h"
#include "support/QtApp.h"

namespace {

using frame::QuestionAnswer;
using frame::QuestionButtons;

TEST(DialogPromptsTest, WithoutAScreenAQuestionIsAnsweredCancelOrNo) {
    testsupport::EnsureQtApp();
    frame::DialogPrompts prompts;
    const std::pair<QuestionButtons, QuestionAnswer> cases[] = {
        {QuestionButtons::OkCancel, QuestionAnswer::Cancel},
        {QuestionButtons::YesNo, QuestionAnswer::No},
        {QuestionButtons::YesNoCancel, QuestionAnswer::Cancel},
    };
    for (const auto& [buttons, answer] : cases) {
        frame::Question question;
        question.text = "保存しますか？";
        question.buttons = buttons;
        EXPECT_EQ(prompts.Ask(question), answer);
    }
}

} // namespace
