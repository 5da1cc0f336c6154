#pragma once
// The subcommands of velm-tool; each takes its own arguments and answers the exit code.

#include <string>
#include <vector>

namespace tool {

using Arguments = std::vector<std::string>;

int RunMkstore(const Arguments& args);
int RunRenameAccount(const Arguments& args);

} // namespace tool
