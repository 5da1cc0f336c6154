#include "reading/WebHistoryEditor.h"

#include <algorithm>
#include <system_error>

#include "common/TextUtil.h"

#include "reading/WebHistoryFile.h"
#include "reading/WebHistoryTable.h"

namespace reading {

using common::CUrlHistoryTable;
using common::kWebSlotCount;

WebHistoryEditor::WebHistoryEditor(const CUrlHistoryTable& table, std::string_view homeUrl,
                                   std::string_view homeName) {
    WebHistoryRow home;
    home.url = homeUrl;
    home.name = homeName;
    home.home = true;
    m_rows.push_back(std::move(home));
    const int used = CountWebHistoryEntries(table);
    for (int i = 0; i < used; ++i) {
        m_rows.push_back({table.urls[i], table.names[i], table.logins[i], table.passwords[i],
                          table.iconFiles[i], table.tabFlags[i], false});
        if (IsHistoryIconFileName(table.iconFiles[i]) && table.iconFiles[i] != kNoWebIconName)
            m_openedIcons.insert(table.iconFiles[i]);
    }
}

int WebHistoryEditor::RowImage(const WebHistoryRow& row) {
    if (row.home)
        return kWebImageHome;
    if (!row.id.empty() || !row.password.empty())
        return kWebImageLogin;
    return row.tabFlag != 0 ? kWebImagePlain : kWebImageUnknown;
}

std::string WebHistoryEditor::PasswordColumn(const WebHistoryRow& row) {
    return row.password.empty() ? std::string() : std::string("***");
}

std::string WebHistoryEditor::DeleteRows(const std::vector<int>& selected, int& select) {
    select = -1;
    if (selected.empty())
        return std::string(kWebRowChooseToDeleteMessage);
    std::string message;
    int lowest = -1;
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const int row = *it;
        if (row < 0 || row >= static_cast<int>(m_rows.size()))
            continue;
        if (m_rows[static_cast<size_t>(row)].home) {
            message = kWebRowNotDeletableMessage;
            continue;
        }
        m_rows.erase(m_rows.begin() + row);
        lowest = row;
    }
    if (lowest >= 0)
        select = std::min(lowest, static_cast<int>(m_rows.size()) - 1);
    return message;
}

std::vector<int> WebHistoryEditor::MoveRows(const std::vector<int>& selected, bool up) {
    const int last = static_cast<int>(m_rows.size()) - 1;
    if (selected.empty() || selected.front() < 0 || selected.back() > last)
        return selected;
    if (up ? selected.front() <= 1 : (selected.front() == 0 || selected.back() == last))
        return selected;
    std::vector<int> moved = selected;
    if (up) {
        for (int& row : moved) {
            std::swap(m_rows[static_cast<size_t>(row)], m_rows[static_cast<size_t>(row - 1)]);
            --row;
        }
    } else {
        for (auto it = moved.rbegin(); it != moved.rend(); ++it) {
            std::swap(m_rows[static_cast<size_t>(*it)], m_rows[static_cast<size_t>(*it + 1)]);
            ++*it;
        }
    }
    return moved;
}

void WebHistoryEditor::SetLogin(int row, int kind, std::string_view text) {
    if (row < 1 || row >= static_cast<int>(m_rows.size()))
        return;
    WebHistoryRow& r = m_rows[static_cast<size_t>(row)];
    (kind == 1 ? r.id : r.password) = std::string(text);
}

CUrlHistoryTable WebHistoryEditor::Result(std::vector<std::string>& iconFilesToDelete) const {
    CUrlHistoryTable table;
    int entry = 0;
    for (const WebHistoryRow& row : m_rows) {
        if (row.home || row.url.empty() || entry == kWebSlotCount)
            continue;
        table.urls[entry] = row.url;
        table.names[entry] = row.name;
        table.logins[entry] = row.id;
        table.passwords[entry] = row.password;
        table.iconFiles[entry] = row.iconFile;
        table.tabFlags[entry] = row.tabFlag;
        ++entry;
    }
    AssignWebTabKeys(table);
    iconFilesToDelete.clear();
    for (const std::string& icon : m_openedIcons) {
        if (std::none_of(table.iconFiles.begin(), table.iconFiles.end(),
                         [&](const std::string& kept) { return kept == icon; }))
            iconFilesToDelete.push_back(icon);
    }
    return table;
}

WebHistoryEditOutcome ApplyWebHistoryEdit(CUrlHistoryTable& table, WebUrlRows& combo,
                                          const std::filesystem::path& dataFolder, std::string_view homeUrl,
                                          const CUrlHistoryTable& edited,
                                          const std::vector<std::string>& iconFilesToDelete, bool jumped,
                                          int jumpEntry, std::string_view shownRowText) {
    WebHistoryEditOutcome outcome;
    outcome.changed = WebHistoryChanged(table, edited);
    table = edited;
    AssignWebTabKeys(table);
    std::error_code error;
    for (const std::string& icon : iconFilesToDelete) {
        if (const std::filesystem::path path = WebIconPath(dataFolder, icon); !path.empty())
            std::filesystem::remove(path, error);
    }
    InitWebUrlRows(combo, table, homeUrl);
    const std::string shown = common::LowerCaseDbcs(shownRowText);
    for (size_t row = 0; row < combo.rows.size(); ++row) {
        if (!shown.empty() && common::LowerCaseDbcs(combo.rows[row]) == shown) {
            outcome.selectRow = static_cast<int>(row);
            break;
        }
    }
    if (!jumped)
        return outcome;
    outcome.jump = true;
    if (jumpEntry < 0 || jumpEntry >= CountWebHistoryEntries(table)) {
        outcome.jumpUrl = homeUrl;
        outcome.selectRow = 0;
        return outcome;
    }
    outcome.jumpTab = WebTabOfEntry(table, jumpEntry);
    outcome.jumpUrl = table.urls[jumpEntry];
    outcome.selectRow = std::max(table.comboRows[jumpEntry], 0);
    return outcome;
}

bool WebHistoryChanged(const CUrlHistoryTable& before, const CUrlHistoryTable& after) {
    for (int i = 0; i < kWebSlotCount; ++i) {
        if (before.urls[i] != after.urls[i] || before.logins[i] != after.logins[i] ||
            before.passwords[i] != after.passwords[i] || before.tabFlags[i] != after.tabFlags[i])
            return true;
    }
    return false;
}

} // namespace reading
