/*
 * Tests EditCommandTarget, which picks what an edit command acts on from the view kind and list
 * id. The table crosses edit commands with views. Copy and select-all reach the content view in
 * the folder, trash, junk and backup views. Drafts send every edit command listed to the text
 * view. The address list takes only select-all, and sent, pending and web mail take none of those
 * tried.
 */
#include "mainwnd/EditCommands.h"

#include <gtest/gtest.h>

#include "store/ListIds.h"

using namespace mainwnd;

namespace {

// A view as EditCommandTarget sees it; name only labels failures.
struct View {
    const char* name;
    int viewKind;
    int listId;
};

constexpr View kFolder{"folder", store::kViewMailFolder, store::kFirstFolderListId + 2};
constexpr View kTrash{"trash", store::kViewTrash, store::kTrashListId};
constexpr View kJunk{"junk", store::kViewJunk, store::kJunkListId};
constexpr View kBackup{"backup", store::kViewBackup, store::kBackupListId};
constexpr View kDrafts{"drafts", store::kViewDrafts, store::kDraftsListId};
constexpr View kSent{"sent", store::kViewSent, store::kSentListId};
constexpr View kPending{"pending", store::kViewPending, store::kPendingListId};
constexpr View kAddresses{"address list", store::kViewAddressList, store::kAddressListId};
// Web mail is paired with list id 0.
constexpr View kWebMail{"web mail", store::kViewWebMail, 0};

TEST(EditCommands, EachCommandActsOnWhatTheViewShows) {
    using T = EditTarget;
    const struct {
        int command;
        View view;
        EditTarget target;
    } cases[] = {
        {kCmdEditCopy, kFolder, T::ContentView},
        {kCmdEditCopy, kTrash, T::ContentView},
        {kCmdEditCopy, kJunk, T::ContentView},
        {kCmdEditCopy, kBackup, T::ContentView},
        {kCmdEditCopy, kDrafts, T::TextView},
        {kCmdEditCopy, kSent, T::None},
        {kCmdEditCopy, kPending, T::None},
        {kCmdEditCopy, kAddresses, T::None},
        {kCmdEditSelectAll, kFolder, T::ContentView},
        {kCmdEditSelectAll, kAddresses, T::AddressList},
        {kCmdEditSelectAll, kDrafts, T::TextView},
        {kCmdEditSelectAll, kSent, T::None},
        {kCmdEditSelectAll, kWebMail, T::None},
        {kCmdEditUndo, kDrafts, T::TextView},
        {kCmdEditCut, kDrafts, T::TextView},
        {kCmdEditPaste, kDrafts, T::TextView},
        {kCmdEditClear, kDrafts, T::TextView},
        {kCmdEditUndo, kFolder, T::None},
        {kCmdEditCut, kAddresses, T::None},
        {kCmdEditPaste, kFolder, T::None},
        {kCmdEditClear, kSent, T::None},
        {1017, kDrafts, T::None},
    };
    // The last row, 1017, gets None even in drafts, where every other command listed reaches the
    // text view.
    for (const auto& c : cases)
        EXPECT_EQ(EditCommandTarget(c.command, c.view.viewKind, c.view.listId), c.target)
            << c.command << " " << c.view.name;
}

} // namespace
