#pragma once
// velm-tool, run as a user would run it: an argument vector, standard input from a text, its
// output kept as text.

#include <string>
#include <utility>
#include <vector>

#include "support/Process.h"

namespace testsupport {

// The argument vector of velm-tool with `args` (the command first).
inline std::vector<std::string> VelmToolCommand(std::vector<std::string> args) {
    args.insert(args.begin(), VELM_TOOL);
    return args;
}

// Runs velm-tool with `args` (the command first) to its end.
inline ProcessRun RunVelmTool(std::vector<std::string> args, const RunOptions& options = {}) {
    return RunProcess(VelmToolCommand(std::move(args)), options);
}

} // namespace testsupport
