// velm-tool: runs the program's own logic without a window, one subcommand per job, for tests,
// benchmarks and checks by hand.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>

#include "Commands.h"
#include "platform/CoreDumps.h"
#include "platform/ProgramPath.h"

namespace tool {
namespace {

std::vector<const Command*>& registry() {
    static std::vector<const Command*> commands;
    return commands;
}

} // namespace

Command::Command(const char* name_, const char* usage_, int (*run_)(const Arguments&))
    : name(name_), usage(usage_), run(run_) {
    registry().push_back(this);
}

const std::vector<const Command*>& AllCommands() {
    return registry();
}

std::string ReadStandardInput() {
    std::ios::sync_with_stdio(false);
    return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
}

} // namespace tool

namespace {

int usage() {
    std::fprintf(stderr, "usage: velm-tool COMMAND ARGS...\n");
    for (const tool::Command* command : tool::AllCommands())
        std::fprintf(stderr, "  %s\n", command->usage);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // Receives and sends hold account passwords: no core file may carry them.
    platform::ForbidCoreDumps();
    if (argc >= 2) {
        for (const tool::Command* command : tool::AllCommands()) {
            if (std::strcmp(argv[1], command->name) == 0)
                return command->run(tool::Arguments(argv + 2, argv + argc));
        }
    }
#ifdef VELM_TOOL_ALL_NAME
    // A command this tool leaves out, or none: the tool with every command runs in its place.
    const std::string all = (platform::GetProgramFolder() / VELM_TOOL_ALL_NAME).string();
    ::execv(all.c_str(), argv);
    std::fprintf(stderr, "cannot start %s: %s\n", all.c_str(), std::strerror(errno));
#endif
    return usage();
}
