/*
 * Builds popup menus as plain item lists through a chaining builder, and reads them back without a
 * window. FindPopupItem looks up a command's item depth first, PopupCommandIds lists the commands
 * in menu order, and FormatPopup prints one line per item.
 */
#include "frame/PopupMenu.h"

#include <utility>

namespace frame {

PopupBuilder& PopupBuilder::Item(int id, std::string caption) {
    PopupItem item;
    item.id = id;
    item.caption = std::move(caption);
    m_items.push_back(std::move(item));
    return *this;
}

// Reuses Item, so the flags land on the item that call just appended.
PopupBuilder& PopupBuilder::Check(int id, std::string caption, bool checked) {
    Item(id, std::move(caption));
    m_items.back().checkable = true;
    m_items.back().checked = checked;
    return *this;
}

PopupBuilder& PopupBuilder::Separator() {
    // A default item (id 0, no caption, no submenu) is exactly what IsSeparator recognises.
    m_items.emplace_back();
    return *this;
}

// The submenu item keeps id 0, but its caption and children stop IsSeparator from matching it.
PopupBuilder& PopupBuilder::Submenu(std::string caption, PopupItems items) {
    if (items.empty())
        return *this;
    PopupItem item;
    item.caption = std::move(caption);
    item.submenu = std::move(items);
    m_items.push_back(std::move(item));
    return *this;
}

PopupBuilder& PopupBuilder::Mark(int id, int mark, std::string symbol) {
    PopupItem item;
    item.id = id;
    item.caption = std::move(symbol);
    item.mark = mark;
    m_items.push_back(std::move(item));
    return *this;
}

PopupBuilder& PopupBuilder::Append(const PopupItems& items) {
    m_items.insert(m_items.end(), items.begin(), items.end());
    return *this;
}

PopupBuilder& PopupBuilder::WithIcon(std::string name) {
    // With no items yet there is no last item, so the icon is dropped.
    if (!m_items.empty())
        m_items.back().icon = std::move(name);
    return *this;
}

const PopupItem* FindPopupItem(const PopupItems& items, int id) {
    for (const PopupItem& item : items) {
        // An item is checked before its submenu. Id 0 never matches, so separators and submenu
        // headers are never returned.
        if (item.id == id && !item.IsSubmenu() && id != 0)
            return &item;
        if (const PopupItem* inner = FindPopupItem(item.submenu, id))
            return inner;
    }
    return nullptr;
}

namespace {

void CollectIds(const PopupItems& items, std::vector<int>& ids) {
    for (const PopupItem& item : items) {
        // A submenu contributes its children's ids, never an id of its own.
        if (item.IsSubmenu())
            CollectIds(item.submenu, ids);
        else if (!item.IsSeparator())
            ids.push_back(item.id);
    }
}

void FormatInto(const PopupItems& items, const std::string& indent, std::string& out) {
    for (const PopupItem& item : items) {
        out += indent;
        if (item.IsSeparator()) {
            out += "-\n";
            continue;
        }
        if (item.IsSubmenu()) {
            out += ">\t" + item.caption + "\n";
            FormatInto(item.submenu, indent + "  ", out);
            continue;
        }
        std::string caption;
        // Escapes tabs so each item stays on one tab-separated line: "Open\tCtrl+O" becomes
        // "Open\\tCtrl+O".
        for (char c : item.caption)
            caption += c == '\t' ? std::string("\\t") : std::string(1, c);
        std::string state = item.mark        ? "mark " + std::to_string(item.mark)
                            : item.checkable ? (item.checked ? "checked" : "unchecked")
                                             : "-";
        // A mark item keeps "mark N" even when greyed. A greyed checked item becomes "disabled
        // checked".
        if (!item.enabled && !item.mark)
            state = item.checkable ? "disabled " + state : "disabled";
        out += std::to_string(item.id) + "\t" + caption + "\t" + state + "\n";
    }
}

} // namespace

std::vector<int> PopupCommandIds(const PopupItems& items) {
    std::vector<int> ids;
    CollectIds(items, ids);
    return ids;
}

std::string FormatPopup(const PopupItems& items) {
    std::string out;
    FormatInto(items, "", out);
    return out;
}

} // namespace frame
