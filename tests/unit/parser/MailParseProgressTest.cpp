// The progress a parse of a big mail reports: each percentage once, rising, and -1 at its end
// however it ends; a mail of up to a million bytes reports nothing.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "parser/LoadMailMode.h"
#include "parser/MailParser.h"
#include "support/TempDir.h"

namespace mail_parse_progress_test {

using testsupport::TempDir;
using testsupport::WriteFile;

// A text mail of at least `size` bytes.
std::string MailOfSize(std::size_t size) {
    // Each added line is 78 bytes plus CRLF, 80 in all, so the mail is at most 79 bytes longer
    // than asked.
    std::string mail = "From: a@example.jp\r\nSubject: big\r\n\r\n";
    const std::string line(78, 'x');
    while (mail.size() < size)
        mail += line + "\r\n";
    return mail;
}

class MailParseProgressTest : public ::testing::Test {
protected:
    // Each call writes a new mail of the given size to the same path and parses it in the given
    // mode. It answers every percentage in the order reported. m_onReport sees each value after it
    // is recorded.
    std::vector<int> Parse(std::size_t size, int mode, const std::atomic<int>* state = nullptr) {
        const auto path = m_dir / "mail.eml";
        WriteFile(path, MailOfSize(size));
        parser::MailParseRequest request;
        request.mode = mode;
        request.mailPath = path.string();
        request.textPath = (m_dir / "Temp.txt").string();
        request.attfPath = (m_dir / "Attf").string();
        request.displayState = state;
        std::vector<int> reported;
        request.onProgress = [&](int percent) {
            reported.push_back(percent);
            if (m_onReport)
                m_onReport(percent);
        };
        common::CMailHeader header;
        // The result of LoadMailFile is not checked, because only the progress reports matter
        // here.
        parser::LoadMailFile(request, header);
        return reported;
    }

    TempDir m_dir;
    std::function<void(int)> m_onReport;
};

TEST_F(MailParseProgressTest, BigMailReportsEachPercentageOnceAndTheEnd) {
    // The same pattern is checked in each of the three modes.
    for (int mode : {parser::LMF_RAWTEXT, 0x81B, parser::LMF_HTMLPAGE}) {
        SCOPED_TRACE(mode);
        const std::vector<int> reported = Parse(1500000, mode);
        ASSERT_GE(reported.size(), 3u);
        EXPECT_EQ(reported.front(), 0);
        EXPECT_EQ(reported.back(), -1);
        // Only the values between the first and the last must rise strictly. The final -1 is left
        // out of this check.
        for (std::size_t i = 1; i + 1 < reported.size(); ++i)
            EXPECT_GT(reported[i], reported[i - 1]) << "at " << i;
        EXPECT_GE(reported[reported.size() - 2], 99) << "the read reaches the end";
    }
}

TEST_F(MailParseProgressTest, SmallMailReportsNothing) {
    EXPECT_TRUE(Parse(1000, 0x81B).empty());
    // A mail just under kProgressMailSize must report nothing, just as a small one does.
    EXPECT_TRUE(Parse(parser::kProgressMailSize - 100, 0x81B).empty());
}

TEST_F(MailParseProgressTest, SupersededParseStillEnds) {
    std::atomic<int> state{1};
    // Setting the state to 2 at the 30 report supersedes the parse. At most one more percentage
    // may follow before -1.
    m_onReport = [&](int percent) {
        if (percent == 30)
            state = 2;
    };
    const std::vector<int> reported = Parse(1500000, 0x81B, &state);
    ASSERT_GE(reported.size(), 2u);
    EXPECT_EQ(reported.back(), -1);
    EXPECT_LE(reported[reported.size() - 2], 31) << "the read stopped at the next line";
}

} // namespace mail_parse_progress_test
