// velm-tool sjis2jis, jis2sjis and encode-body: the ISO-2022-JP conversions of outgoing and
// incoming Japanese text, on raw bytes from standard input.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Commands.h"
#include "common/BodyEncoding.h"
#include "common/JisConvert.h"

namespace tool {

namespace {

// True only when every byte was written and the flush succeeded, so a closed pipe or full disk
// gives exit status 1.
bool writeOut(const std::string& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
}

// Takes no arguments; all of standard input is converted in one call.
int RunSjisToJis(const Arguments& args) {
    if (!args.empty()) {
        std::fprintf(stderr, "usage: velm-tool sjis2jis < CP932 > ISO-2022-JP\n");
        return 2;
    }
    return writeOut(common::SjisToJis(ReadStandardInput())) ? 0 : 1;
}

int RunJisToSjis(const Arguments& args) {
    if (!args.empty()) {
        std::fprintf(stderr, "usage: velm-tool jis2sjis < ISO-2022-JP > CP932\n");
        return 2;
    }
    return writeOut(common::JisToSjis(ReadStandardInput())) ? 0 : 1;
}

int RunEncodeBody(const Arguments& args) {
    bool wrap = false;
    int width = 0;
    // "--wrap" is accepted only as the sole option with its width. "80x" fails the *end check, ""
    // fails the end==start check, and 0 or 100001 fail the range.
    if (args.size() == 2 && args[0] == "--wrap") {
        char* end = nullptr;
        long value = std::strtol(args[1].c_str(), &end, 10);
        if (end == args[1].c_str() || *end != '\0' || value < 1 || value > 100000) {
            std::fprintf(stderr, "encode-body: --wrap needs a width from 1 to 100000\n");
            return 2;
        }
        wrap = true;
        width = static_cast<int>(value);
    } else if (!args.empty()) {
        std::fprintf(stderr, "usage: velm-tool encode-body [--wrap N] < CP932 > ISO-2022-JP\n");
        return 2;
    }
    // Without --wrap the width stays 0 and wrap is false.
    return writeOut(common::EncodeBodyToJis(ReadStandardInput(), wrap, width, true)) ? 0 : 1;
}

const Command kSjisToJis{"sjis2jis", "sjis2jis                       CP932 on stdin to ISO-2022-JP",
                         RunSjisToJis};
const Command kJisToSjis{"jis2sjis", "jis2sjis                       ISO-2022-JP on stdin to CP932",
                         RunJisToSjis};
const Command kEncodeBody{
    "encode-body", "encode-body [--wrap N]         CP932 mail body on stdin to ISO-2022-JP lines (CR-LF)",
    RunEncodeBody};

} // namespace
} // namespace tool
