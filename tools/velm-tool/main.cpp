// velm-tool: runs the program's own logic without a window, one subcommand per job, for tests,
// benchmarks and checks by hand.

#include <cstdio>
#include <cstring>

#include "Commands.h"

namespace {

struct Command {
    const char* name;
    const char* usage;
    int (*run)(const tool::Arguments&);
};

const Command kCommands[] = {
    {"mkstore", "mkstore DIR                    create the data folder layout in DIR", tool::RunMkstore},
    {"rename-account", "rename-account DIR OLD NEW     rename an account and move its folders",
     tool::RunRenameAccount},
};

int usage() {
    std::fprintf(stderr, "usage: velm-tool COMMAND ARGS...\n");
    for (const Command& command : kCommands)
        std::fprintf(stderr, "  %s\n", command.usage);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return usage();
    for (const Command& command : kCommands) {
        if (std::strcmp(argv[1], command.name) == 0)
            return command.run(tool::Arguments(argv + 2, argv + argc));
    }
    return usage();
}
