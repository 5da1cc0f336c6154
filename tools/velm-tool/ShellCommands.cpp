// velm-tool mailto-register and launcher: the handler entry of "mailto:" links and the launchers,
// written into the user's folders as the window's commands write them.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "Commands.h"
#include "ProgramChoice.h"
#include "platform/ShellEntries.h"

namespace tool {

namespace {

// Exit status 1 with the error on standard error; otherwise 0, with "written" or "unchanged" and
// the file, tab-separated, on standard output.
int Report(const platform::ShellFileResult& result) {
    if (!result.ok) {
        std::fprintf(stderr, "%s\n", result.error.c_str());
        return 1;
    }
    std::printf("%s\t%s\n", result.changed ? "written" : "unchanged", result.file.c_str());
    return 0;
}

int RunMailtoRegister(const Arguments& args) {
    std::optional<std::string> program;
    std::optional<std::string> dataFolder;
    bool bad = false;
    // Only one positional argument is taken as the data folder; a second one, any other option, or
    // --program with no value after it marks the arguments bad.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--program" && i + 1 < args.size())
            program = args[++i];
        else if (!dataFolder && !args[i].starts_with("--"))
            dataFolder = args[i];
        else
            bad = true;
    }
    std::error_code ec;
    // The data folder must be an existing directory; the error-code overload keeps is_directory
    // from throwing.
    if (bad || !dataFolder || !std::filesystem::is_directory(*dataFolder, ec)) {
        std::fprintf(stderr, "usage: velm-tool mailto-register [--program PATH] DATA_DIR\n");
        return 2;
    }
    return Report(platform::RegisterMailtoHandler(
        platform::ShellPlaces::ForProgram(ChooseProgram(program, *dataFolder))));
}

int RunLauncher(const Arguments& args) {
    std::optional<std::string> program;
    std::optional<std::string> root;
    std::optional<platform::LauncherPlace> place;
    bool bad = false;
    // The place comes from the first argument that is neither --program nor --root with its value;
    // a second place, an unparsable word or a flag missing its value marks the arguments bad.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--program" && i + 1 < args.size())
            program = args[++i];
        else if (args[i] == "--root" && i + 1 < args.size())
            root = args[++i];
        else if (!place && (place = platform::ParseLauncherPlace(args[i])))
            continue;
        else
            bad = true;
    }
    if (bad || !place) {
        std::fprintf(stderr, "usage: velm-tool launcher [--program PATH] [--root DIR] desktop|applications|"
                             "autostart|root\n");
        return 2;
    }
    // Unlike mailto-register, no data folder is given to ChooseProgram here.
    platform::ShellPlaces places = platform::ShellPlaces::ForProgram(ChooseProgram(program, {}));
    // Set after the places are built, so --root replaces the driveRoot that ForProgram chose.
    if (root)
        places.driveRoot = *root;
    return Report(platform::WriteLauncher(*place, places));
}

const Command kMailtoRegister{"mailto-register",
                              "mailto-register [--program PATH] DATA_DIR   make the program the handler of "
                              "mailto: links (entry and default in the user's folders)",
                              RunMailtoRegister};
const Command kLauncher{
    "launcher",
    "launcher [--program PATH] [--root DIR] PLACE   write the launcher of PLACE (desktop, "
    "applications, autostart, root)",
    RunLauncher};

} // namespace

} // namespace tool
