#pragma once
// The names of the web tabs' site icons in the icon folder and the rules that decide, for a tab
// and the page it shows, whether its icon is known, must be asked for, or is known to be missing.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/WebTables.h"

namespace reading {

// The name that marks a site without an icon; no file goes with it.
inline constexpr std::string_view kNoIconName = "None";

// A name the icon folder may hold: not empty, no separator, no control character, no leading
// ".", so a name read from a file never points outside the folder.
bool IsPlainIconFileName(std::string_view name);

// The icon file name for the page a tab shows: the home tab's "0.ico" for the home address and
// "T0.ico" for any other page; tab n's "n.ico" for its own entry's address, else a name made
// from `tick` (a fresh number for a page elsewhere).
std::string ChooseIconFileName(int position, std::string_view pageUrl, std::string_view homeUrl,
                               std::string_view entryUrl, uint64_t tick);

// What a tab that finished a load (or was selected) does about its icon.
struct IconPlan {
    enum Kind {
        kNothing, // no page, no title, or a failed load
        kKnown,   // the name is kept as the tab's: its file exists or the site has none
        kAsk,     // the engine's icon for the page is wanted under `name`
    };
    Kind kind = kNothing;
    std::string name;
};

struct IconFacts {
    int position = 0;
    std::string pageUrl;
    std::string pageTitle;
    std::string tabIconName; // the tab's pending or known name (empty: none)
    std::string homeUrl;
    std::string entryUrl; // the address of the tab's entry (tabs 1 and up)
    uint64_t tick = 0;
    // Whether the icon folder holds a file of that name.
    std::function<bool(const std::string& name)> fileExists;
};

IconPlan PlanIconRequest(const IconFacts& facts);

// Where the outcome of an icon request is kept: the home icon's setting, the entries' names.
struct IconRecord {
    common::CUrlHistoryTable& history;
    std::string& homeIconName;
    const std::string& homeUrl;
};

// Records how a request for tab `position` ended: under `name` when the icon was saved, as
// "None" when the page had none. The home tab's name changes only for a page of the home
// address, an entry's only for a page of the entry's address. Answers the name the tab keeps:
// "None" when it was recorded so (it is not asked again), else empty (the file tells).
std::string RecordIconOutcome(const IconRecord& record, int position, const std::string& pageUrl,
                              const std::string& name, bool saved);

// Removes from the icon folder every regular file that none of `kept` names; answers how many.
int RemoveUnnamedIconFiles(const std::filesystem::path& iconFolder, const std::vector<std::string>& kept);

// The names the history and the home setting keep, as RemoveUnnamedIconFiles takes them.
std::vector<std::string> KeptIconNames(const common::CUrlHistoryTable& history,
                                       const std::string& homeIconName);

} // namespace reading
