#pragma once
// The sorting rules of the mail folders, taken from the folder table at the start of a receive
// run so the receive worker can choose a received mail's folder without touching the table.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/DisplayItems.h"
#include "common/MailRecords.h"
#include "store/FolderTable.h"
#include "transport/ReceiveSeams.h"

namespace transport {

// "DistKind": how a folder takes mail.
enum SortKind {
    kSortNone = 0,
    kSortByAccount = 1,
    kSortByConditions = 2,
};

// Condition flags ("DistKeyFlag%02d") and the flag word's case-box bit ("DistFlag").
inline constexpr int kConditionAtStart = 0x100;
inline constexpr int kConditionAnywhere = 0x200;
inline constexpr int kConditionIgnoreCase = 0x400;
inline constexpr uint32_t kSortIgnoreCaseBox = 0x400;

// One folder's rules, prepared so a mail is tested against it without further copying.
struct SortFolder {
    struct Condition {
        std::string text; // lowered already when ignoreCase
        bool atStart = false;
        bool anywhere = false;
        bool ignoreCase = false;
    };

    int listId = 0;
    int ordinal = -1;
    std::string folderPath;
    int kind = kSortNone;
    uint32_t flagWord = 0;
    std::string accountText;             // "DistSrv"
    std::vector<std::string> senders;    // "DistFrom", lowered
    std::vector<std::string> recipients; // "DistTom", lowered
    std::vector<Condition> conditions;   // the slots with a text, in slot order
};

// The parts of a mail the rules look at, lowered once per mail.
struct SortMail {
    explicit SortMail(const common::CMailHeader& header);

    std::string sender;                  // From address, lowered
    std::vector<std::string> recipients; // To addresses, lowered; Cc is not looked at
    std::string subject;
    std::string lowerSubject;
};

// Prepares one folder's conditions; `takesPart` folders only are kept by SortRules.
SortFolder MakeSortFolder(const store::ListPane& pane);

// The items of a comma-separated address list, blanks around them dropped, empty items skipped,
// lowered.
std::vector<std::string> SplitSortAddresses(const std::string& list);

class SortRules {
public:
    // No folder takes part: no mail is sorted.
    SortRules() = default;
    // The folders that take part, in ordinal order: every folder in use that is not an account's
    // top-level receive folder. Folders outside the account receive folders take part only while
    // the tree shows the user mail folders (tree item 40002).
    SortRules(const store::FolderTable& table, const common::DisplayItemCatalogue& catalogue);

    // The condition test (kind 2): the sender in the From list, a To recipient in the To list, or
    // a Subject condition.
    static bool FindSortFolder(const SortMail& mail, const SortFolder& folder);
    static bool FindSortFolder(const common::CMailHeader& header, const SortFolder& folder);
    // The account test (kind 1): the folder's account text is the receiving account's name.
    static bool MatchServerSortRule(const SortFolder& folder, const std::string& accountName);
    static bool MatchServerSortRule(const common::CMailHeader& header, const SortFolder& folder,
                                    const std::string& accountName);

    // The folder a received mail goes to: the first folder whose conditions hold, else the first
    // that sorts by the receiving account, else none.
    std::optional<SortTarget> ChooseSortFolder(const common::CMailHeader& header,
                                               const std::string& accountName) const;

    const std::vector<SortFolder>& folders() const { return m_folders; }

private:
    std::vector<SortFolder> m_folders;
};

} // namespace transport
