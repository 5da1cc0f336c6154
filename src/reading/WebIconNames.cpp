/*
 * Rules for the icon file names, free of any widget: a name check that keeps names inside the
 * folder, the choice of a new name, the plan for a tab's page, the recording of a request's
 * outcome into the history or the home setting, and the removal of files no name keeps.
 * KeptIconNames builds the list RemoveUnnamedIconFiles spares.
 */
#include "reading/WebIconNames.h"

#include <algorithm>
#include <system_error>

#include "common/TextUtil.h"
#include "reading/WebTabModel.h"

namespace reading {

// Bytes below 0x20 and 0x7f are refused while bytes above 0x7f pass, so multibyte names stay; a
// leading "." rules out "." and "..".
bool IsPlainIconFileName(std::string_view name) {
    if (name.empty() || name.front() == '.')
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f;
    });
}

std::string ChooseIconFileName(int position, std::string_view pageUrl, std::string_view homeUrl,
                               std::string_view entryUrl, uint64_t tick) {
    // E.g. the home tab on the home URL gives "0.ico", elsewhere "T0.ico"; tab 3 on its entry's
    // URL "3.ico", elsewhere with tick 123456 "123456.ico".
    if (position == 0)
        return common::CompareUrls(pageUrl, homeUrl) == 0 ? "0.ico" : "T0.ico";
    if (common::CompareUrls(pageUrl, entryUrl) == 0)
        return std::to_string(position) + ".ico";
    return std::to_string(tick) + ".ico";
}

IconPlan PlanIconRequest(const IconFacts& facts) {
    IconPlan plan;
    // An out-of-range position, an empty URL or title, or the failed-load title plan nothing.
    if (facts.position < 0 || facts.position >= kMaxWebTabs || facts.pageUrl.empty() ||
        facts.pageTitle.empty() || facts.pageTitle == kServerNotFoundTitle)
        return plan;
    // A pending or known name is reused; only a tab without one gets a new name.
    plan.name = facts.tabIconName.empty() ? ChooseIconFileName(facts.position, facts.pageUrl, facts.homeUrl,
                                                               facts.entryUrl, facts.tick)
                                          : facts.tabIconName;
    if (plan.name == kNoIconName || !IsPlainIconFileName(plan.name) ||
        (facts.fileExists && facts.fileExists(plan.name))) {
        // A name that is no plain file name is treated as a site without an icon: nothing is
        // written under it.
        if (!IsPlainIconFileName(plan.name))
            plan.name = kNoIconName;
        plan.kind = IconPlan::kKnown;
        return plan;
    }
    plan.kind = IconPlan::kAsk;
    return plan;
}

// E.g. tab 2 unsaved on its entry's URL writes "None" to the entry and answers "None"; unsaved on
// another URL records nothing and answers empty, so the next load asks again. A saved icon always
// answers empty.
std::string RecordIconOutcome(const IconRecord& record, int position, const std::string& pageUrl,
                              const std::string& name, bool saved) {
    const std::string kept = saved ? name : std::string(kNoIconName);
    bool recorded = false;
    if (position == 0) {
        if (common::CompareUrls(pageUrl, record.homeUrl) == 0) {
            record.homeIconName = kept;
            recorded = true;
        }
    } else if (const int entry = FindWebTabIndex(record.history, position); entry >= 0) {
        if (common::CompareUrls(pageUrl, record.history.urls[entry]) == 0) {
            record.history.iconFiles[entry] = kept;
            recorded = true;
        }
    }
    // A page elsewhere without an icon says nothing of the tab's own site: it may be asked again.
    return recorded && !saved ? kept : std::string();
}

int RemoveUnnamedIconFiles(const std::filesystem::path& iconFolder, const std::vector<std::string>& kept) {
    std::error_code error;
    std::vector<std::filesystem::path> unnamed;
    // The names are collected first and removed afterwards, so the folder is not changed while it
    // is listed; an error opening or reading it ends the listing, and failed removals are not
    // counted.
    for (std::filesystem::directory_iterator it(iconFolder, error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file(error))
            continue;
        const std::string name = it->path().filename().string();
        if (std::find(kept.begin(), kept.end(), name) == kept.end())
            unnamed.push_back(it->path());
    }
    int removed = 0;
    for (const std::filesystem::path& path : unnamed)
        if (std::filesystem::remove(path, error))
            ++removed;
    return removed;
}

std::vector<std::string> KeptIconNames(const common::CUrlHistoryTable& history,
                                       const std::string& homeIconName) {
    std::vector<std::string> names;
    if (IsPlainIconFileName(homeIconName))
        names.push_back(homeIconName);
    // Stops at the first entry without a URL, since the entries in use run contiguously from entry
    // 0.
    for (int i = 0; i < common::kWebSlotCount && !history.urls[i].empty(); ++i)
        if (IsPlainIconFileName(history.iconFiles[i]))
            names.push_back(history.iconFiles[i]);
    return names;
}

} // namespace reading
