// velm-tool decode-header: one raw header value on standard input, its decoded UTF-8 text out.

#include <cstdio>

#include "Commands.h"
#include "common/HeaderWords.h"

namespace tool {

namespace {

int RunDecodeHeader(const Arguments& args) {
    if (!args.empty()) {
        std::fprintf(stderr, "usage: velm-tool decode-header < VALUE\n");
        return 2;
    }
    std::string value = ReadStandardInput();
    // The line end that closes the input is not part of the value.
    if (!value.empty() && value.back() == '\n') {
        value.pop_back();
        if (!value.empty() && value.back() == '\r')
            value.pop_back();
    }
    std::string decoded = common::DecodeHeaderText(value);
    std::fwrite(decoded.data(), 1, decoded.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

const Command kDecodeHeader{"decode-header",
                            "decode-header < VALUE          decode RFC 2047 words of a header value to UTF-8",
                            RunDecodeHeader};

} // namespace
} // namespace tool
