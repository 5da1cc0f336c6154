/*
 * Turns the folder table's sorting settings into prepared SortFolder records and picks the folder
 * a received mail goes to. The constructor walks the folders by ordinal and keeps those that take
 * part. MakeSortFolder lowers the address lists and the ignore-case Subject texts once per folder,
 * and SortMail lowers the mail's parts once per mail, so each test is a plain compare.
 * ChooseSortFolder first runs the condition test over every folder and only then the account test.
 * A condition folder therefore wins over an account folder whatever their ordinals.
 */
#include "transport/SortRules.h"

#include "common/AddressSplit.h"
#include "common/TextUtil.h"
#include "store/ListIds.h"

namespace transport {

namespace {

// Only spaces and tabs are trimmed. An all-blank text gives an empty view, for example "  a@b \t"
// gives "a@b" and " \t" gives "".
std::string_view trimBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
    // An empty item never matches, so a mail with no From address is not sorted by a sender list.
    if (item.empty())
        return false;
    for (const std::string& entry : list) {
        if (entry == item)
            return true;
    }
    return false;
}

bool conditionHolds(const SortFolder::Condition& condition, const SortMail& mail) {
    // An ignore-case condition's text was lowered in MakeSortFolder, so it is compared against the
    // lowered subject.
    const std::string& subject = condition.ignoreCase ? mail.lowerSubject : mail.subject;
    // When both flags are set, atStart decides. When neither is set, the condition never holds.
    if (condition.atStart)
        return subject.starts_with(condition.text);
    if (condition.anywhere)
        return !subject.empty() && subject.find(condition.text) != std::string::npos;
    return false;
}

} // namespace

std::vector<std::string> SplitSortAddresses(const std::string& list) {
    std::vector<std::string> items;
    std::string_view rest = list;
    // For example, "A@x, ,b@y," gives ["a@x", "b@y"]: the blank middle item and the empty item
    // after the trailing comma are skipped.
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        const std::string_view item = trimBlanks(rest.substr(0, comma));
        if (!item.empty())
            items.push_back(common::LowerCaseDbcs(item));
        // The last item has no comma after it; substr(0, npos) above already took the rest of the
        // text.
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return items;
}

SortMail::SortMail(const common::CMailHeader& header)
    : sender(common::LowerCaseDbcs(trimBlanks(header.fromAddress))), subject(header.subject),
      lowerSubject(common::LowerCaseDbcs(header.subject)) {
    // The To line carries its "To: " in front.
    if (header.toLine.size() > 4) {
        // Only a To line longer than its four-character prefix is split. Items with an empty
        // address are dropped.
        for (const common::AddressListItem& item :
             common::SplitAddressList(std::string_view(header.toLine).substr(4))) {
            if (!item.address.empty())
                recipients.push_back(common::LowerCaseDbcs(item.address));
        }
    }
}

SortFolder MakeSortFolder(const store::ListPane& pane) {
    const common::CConditionList& rules = pane.settings.sorting;
    SortFolder folder;
    folder.listId = pane.listId;
    folder.ordinal = pane.ordinal;
    folder.folderPath = pane.folderPath;
    folder.kind = rules.kind;
    folder.flagWord = rules.flagWord;
    folder.accountText = rules.serverText;
    folder.senders = SplitSortAddresses(rules.fromText);
    folder.recipients = SplitSortAddresses(rules.toText);
    // Empty keyword slots are skipped, so conditions keep slot order with the gaps closed. For
    // example, slots 0 and 2 filled give two conditions.
    for (int n = 0; n < common::kConditionCount; ++n) {
        if (rules.keywords[n].empty())
            continue;
        SortFolder::Condition condition;
        condition.ignoreCase = (rules.flags[n] & kConditionIgnoreCase) != 0;
        condition.atStart = (rules.flags[n] & kConditionAtStart) != 0;
        condition.anywhere = (rules.flags[n] & kConditionAnywhere) != 0;
        // The text is lowered here once rather than for every mail tested.
        condition.text = condition.ignoreCase ? common::LowerCaseDbcs(rules.keywords[n]) : rules.keywords[n];
        folder.conditions.push_back(std::move(condition));
    }
    return folder;
}

SortRules::SortRules(const store::FolderTable& table, const common::DisplayItemCatalogue& catalogue) {
    // The tree setting is read once, so a later change to the tree does not affect these rules.
    const bool userFoldersShown = catalogue.IsTreeItemShown(store::kTreeFolderGroupId) != 0;
    for (int ordinal = 0; ordinal < store::kFolderCount; ++ordinal) {
        const store::ListPane* pane = table.FindFolderByOrdinal(ordinal);
        if (pane == nullptr || !pane->inUse)
            continue;
        const bool receiveFolder = pane->folderKind == store::kFolderAccountReceive;
        // Only top-level receive folders are left out; nested receive folders take part whatever
        // the tree shows.
        if (receiveFolder && pane->nestingLevel == 0)
            continue;
        if (!receiveFolder && !userFoldersShown)
            continue;
        if (pane->settings.sorting.kind == kSortNone)
            continue;
        m_folders.push_back(MakeSortFolder(*pane));
    }
}

bool SortRules::FindSortFolder(const SortMail& mail, const SortFolder& folder) {
    // A folder of any other kind never matches here, even when its address lists or conditions are
    // filled. Senders are tested first, then each To recipient, then the Subject conditions; any
    // single hit is enough.
    if (folder.kind != kSortByConditions)
        return false;
    if (contains(folder.senders, mail.sender))
        return true;
    for (const std::string& recipient : mail.recipients) {
        if (contains(folder.recipients, recipient))
            return true;
    }
    for (const SortFolder::Condition& condition : folder.conditions) {
        if (conditionHolds(condition, mail))
            return true;
    }
    return false;
}

bool SortRules::FindSortFolder(const common::CMailHeader& header, const SortFolder& folder) {
    return FindSortFolder(SortMail(header), folder);
}

bool SortRules::MatchServerSortRule(const SortFolder& folder, const std::string& accountName) {
    // An empty account text never matches, not even an empty account name.
    return folder.kind == kSortByAccount && !folder.accountText.empty() && folder.accountText == accountName;
}

// The header is not used; this overload only calls the two-argument test.
bool SortRules::MatchServerSortRule(const common::CMailHeader&, const SortFolder& folder,
                                    const std::string& accountName) {
    return MatchServerSortRule(folder, accountName);
}

std::optional<SortTarget> SortRules::ChooseSortFolder(const common::CMailHeader& header,
                                                      const std::string& accountName) const {
    auto target = [](const SortFolder& folder) {
        return SortTarget{folder.listId, folder.folderPath, folder.flagWord};
    };
    const SortMail mail(header);
    // For example, if folder 3 sorts by account and folder 7 by conditions, and both match, folder
    // 7 is chosen because every condition folder is tried first.
    for (const SortFolder& folder : m_folders) {
        if (FindSortFolder(mail, folder))
            return target(folder);
    }
    for (const SortFolder& folder : m_folders) {
        if (MatchServerSortRule(folder, accountName))
            return target(folder);
    }
    return std::nullopt;
}

} // namespace transport
