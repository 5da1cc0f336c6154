// velm-tool dbx: the messages of a ".dbx" folder file as the other-program list shows them, and
// with --extract each message's text written as "<offset>.eml", as the list takes it out.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Commands.h"
#include "ListRowsOutput.h"
#include "common/DisplayItems.h"
#include "settings/DbxException.h"
#include "settings/DbxMappedFile.h"
#include "settings/DbxMessageList.h"
#include "settings/DbxMessageText.h"
#include "store/ListIds.h"
#include "store/ListPane.h"

namespace tool {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage = "usage: velm-tool dbx FILE [--extract OUTDIR]\n";

// Writes a file in one go, replacing one of that name: the folder is the caller's own, so no
// temporary file and rename are needed, and a hundred thousand messages take half the calls.
bool WriteWhole(const fs::path& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool written = true;
    while (written && !bytes.empty()) {
        const ssize_t done = ::write(fd, bytes.data(), bytes.size());
        if (done < 0 && errno == EINTR)
            continue;
        written = done > 0;
        if (written)
            bytes.remove_prefix(static_cast<std::size_t>(done));
    }
    return ::close(fd) == 0 && written;
}

// Writes each listed message's text into `folder`; answers whether every one was written.
bool ExtractMessages(const settings::DbxMappedFile& file, const settings::DbxMessageListing& listing,
                     const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "cannot make %s\n", folder.c_str());
        return false;
    }
    bool all = true;
    for (const settings::DbxListedMessage& message : listing.messages) {
        const std::string name = std::to_string(message.textOffset) + ".eml";
        try {
            if (!WriteWhole(folder / name, settings::TakeOutDbxMessage(file.Bytes(), message.textOffset))) {
                std::fprintf(stderr, "cannot write %s\n", (folder / name).c_str());
                all = false;
            }
        } catch (const settings::DbxException& e) {
            std::fprintf(stderr, "skipped %s: %s\n", name.c_str(), e.what());
            all = false;
        }
    }
    return all;
}

int RunDbx(const Arguments& args) {
    std::string path;
    std::optional<fs::path> extractTo;
    bool understood = true;
    for (std::size_t i = 0; i < args.size() && understood; ++i) {
        if (args[i] == "--extract" && i + 1 < args.size() && !extractTo)
            extractTo = args[++i];
        else if (!args[i].starts_with("--") && path.empty())
            path = args[i];
        else
            understood = false;
    }
    if (!understood || path.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const settings::DbxMappedFile file(path);
    if (!file.IsOpen()) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    settings::DbxMessageListing listing;
    try {
        listing = settings::ReadDbxMessageList(file.Bytes());
    } catch (const settings::DbxException& e) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), e.what());
        return 1;
    }
    const common::DisplayItemCatalogue catalogue;
    store::ListPane pane;
    pane.InitForList(store::kOtherProgramsListId, catalogue);
    // A message without date and sender is dated by its store file.
    std::optional<std::time_t> storeTime;
    std::error_code error;
    if (const fs::file_time_type changed = fs::last_write_time(path, error); !error)
        storeTime = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(changed));
    settings::AddDbxMessageRows(pane, listing, {}, storeTime);
    const int printed = PrintListRows(pane, false);
    if (extractTo && !ExtractMessages(file, listing, *extractTo))
        return 1;
    return printed;
}

const Command kDbx{
    "dbx",
    "dbx FILE [--extract OUTDIR]   the messages of a \".dbx\" folder file as the other-program "
    "list shows them, one row a line (shown columns and the message's offset, tab-separated); "
    "with --extract each message's text is written into OUTDIR as \"<offset>.eml\"",
    RunDbx};

} // namespace

} // namespace tool
