// velm-tool decode-header, run as a user would run it: a header text on standard input, its
// decoded UTF-8 text on standard output.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "integration/VelmToolRun.h"

namespace {

// What `velm-tool decode-header ARGS` printed for `input`; nothing when it failed.
std::optional<std::string> DecodeHeader(const std::string& input, std::vector<std::string> args = {}) {
    args.insert(args.begin(), "decode-header");
    const testsupport::ProcessRun run = testsupport::RunVelmTool(args, {.input = input});
    if (run.exitCode != 0)
        return std::nullopt;
    return run.out;
}

TEST(VelmToolDecodeHeader, DecodesStandardInput) {
    EXPECT_EQ(DecodeHeader("Re: =?ISO-2022-JP?B?GyRCMnE1RCROJCpDTiRpJDsbKEI=?=\n"), "Re: 会議のお知らせ");
    EXPECT_EQ(DecodeHeader("=?utf-8?q?a?=\r\n"), "a");
    EXPECT_EQ(DecodeHeader("x\n\n"), "x\n");
    EXPECT_EQ(DecodeHeader(""), "");
    EXPECT_EQ(DecodeHeader("x", {"extra"}), std::nullopt);
}

} // namespace
