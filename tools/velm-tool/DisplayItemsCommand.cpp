// velm-tool display-items: the list-item and tree-item pages' operations on one display-item table
// of a data folder, confirmed as OK confirms them; prints the table's lines as the settings file
// keeps them.

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "Commands.h"
#include "DataStore.h"
#include "WriteLock.h"
#include "common/DisplayItemRows.h"
#include "common/SettingsFile.h"

namespace tool {

namespace {

constexpr const char* kUsage = "usage: velm-tool display-items DATA_DIR TABLE [on|off|up|down ROW]...\n";

// A whole decimal number within [low, high]; false otherwise.
bool ParseNumber(const std::string& text, int low, int high, int& value) {
    // Leading spaces are accepted, but any text after the number leaves end on a non-NUL character
    // and fails. An empty text is tested on its own because strtol leaves end at the start, where
    // *end is '\0'. An out-of-range value clamps to LONG_MAX or LONG_MIN, which then fails the
    // range test.
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || number < low || number > high)
        return false;
    value = static_cast<int>(number);
    return true;
}

// Applies one operation to one row; the page's refusal text, or empty.
std::string Apply(common::DisplayItemRows& rows, const std::string& operation, int row) {
    // Showing a row yields no refusal text.
    if (operation == "on") {
        rows.Show(row);
        return {};
    }
    if (operation == "off")
        return rows.Hide(row);
    // Moves take a one-row selection. The final branch is "down" because the caller lets through
    // only the four known operations.
    if (operation == "up")
        return rows.MoveUp({row}).refusal;
    return rows.MoveDown({row}).refusal;
}

// The table's lines of the settings file, in its order.
void PrintTableLines(const common::AppSettings& settings, int table) {
    // Scans the whole formatted settings file and keeps only the lines that start with this
    // table's key prefix. A trailing '\r' is stripped first so CRLF lines print cleanly.
    const std::string prefix = common::DisplayItemCatalogue::SettingsKeyPrefix(table);
    std::istringstream lines(common::FormatIniFilev(settings));
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.starts_with(prefix))
            std::printf("%s\n", line.c_str());
    }
}

int RunDisplayItems(const Arguments& args) {
    int table = 0;
    // An even count means DATA_DIR and TABLE followed by whole operation/ROW pairs. TABLE must lie
    // in 0..kTableCount-1.
    if (args.size() < 2 || args.size() % 2 != 0 ||
        !ParseNumber(args[1], 0, common::DisplayItemCatalogue::kTableCount - 1, table)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const bool changes = args.size() > 2;
    // The write lock is taken only when operations are given, and before the settings are loaded.
    // It is held until the function returns.
    const auto writeLock = changes ? LockForWriting(args[0]) : nullptr;
    if (changes && !writeLock)
        return 1;
    DataStore data(args[0]);
    common::DisplayItemRows rows(data.settings.displayItems, table);
    for (size_t i = 2; i < args.size(); i += 2) {
        const std::string& operation = args[i];
        int row = 0;
        if (operation != "on" && operation != "off" && operation != "up" && operation != "down") {
            std::fputs(kUsage, stderr);
            return 2;
        }
        // The row range is checked against the table as earlier steps left it, and steps apply in
        // order. For example, "up 2 up 1" moves the row at 2 up to 0.
        if (!ParseNumber(args[i + 1], 0, rows.Count() - 1, row)) {
            std::fprintf(stderr, "no row %s in table %d\n", args[i + 1].c_str(), table);
            return 2;
        }
        // The first refusal returns 1 before Store and Save run, so the steps that already
        // succeeded are not saved either.
        const std::string refusal = Apply(rows, operation, row);
        if (!refusal.empty()) {
            std::fprintf(stderr, "%s\n", refusal.c_str());
            return 1;
        }
    }
    // The edited rows go back into the settings before saving. The printed lines then come from
    // these in-memory settings once the save has succeeded.
    rows.Store(data.settings.displayItems);
    if (!data.Save())
        return 1;
    PrintTableLines(data.settings, table);
    return 0;
}

const Command kDisplayItems{
    "display-items",
    "display-items DATA_DIR TABLE [on|off|up|down ROW]...   switches and moves rows of a display-item "
    "table (0-3 the list columns: received, trash, address list, drafts; 4 the folder tree; ROW "
    "counted from 0 in display order) as the item pages do, saves the settings as OK does and "
    "prints the table's settings lines; a refused step is named on standard error and nothing is "
    "saved",
    RunDisplayItems};

} // namespace
} // namespace tool
