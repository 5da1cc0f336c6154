// The checks before a mail goes: which questions are asked, in which order, and what Cancel does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compose/SendChecks.h"
#include "support/TempDir.h"

namespace {

using compose::CheckRequiredFields;

// Answers the questions in turn from `answers` (true OK) and records them.
struct Asker {
    // One answer per question in asking order; a question past the end of the list is answered OK.
    std::vector<bool> answers;
    std::vector<std::string> asked;
    compose::AskOkCancel Fn() {
        // The lambda captures this, so the Asker must outlive every call of the returned function.
        return [this](const std::string& question) {
            // The answer is picked by how many questions came before: the third question reads
            // answers[2].
            const bool answer = asked.size() < answers.size() ? answers[asked.size()] : true;
            asked.push_back(question);
            return answer;
        };
    }
};

// A recipient of only spaces counts as none, and the refusal text comes back before any question
// is put.
TEST(CheckRequiredFields, NoRecipientRefusesWithoutAQuestion) {
    common::SendItemRecord record;
    record.to = "  ";
    Asker asker;
    EXPECT_EQ(CheckRequiredFields(record, asker.Fn()), compose::kNoRecipientText);
    EXPECT_TRUE(asker.asked.empty());
}

TEST(CheckRequiredFields, QuestionsComeInOrderAndCancelCancels) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "here.txt", "x");
    const std::string here = (dir / "here.txt").string();
    const std::string gone1 = (dir / "gone1.bin").string(), gone2 = (dir / "gone2.bin").string();
    common::SendItemRecord record;
    record.to = "a@example.jp";
    // Two missing files around one that exists, joined by '|': when every answer is OK the
    // attachment question is asked twice, matching the two missing files.
    record.attachments = gone1 + "|" + here + "|" + gone2;

    struct Row {
        const char* name;
        std::vector<bool> answers;
        std::vector<std::string> asked;
        std::string result;
    };
    const std::string body = compose::kEmptyBodyQuestion, subject = compose::kEmptySubjectQuestion,
                      attachment = compose::kBadAttachmentQuestion, cancel = compose::kSendCancelText;
    // Cancel on the body question still leads on to the subject and attachment questions, and the
    // cancel text only comes back at the end. Cancel on an attachment question ends the attachment
    // questions there.
    const Row rows[] = {
        {"all OK: the mail goes", {true, true, true, true}, {body, subject, attachment, attachment}, ""},
        {"Cancel on the body still asks the rest",
         {false, true, true, true},
         {body, subject, attachment, attachment},
         cancel},
        {"the first attachment Cancel ends the attachment checks",
         {true, true, false},
         {body, subject, attachment},
         cancel},
    };
    for (const Row& row : rows) {
        Asker asker{row.answers, {}};
        EXPECT_EQ(CheckRequiredFields(record, asker.Fn()), row.result) << row.name;
        EXPECT_EQ(asker.asked, row.asked) << row.name;
    }

    // With a body, a subject and only the existing file, nothing is asked and the result is the
    // empty text that lets the mail go.
    record.body = "本文";
    record.subject = "件名";
    record.attachments = here;
    Asker none;
    EXPECT_EQ(CheckRequiredFields(record, none.Fn()), "");
    EXPECT_TRUE(none.asked.empty());
}

} // namespace
