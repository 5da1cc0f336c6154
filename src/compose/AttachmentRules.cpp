/*
 * Keeps the compose window's attachment list as one "|"-joined string and decides what the
 * attachments dialog allows. It splits and joins the list, refuses paths the list cannot hold,
 * enables the dialog's buttons, plans deletions and flags files that may run when opened. All of
 * it except IsRunnableAttachment works on strings and counts only.
 */
#include "compose/AttachmentRules.h"

#include "common/TextUtil.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace compose {

std::vector<std::string> SplitAttachmentList(std::string_view list) {
    std::vector<std::string> paths;
    while (!list.empty()) {
        const size_t bar = list.find('|');
        const std::string_view field = list.substr(0, bar);
        // An empty field ends the list: "a||b" gives only "a", and "|a" gives nothing.
        if (field.empty())
            break;
        paths.emplace_back(field);
        if (bar == std::string_view::npos)
            break;
        list.remove_prefix(bar + 1);
    }
    return paths;
}

std::string JoinAttachmentList(const std::vector<std::string>& paths) {
    std::string list;
    // Through AppendAttachment an empty first path adds no "|", so {"", "b"} joins to "b".
    for (const std::string& path : paths)
        list = AppendAttachment(list, path);
    return list;
}

bool IsRefusedAttachmentPath(std::string_view path) {
    return path.empty() || path.find_first_of("|\r\n") != std::string_view::npos;
}

std::string AppendAttachment(const std::string& list, const std::string& path) {
    return list.empty() ? path : list + "|" + path;
}

std::string CleanAttachmentPath(const std::string& path) {
    std::string clean;
    for (char c : path) {
        // Each run of "/" keeps only its first slash; other separators are left alone.
        if (c == '/' && !clean.empty() && clean.back() == '/')
            continue;
        clean += c;
    }
    return clean;
}

AttachButtons AttachButtonStates(int items) {
    AttachButtons buttons;
    buttons.remove = items > 0;
    buttons.add = items < kMaxAttachmentItems;
    return buttons;
}

AttachDeletion PlanAttachDeletion(int items, std::vector<int> selected) {
    AttachDeletion plan;
    if (items <= 0)
        return plan;
    // A single item is removed whether or not it was selected.
    if (items == 1) {
        plan.rows = {0};
    } else {
        // Out-of-range rows are dropped. Sorting descending with duplicates removed lets the
        // caller delete from the bottom without shifting the rows still to delete.
        std::erase_if(selected, [items](int row) { return row < 0 || row >= items; });
        std::sort(selected.begin(), selected.end(), std::greater<>());
        selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
        if (selected.empty()) {
            plan.askToSelect = true;
            return plan;
        }
        plan.rows = std::move(selected);
    }
    const int left = items - static_cast<int>(plan.rows.size());
    // The smallest removed row, held to the last remaining row. Example: with 5 items and rows {3,
    // 1}, 3 are left and select is min(1, 2) = 1. With 3 items and row {2}, it is min(2, 1) = 1.
    plan.select = left == 0 ? -1 : std::min(plan.rows.back(), left - 1);
    return plan;
}

namespace {

bool StartsWithInterpreterLine(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<char, 2> head{};
    // A file shorter than two bytes, or one that cannot be opened, gives false.
    return in.read(head.data(), 2) && head[0] == '#' && head[1] == '!';
}

} // namespace

bool IsRunnableAttachment(const fs::path& path) {
    static constexpr std::array kRunnable = {".desktop", ".appimage", ".sh",  ".bash", ".zsh", ".csh",
                                             ".ksh",     ".py",       ".pl",  ".rb",   ".php", ".jar",
                                             ".run",     ".bin",      ".exe", ".bat",  ".cmd", ".com"};
    // extension() keeps the dot, and lowering it makes ".SH" match ".sh".
    const std::string extension = common::LowerCaseDbcs(path.extension().string());
    if (std::find(kRunnable.begin(), kRunnable.end(), extension) != kRunnable.end())
        return true;
    std::error_code ec;
    // status follows links; when it fails, the exec-bit test is skipped and only the "#!" check
    // remains.
    const fs::perms perms = fs::status(path, ec).permissions();
    if (!ec &&
        (perms & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec)) != fs::perms::none)
        return true;
    return StartsWithInterpreterLine(path);
}

} // namespace compose
