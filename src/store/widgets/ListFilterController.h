#pragma once
// The list filters of the shown mail folder or junk list: only unread mails, or only the mails
// sent today, this week, within a week, this month or within a month; and every mail again.
// The rows and files are store code (ListFilterApply); this keeps the selection, the caption
// line and the status texts in step.

#include <functional>
#include <memory>
#include <string>

#include "common/MailDate.h"
#include "frame/CommandTable.h"

namespace frame {
class MainWindowPort;
} // namespace frame
namespace frame {
struct RunContext;
} // namespace frame

namespace store {

// The filter commands of the list's menu.
constexpr int kCmdShowAllItems = 9002;
constexpr int kCmdShowUnreadOnly = 9005;
constexpr int kCmdShowSentThisWeek = 9006;
constexpr int kCmdShowSentWithinWeek = 9007;
constexpr int kCmdShowSentToday = 9008;
constexpr int kCmdShowSentThisMonth = 9009;
constexpr int kCmdShowSentWithinMonth = 9010;

class ListFilterController : public frame::CommandOwner {
public:
    // The local time the date filters measure from.
    using Clock = std::function<common::ListDateParts()>;

    ListFilterController(frame::RunContext& run, frame::MainWindowPort& window, Clock clock = {});
    static std::unique_ptr<frame::CommandOwner> Make(frame::RunContext& run, frame::MainWindowPort& window);

    void RegisterCommands(frame::CommandTable& table) override;

    // Filters the shown list (kinds 1-6, commands 9005-9010); other lists are left alone.
    void ApplyListFilter(int kind);
    // Takes the filter off a list (nothing when none is on); the shown list keeps its selection.
    void ClearListFilter(int listId);
    // 9002: the filter of the shown list off.
    void OnShowAllItems();

    void SetClock(Clock clock) { m_clock = std::move(clock); }
    // Whether the shown list takes filter `kind`: a folder or the junk list, and for the date
    // kinds one that shows its date column (the menu greys the others).
    bool CanFilter(int kind) const;

private:
    // The file text of the shown list's first selected row; empty when none is selected.
    std::string SelectedFileText(int listId) const;
    // The row whose file is `fileText` (state digits aside); -1 when none.
    int FindRowOfFile(int listId, const std::string& fileText) const;
    void SetFilteringState(bool on);

    frame::RunContext& m_run;
    frame::MainWindowPort& m_window;
    Clock m_clock;
};

} // namespace store
