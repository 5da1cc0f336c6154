// The window's prompts without a screen to show them on: every question is answered at once, as
// the cautious button would answer it, so a run without a display never waits for a click.

#include <gtest/gtest.h>

#include "mainwnd/DialogPrompts.h"
#include "support/QtApp.h"

namespace {

using mainwnd::QuestionAnswer;
using mainwnd::QuestionButtons;

TEST(DialogPromptsTest, WithoutAScreenAQuestionIsAnsweredCancelOrNo) {
    testsupport::EnsureQtApp();
    mainwnd::DialogPrompts prompts;
    const std::pair<QuestionButtons, QuestionAnswer> cases[] = {
        {QuestionButtons::OkCancel, QuestionAnswer::Cancel},
        {QuestionButtons::YesNo, QuestionAnswer::No},
        {QuestionButtons::YesNoCancel, QuestionAnswer::Cancel},
    };
    for (const auto& [buttons, answer] : cases) {
        mainwnd::Question question;
        question.text = "保存しますか？";
        question.buttons = buttons;
        EXPECT_EQ(prompts.Ask(question), answer);
    }
}

} // namespace
