#pragma once
// The subcommands of velm-tool. Each command file registers itself with a static Command object:
//     static const tool::Command kMkstore{"mkstore", "mkstore DIR   create ...", RunMkstore};
// and answers the process exit code from its Run function.

#include <string>
#include <vector>

namespace tool {

using Arguments = std::vector<std::string>;

struct Command {
    Command(const char* name, const char* usage, int (*run)(const Arguments&));
    const char* name;
    const char* usage;
    int (*run)(const Arguments&);
};

// Every registered command, in the order of registration.
const std::vector<const Command*>& AllCommands();

// Standard input read whole (binary).
std::string ReadStandardInput();

} // namespace tool
