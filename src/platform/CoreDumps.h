#pragma once
// Keeps the process out of core dumps and away from other processes' debuggers: the program and
// its tool hold mail passwords in memory for most of a run.

namespace platform {

// Marks this process non-dumpable (no core file, no ptrace by the same user). False when the
// kernel refuses; the run goes on either way.
bool ForbidCoreDumps();

} // namespace platform
