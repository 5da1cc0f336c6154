// velm-help-pages: puts the help beside the built program. The pages, written in UTF-8, are
// written in Shift_JIS as their META says; the style sheet is the one the program writes with its
// default face; the two lists of keys are made from the keys of the command table's rows, so they
// always name the keys the window has.
//
// Usage: velm-help-pages SOURCE PROGRAM_FOLDER
// SOURCE is laid out as the program's folder: its pages go beside the program, those of its
// "help" folder into the help folder.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/AtomicFile.h"
#include "common/DataFolder.h"
#include "common/PathUtil.h"
#include "frame/CommandTable.h"
#include "mainwnd/HelpPages.h"
#include "mainwnd/MainKeys.h"
#include "mainwnd/MenuBarCommands.h"
#include "mainwnd/ShortcutList.h"
#include "platform/Codepage.h"

namespace {

namespace fs = std::filesystem;

bool WriteShiftJis(const fs::path& target, const std::string& utf8) {
    bool lossless = true;
    const std::string bytes = platform::FromUtf8(utf8, "CP932", &lossless);
    if (!lossless) {
        std::fprintf(stderr, "%s: a character Shift_JIS cannot hold\n", target.string().c_str());
        return false;
    }
    if (!common::WriteFileAtomically(target, bytes)) {
        std::fprintf(stderr, "%s: cannot be written\n", target.string().c_str());
        return false;
    }
    return true;
}

bool CopyPage(const fs::path& source, const fs::path& target) {
    const std::optional<std::string> text = common::ReadWholeFile(source);
    if (!text) {
        std::fprintf(stderr, "%s: cannot be read\n", source.string().c_str());
        return false;
    }
    return WriteShiftJis(target, *text);
}

// Every page of `source` into `target`, false when one is not written.
bool CopyPages(const fs::path& source, const fs::path& target) {
    std::error_code error;
    std::vector<fs::path> pages;
    for (const fs::directory_entry& entry : fs::directory_iterator(source, error))
        if (entry.is_regular_file() && entry.path().extension() == ".htm")
            pages.push_back(entry.path());
    if (error) {
        std::fprintf(stderr, "%s: %s\n", source.string().c_str(), error.message().c_str());
        return false;
    }
    std::sort(pages.begin(), pages.end());
    bool written = true;
    for (const fs::path& page : pages)
        written = CopyPage(page, target / page.filename()) && written;
    return written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: velm-help-pages SOURCE PROGRAM_FOLDER\n");
        return 2;
    }
    const fs::path source = argv[1];
    const fs::path program = argv[2];
    const fs::path help = common::GetHelpFolder(program);
    std::error_code error;
    fs::create_directories(help, error);
    if (error) {
        std::fprintf(stderr, "%s: %s\n", help.string().c_str(), error.message().c_str());
        return 1;
    }
    bool written = CopyPages(source, program);
    written = CopyPages(source / "help", help) && written;
    written = WriteShiftJis(help / mainwnd::kHelpStyleSheetName,
                            mainwnd::HelpStyleSheet(mainwnd::kDefaultHelpFontFace)) &&
              written;
    frame::CommandTable table;
    mainwnd::DescribeMenuBarCommands(table);
    mainwnd::DescribeMainKeys(table);
    for (mainwnd::ShortcutScope scope :
         {mainwnd::ShortcutScope::kMainWindow, mainwnd::ShortcutScope::kWebMail})
        written = WriteShiftJis(help / mainwnd::ShortcutListFileName(scope),
                                mainwnd::ShortcutListPage(table, scope)) &&
                  written;
    return written ? 0 : 1;
}
