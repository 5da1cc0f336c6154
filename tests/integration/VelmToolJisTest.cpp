// velm-tool sjis2jis, jis2sjis and encode-body, run as a user would run them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/BodyEncoding.h"
#include "common/JisConvert.h"
#include "integration/VelmToolRun.h"
#include "platform/Codepage.h"

namespace {

// Runs velm-tool with the arguments, `input` on its standard input.
testsupport::ProcessRun runTool(const std::vector<std::string>& args, const std::string& input) {
    return testsupport::RunVelmTool(args, {.input = input});
}

TEST(VelmToolJis, ConvertsStandardInput) {
    // The input holds half-width katakana, ① and both LF and CRLF endings, so the conversions meet
    // more than plain JIS X 0208 text.
    std::string cp932 = platform::Utf8ToCp932("件名のない本文ｶﾞｯｺｳ\nabc①\r\n");

    testsupport::ProcessRun jis = runTool({"sjis2jis"}, cp932);
    EXPECT_EQ(jis.exitCode, 0);
    // The expected bytes come from the same library functions, called in-process. This checks the
    // command-line wiring and its standard input/output handling, not the conversion itself.
    EXPECT_EQ(jis.out, common::SjisToJis(cp932));
    testsupport::ProcessRun back = runTool({"jis2sjis"}, jis.out);
    EXPECT_EQ(back.exitCode, 0);
    // jis2sjis must give back the exact CP932 input bytes.
    EXPECT_EQ(back.out, cp932);

    testsupport::ProcessRun body = runTool({"encode-body"}, cp932);
    EXPECT_EQ(body.exitCode, 0);
    // Without --wrap the tool must match wrapping off with width 0. With "--wrap 8" it must match
    // wrapping on with width 8.
    EXPECT_EQ(body.out, common::EncodeBodyToJis(cp932, false, 0, true));
    testsupport::ProcessRun wrapped = runTool({"encode-body", "--wrap", "8"}, cp932);
    EXPECT_EQ(wrapped.exitCode, 0);
    EXPECT_EQ(wrapped.out, common::EncodeBodyToJis(cp932, true, 8, true));
}

TEST(VelmToolJis, RefusesBadArguments) {
    // --wrap needs a positive integer value. Zero, a non-number or a missing value exits 2, as
    // does an extra argument to sjis2jis.
    EXPECT_EQ(runTool({"encode-body", "--wrap", "0"}, "").exitCode, 2);
    EXPECT_EQ(runTool({"encode-body", "--wrap", "x"}, "").exitCode, 2);
    EXPECT_EQ(runTool({"encode-body", "--wrap"}, "").exitCode, 2);
    EXPECT_EQ(runTool({"sjis2jis", "extra"}, "").exitCode, 2);
}

} // namespace
