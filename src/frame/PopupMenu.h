#pragma once
// A popup menu as data: the items a right-click menu holds in order (command, caption, enabled,
// checked, submenu), built afresh each time it opens. The window makes a menu of them; tests and
// velm-tool read them without a window.

#include <string>
#include <string_view>
#include <vector>

namespace frame {

struct PopupItem {
    int id = 0;          // the command; 0 for a separator or a submenu
    std::string caption; // "&" before the access key, "\t" before the key text
    bool enabled = true;
    bool checked = false;
    bool checkable = false;
    int mark = 0; // 1-8: an owner-drawn mark item, painted in that mark's colour
    // The button image it shows (resources::Icon); empty: the image of its command's button.
    std::string icon;
    std::vector<PopupItem> submenu;

    bool IsSeparator() const { return id == 0 && submenu.empty() && caption.empty(); }
    bool IsSubmenu() const { return !submenu.empty(); }
    bool operator==(const PopupItem&) const = default;
};

using PopupItems = std::vector<PopupItem>;

// Appends items to a popup in menu order.
class PopupBuilder {
public:
    PopupBuilder& Item(int id, std::string caption);
    // A checkable item, shown checked when `checked`.
    PopupBuilder& Check(int id, std::string caption, bool checked);
    PopupBuilder& Separator();
    // A submenu; one without items is left out, as an empty popup is never shown.
    PopupBuilder& Submenu(std::string caption, PopupItems items);
    // An owner-drawn mark item showing the mark's symbol.
    PopupBuilder& Mark(int id, int mark, std::string symbol);
    PopupBuilder& Append(const PopupItems& items);
    // The last item shows this button image in place of its command's.
    PopupBuilder& WithIcon(std::string name);
    bool Empty() const { return m_items.empty(); }
    PopupItems Take() { return std::move(m_items); }

private:
    PopupItems m_items;
};

// The first item (depth first, submenus included) with that command; null when none has it.
const PopupItem* FindPopupItem(const PopupItems& items, int id);
// The commands of the items in menu order, submenus included, separators left out.
std::vector<int> PopupCommandIds(const PopupItems& items);

// One item a line: command, caption (its "\t" shown as "\\t") and state ("-" enabled, "disabled",
// "checked", "unchecked", a greyed checkable "disabled checked" or "disabled unchecked"; a mark
// item: "mark N"); a separator is "-", a submenu ">" and its
// caption, its items indented by two spaces.
std::string FormatPopup(const PopupItems& items);

} // namespace frame
