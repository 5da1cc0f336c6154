#pragma once
// The display-item catalogue: which columns each kind of list shows and which folder-tree items are on.

#include <array>
#include <string>

namespace common {

// One entry of a catalogue table: a list column, or an item of the folder tree.
struct CDisplayItem {
    // Column text alignment (the list-view column format values).
    static constexpr int kAlignLeft = 0;
    static constexpr int kAlignRight = 1;
    static constexpr int kAlignCentre = 2;

    int position = 0;  // the entry's own number in its table; never changes
    int order = 0;     // display place, 0 first
    int show = 0;      // 0 off; 1 on; 2 always on (tree: on with its row expanded)
    int width = 0;     // column width in pixels; 0 in the tree table
    int alignment = 0; // column alignment; in the tree table the tree item id
    int required = 0;  // 1: the settings pages cannot switch the entry off
    // The entry's column number in its lists, -1 while it has no column (off, or the lists not
    // built yet); the list code sets it. Unused (0) in the tree table and in empty entries.
    int columnIndex = 0;
    std::string shortName;   // column heading or tree item name
    std::string description; // shown on the settings page

    bool operator==(const CDisplayItem&) const = default;
};

enum DisplayTable {
    kReceivedListTable = 0, // receive lists, mail folders, backup list
    kTrashTable = 1,        // trash and junk lists
    kAddressListTable = 2,  // address list
    kDraftsTable = 3,       // drafts, sent and pending lists
    kFolderTreeTable = 4,   // items of the folder tree
};

class DisplayItemCatalogue {
public:
    static constexpr int kTableCount = 5;
    static constexpr int kEntryCount = 12;
    // The order in which the settings file writes the tables.
    static constexpr int kSettingsOrder[kTableCount] = {0, 2, 1, 3, 4};

    // All tables hold their defaults.
    DisplayItemCatalogue();

    // Clears one table (0..4), or all of them for -1, and writes its defaults. Other values do nothing.
    void ResetDisplayItems(int table);

    // Entry n (0..11) of a table (0..4); std::out_of_range outside those.
    const CDisplayItem& Entry(int table, int n) const;
    CDisplayItem& Entry(int table, int n);

    // The show value of the tree entry whose item id is `id`; 0 when no entry has it.
    int IsTreeItemShown(int id) const;

    // The settings key of a table's entries without the two-digit entry number ("LList" ...);
    // nullptr for a number that is no table.
    static const char* SettingsKeyPrefix(int table);

private:
    std::array<std::array<CDisplayItem, kEntryCount>, kTableCount> m_tables;
};

} // namespace common
