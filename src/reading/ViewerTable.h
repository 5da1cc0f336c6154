#pragma once
// The main window's open viewer windows and the choices made before one opens. Each viewer is
// known by a number of its own and shows its list by the list's id, never by a pointer into the
// list, so a folder that goes away leaves nothing dangling: its viewers are found by id and closed.
// There is no limit on how many are tracked, so every viewer is closed at the end of the window.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace reading {

class ViewerTable {
public:
    // Registers a new viewer of the list; the number is never reused within the run.
    int Add(int listId);
    // False for a number no longer (or never) registered, such as a closing notice that arrives
    // after the window closed every viewer.
    bool Remove(int viewer);
    std::optional<int> ListOf(int viewer) const;
    // The viewers that show the list, oldest first (to close them when its folder is deleted).
    std::vector<int> ViewersOfList(int listId) const;
    // Every registered viewer, oldest first, and the table emptied.
    std::vector<int> TakeAll();
    size_t Count() const { return m_lists.size(); }

private:
    std::map<int, int> m_lists; // viewer number -> list id
    int m_next = 1;
};

// What opening a row in a viewer does.
enum class ViewerOpening {
    kOpen,       // a viewer opens (also with no row selected)
    kNothing,    // the row's mail file is missing
    kCannotShow, // a trash row of a deleted send item or address: "このアイテムは表示できません"
    kOpenInShell, // a certificate file: the desktop opens it
};
// `path` empty when no row is selected; `rowFlags` the row's hidden flag cell.
ViewerOpening DecideViewerOpening(int listId, const std::string& path, bool fileExists, uint32_t rowFlags);

// A viewer's own work files, apart from the display worker's and every other viewer's, so that
// one parse never overwrites what another window shows.
struct ViewerWorkFiles {
    std::filesystem::path text;      // the parsed text
    std::filesystem::path htmlPage;  // the HTML page of an HTML mail
    std::filesystem::path textPage;  // the page the text is shown in
    std::filesystem::path blankPage; // the page shown with no row selected
    std::filesystem::path attf;      // the attachments the parse saves
};
ViewerWorkFiles ViewerWorkFilesOf(const std::filesystem::path& workTempFolder, int viewer);

} // namespace reading
