// velm-tool copy-unique: a mail file copied into a folder under a name of its own, as the
// imports of mail files copy it.

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include "Commands.h"
#include "store/MailFileCopy.h"

namespace tool {

namespace {

// Prints the problem above the usage line and answers exit code 2, which every argument error of
// this command returns.
int Usage(const char* problem) {
    std::fprintf(stderr, "%s\nusage: velm-tool copy-unique FOLDER FILE --mode 1|2 [--seq N]\n", problem);
    return 2;
}

// Accepts only a text made wholly of decimal digits whose value lies in [0, last]. The end check
// rejects trailing characters, and from_chars rejects a leading '+' or space. For example, "3"
// with last 2 gives nullopt, and "-1" parses to -1 and then fails the value < 0 test.
std::optional<int> ParseSmallNumber(const std::string& text, int last) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0 || value > last)
        return std::nullopt;
    return value;
}

int RunCopyUnique(const Arguments& args) {
    // FOLDER and FILE plus one or two option pairs. With four arguments the single pair may be
    // --seq alone, which the check after the loop then refuses.
    if (args.size() != 4 && args.size() != 6)
        return Usage("FOLDER, FILE and --mode expected");
    std::optional<int> mode;
    int start = 0;
    // Walks the option pairs from index 2. If an option is given twice, the later value replaces
    // the earlier one.
    for (size_t i = 2; i + 1 < args.size(); i += 2) {
        if (args[i] == "--mode") {
            mode = ParseSmallNumber(args[i + 1], 2);
            // 0 parses as a number but is refused, so only 1 or 2 get through.
            if (!mode || *mode == 0)
                return Usage("the mode is 1 (keep the flags) or 2 (a new unread mail)");
        } else if (args[i] == "--seq") {
            const std::optional<int> value = ParseSmallNumber(args[i + 1], 255);
            if (!value)
                return Usage("the counter is 0 to 255");
            start = *value;
        } else {
            return Usage("unknown option");
        }
    }
    if (!mode)
        return Usage("--mode is needed");
    // The name counter starts from --seq, or from 0 when it is absent.
    common::SequenceCounter sequence(start);
    const std::optional<std::string> path = store::CopyMailFileUnique(args[0], args[1], *mode, sequence);
    // A nullopt path from the copy ends the run with exit code 1, and nothing goes to standard
    // output.
    if (!path) {
        std::fprintf(stderr, "cannot copy %s into %s\n", args[1].c_str(), args[0].c_str());
        return 1;
    }
    std::printf("%s\n", path->c_str());
    return 0;
}

const Command kCopyUnique{"copy-unique",
                          "copy-unique FOLDER FILE --mode 1|2 [--seq N]   copy a mail file into a folder "
                          "under a new name (1 keeps its flags, 2 makes it a new unread mail; N the "
                          "name counter to start from) and print the new path",
                          RunCopyUnique};

} // namespace

} // namespace tool
