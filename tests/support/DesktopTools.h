#pragma once
// For tests that need programs of a desktop session (a private X display, the accessibility bus,
// the desktop-entry tools): on a developer's machine a missing one skips the test; in CI (CI set)
// it fails it, so the run never passes by skipping.

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>

#include "support/Process.h"
#include "support/XvfbDisplay.h"

namespace testsupport {

inline bool RunByCi() {
    const char* ci = std::getenv("CI");
    return ci && *ci;
}

// Ends the test when `missing` (the programs a check found not there) names any: skipped on a
// developer's machine, failed in CI. A macro, as only the test's own body can end it.
#define VELM_SKIP_WHEN_MISSING(missing)                                                                      \
    do {                                                                                                     \
        const std::string velmMissingPrograms = (missing);                                                   \
        if (!velmMissingPrograms.empty()) {                                                                  \
            ASSERT_FALSE(::testsupport::RunByCi()) << "missing:" << velmMissingPrograms;                     \
            GTEST_SKIP() << "missing:" << velmMissingPrograms;                                               \
        }                                                                                                    \
    } while (false)

// The programs a walk over the accessibility bus needs that are not there, with those of
// `alsoNeeded` (the pointer driver of a walk that drags or clicks); empty when all are.
inline std::string MissingAccessibilityBusPrograms(std::initializer_list<const char*> alsoNeeded = {}) {
    std::string missing;
    for (const char* program : {XvfbDisplay::kProgram, "/usr/bin/dbus-run-session",
                                "/usr/libexec/at-spi-bus-launcher", "/usr/bin/python3"})
        if (!std::filesystem::exists(program))
            missing += std::string(" ") + program;
    for (const char* program : alsoNeeded)
        if (!std::filesystem::exists(program))
            missing += std::string(" ") + program;
    if (missing.empty() && RunProcess({"/usr/bin/python3", "-c", "import pyatspi"}).exitCode != 0)
        missing += " python3-pyatspi";
    return missing;
}

// The machine-wide XDG folders (XDG_DATA_DIRS, XDG_CONFIG_DIRS) for a test's session, moved into
// `root` beside its own HOME, XDG_DATA_HOME and XDG_CONFIG_HOME: the handlers and defaults of the
// machine's other programs (another mail program's "mailto:" entry) never reach the test.
inline std::map<std::string, std::string> PrivateXdgSystemFolders(const std::filesystem::path& root) {
    return {{"XDG_DATA_DIRS", (root / "system-data").string()},
            {"XDG_CONFIG_DIRS", (root / "system-config").string()}};
}

} // namespace testsupport
