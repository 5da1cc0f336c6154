// velm-tool take-out: the mail environment of a data folder copied into a product folder as the
// take-out command copies it, with its counts printed.

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include "Commands.h"
#include "settings/TakeOutMailEnvironment.h"

namespace tool {

namespace {

namespace fs = std::filesystem;

constexpr int kEveryPart = settings::kTakeOutMail | settings::kTakeOutHelp | settings::kTakeOutAddressList |
                           settings::kTakeOutDrafts | settings::kTakeOutSent | settings::kTakeOutBroadcast;

int Usage(const char* problem) {
    std::fprintf(stderr,
                 "%s\nusage: velm-tool take-out [--parts HEX] DATA_DIR TARGET\n"
                 "       (TARGET is the chosen folder: the copy goes into its \"Velmarquist\" folder)\n",
                 problem);
    return 2;
}

std::optional<int> ParseParts(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0 ||
        value > kEveryPart)
        return std::nullopt;
    return value;
}

int RunTakeOut(const Arguments& args) {
    int parts = kEveryPart;
    size_t first = 0;
    if (args.size() == 4 && args[0] == "--parts") {
        const std::optional<int> value = ParseParts(args[1]);
        if (!value)
            return Usage("the parts are a hexadecimal number from 0 to 3f");
        parts = *value;
        first = 2;
    } else if (args.size() != 2) {
        return Usage("DATA_DIR and TARGET expected");
    }
    const fs::path data = args[first];
    if (!fs::is_directory(data))
        return Usage("DATA_DIR is no folder");
    const fs::path product = settings::TakeOutProductFolder(args[first + 1]);
    const settings::TakeOutResult result =
        settings::TakeOutMailEnvironment(settings::TakeOutOptionsOfThisProgram(data, parts), product).Run();
    if (result.status != settings::TakeOutStatus::Done) {
        std::fprintf(stderr, "%s\n", settings::TakeOutSummary(result).c_str());
        if (!result.error.empty())
            std::fprintf(stderr, "%s\n", result.error.c_str());
        return 1;
    }
    std::printf(
        "product\t%s\nmails\t%d\nsend items\t%d\naddress files\t%d\nother files\t%d\nprogram\t%s\nkey\t%s\n",
        product.c_str(), result.mails, result.sendItems, result.addressFiles, result.otherFiles,
        result.programSkipped ? "skipped" : "copied", result.keyCopied ? "copied" : "not needed");
    return 0;
}

const Command kTakeOut{"take-out", "take-out [--parts HEX] DATA_DIR TARGET   copy the mail environment out",
                       RunTakeOut};

} // namespace

} // namespace tool
