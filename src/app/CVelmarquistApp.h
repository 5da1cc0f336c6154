#pragma once
// The application: starts a run as the one copy of its data folder, or hands its command line
// to the copy that runs, and ends when the main window's run ends.

#include <QStringList>

#include <string>

namespace app {

class CVelmarquistApp {
public:
    CVelmarquistApp(int& argc, char** argv);
    // The whole run; answers the process exit code.
    int InitInstance();

    // The command line as one text with every double quote left out.
    static std::string BuildCommandLine(const QStringList& arguments);
    // Longest command line handed on; a longer one is dropped with a message.
    static constexpr size_t kMaxCommandLineBytes = 32 * 1024;

private:
    int m_argc;
    char** m_argv;
};

// The colour style: 1 and 2 are kept, anything else means the plain system colours (0).
int ColorStyleFromProfile(int stored);

} // namespace app
