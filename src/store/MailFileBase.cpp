#include "store/MailFileBase.h"

#include "common/PathUtil.h"
#include "store/ListRebuildLoad.h"
#include "store/ListSet.h"
#include "store/RowFiles.h"

namespace store {

namespace {

// The sequence digits before the last "_".
constexpr size_t kCounterDigits = 2;
constexpr size_t kShortestListedTitle = 9;

} // namespace

bool IsNewMailBase(const ListSet& lists, const common::AccountTable& accounts, const ListPane& pane,
                   std::string_view mailPath) {
    const std::string title = common::GetFileTitleOfPath(mailPath);
    if (title.size() < kShortestListedTitle || title.find('_') == std::string::npos)
        return true;
    // Fewer than two characters before the last "_": the name has no base to compare.
    if (title.rfind('_') < kCounterDigits)
        return true;
    const std::string base = MailFileBase(common::GetFileNameOfPath(mailPath));
    for (int row = pane.rows.Count() - 1; row >= 0; --row) {
        const std::string rowPath = GetListRowFilePath(lists, accounts, pane, row);
        if (!rowPath.empty() && MailFileBase(common::GetFileNameOfPath(rowPath)) == base)
            return false;
    }
    return true;
}

} // namespace store
