// velm-tool take-out: the mail environment of a data folder copied into a product folder as the
// take-out command copies it, with its counts printed.

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Commands.h"
#include "ProgramChoice.h"
#include "settings/TakeOutMailEnvironment.h"

namespace tool {

namespace {

namespace fs = std::filesystem;

// The OR of all six take-out flags: the default parts and the largest value --parts accepts.
constexpr int kEveryPart = settings::kTakeOutMail | settings::kTakeOutHelp | settings::kTakeOutAddressList |
                           settings::kTakeOutDrafts | settings::kTakeOutSent | settings::kTakeOutBroadcast;

// Returns 2 so that every caller can end with return Usage(...).
int Usage(const char* problem) {
    std::fprintf(stderr,
                 "%s\nusage: velm-tool take-out [--parts HEX] [--program PATH] DATA_DIR TARGET\n"
                 "       (TARGET is the chosen folder: the copy goes into its \"Velmarquist\" folder;\n"
                 "        PATH is the program file the copy gets, by default the one in DATA_DIR,\n"
                 "        else the one beside this tool, else the one of its build)\n",
                 problem);
    return 2;
}

// Base 16 with the whole text consumed: "1f" gives 31, while "0x3f" stops at "x" and fails; "-1"
// parses but is refused by the value < 0 test.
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
    std::optional<std::string> program;
    std::vector<std::string> folders;
    // Options may stand anywhere among the folders; "--parts" or "--program" as the last argument
    // has no value and falls to "unknown option".
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--parts" && i + 1 < args.size()) {
            const std::optional<int> value = ParseParts(args[++i]);
            if (!value)
                return Usage("the parts are a hexadecimal number from 0 to 3f");
            parts = *value;
        } else if (args[i] == "--program" && i + 1 < args.size()) {
            program = args[++i];
        } else if (!args[i].starts_with("--")) {
            folders.push_back(args[i]);
        } else {
            return Usage("unknown option");
        }
    }
    if (folders.size() != 2)
        return Usage("DATA_DIR and TARGET expected");
    const fs::path data = folders[0];
    if (!fs::is_directory(data))
        return Usage("DATA_DIR is no folder");
    // Only a PATH given explicitly is checked to be a regular file; the default choice is passed
    // on unchecked.
    const fs::path file = ChooseProgram(program, data);
    if (program && !fs::is_regular_file(file))
        return Usage("PATH is no program file");
    const fs::path product = settings::TakeOutProductFolder(folders[1]);
    const settings::TakeOutResult result =
        settings::TakeOutMailEnvironment(settings::TakeOutOptionsOfThisProgram(data, parts, file), product)
            .Run();
    // Any status but Done prints the summary and, when present, the error text, and exits 1.
    if (result.status != settings::TakeOutStatus::Done) {
        std::fprintf(stderr, "%s\n", settings::TakeOutSummary(result).c_str());
        if (!result.error.empty())
            std::fprintf(stderr, "%s\n", result.error.c_str());
        return 1;
    }
    // Tab-separated lines: the product folder, the counts of copied mails, send items, address
    // files and other files, and whether the program and key were copied.
    std::printf(
        "product\t%s\nmails\t%d\nsend items\t%d\naddress files\t%d\nother files\t%d\nprogram\t%s\nkey\t%s\n",
        product.c_str(), result.mails, result.sendItems, result.addressFiles, result.otherFiles,
        result.programSkipped ? "skipped" : "copied", result.keyCopied ? "copied" : "not needed");
    return 0;
}

const Command kTakeOut{"take-out",
                       "take-out [--parts HEX] [--program PATH] DATA_DIR TARGET   copy the mail environment "
                       "and the program out",
                       RunTakeOut};

} // namespace

} // namespace tool
