/*
 * Checks the context menus of the main window's lists by their shape. ListPopup and MailListPopup
 * take a PopupContext holding the list id, row and selection counts, selection flags and options,
 * and return popup items that Shape flattens into a string of command ids. The expected strings
 * list the ids in order with '-' between groups. A few tests then pick single items by id to check
 * a caption or a mark.
 */
#include <gtest/gtest.h>

#include "mainwnd/ListPopups.h"
#include "store/ListIds.h"
#include "support/PopupShape.h"

namespace mainwnd {
namespace {

using test::CaptionOf;
using test::Shape;

// Id groups shared by many expected shapes; the two mark groups carry their own brackets, and the
// reply group is spliced in bare.
#define MARKS "[20010 20011 20012 20013 20014 20015 20016 20017]"
#define ADDRESS_MARKS "[20030 20031 20032 20033 20034 20035 20036 20037]"
#define REPLIES "[20001 20004 20003 1608 20002]"

// Sets only the list id and the row and selected counts; everything else keeps PopupContext's
// defaults.
PopupContext List(int id, int rows, int selected) {
    PopupContext context;
    context.listId = id;
    context.selection.rowCount = rows;
    context.selection.selectedCount = selected;
    return context;
}

// Takes the context by value, applies the change and returns the copy, so each case stays a single
// expression in the table.
template <typename Change> PopupContext WithChange(PopupContext context, Change change) {
    change(context);
    return context;
}

struct ListCase {
    const char* name;
    PopupContext context;
    const char* shape;
};

void ExpectShapes(const ListCase* begin, const ListCase* end) {
    for (const ListCase* c = begin; c != end; ++c)
        EXPECT_EQ(Shape(ListPopup(c->context)), c->shape) << c->name;
}

constexpr int kFolder = store::kFirstFolderListId + 4;
constexpr uint32_t kDeletedDraft = 0x10000;
constexpr uint32_t kDeletedAddress = 0x200000;

// With nothing selected only 32894 shows, plus 1820 when a copy list is pending. An empty user
// folder (kind 1) also offers 1610, but an account's receive folder (kind 0) does not, and the
// trash never offers 1820.
TEST(ListPopupsTest, ReceivedMailListsBySelection) {
    const PopupFolder user{.kind = 1};
    const PopupFolder receive{.kind = 0};
    // A single selection shows 1018 when unread or 1028 when read, and 1042 only with a mark;
    // several selected show 1018, 1028 and 1042 together. The trash and the junk list add 1040
    // after 1017, the trash drops 1819 and 1820, and hiding the junk item drops 32801.
    const ListCase cases[] = {
        {"nothing selected", List(kFolder, 3, 0), "32894"},
        {"nothing selected with a copy list waiting",
         WithChange(List(kFolder, 3, 0), [](auto& c) { c.options.copyListPending = true; }), "1820 - 32894"},
        {"empty user folder may be deleted",
         WithChange(List(kFolder, 0, 0), [&](auto& c) { c.folder = user; }), "1610 32894"},
        {"an account's own empty receive folder may not",
         WithChange(List(kFolder, 0, 0), [&](auto& c) { c.folder = receive; }), "32894"},
        {"the trash takes no paste",
         WithChange(List(store::kTrashListId, 3, 0), [](auto& c) { c.options.copyListPending = true; }),
         "32894"},
        {"several in a folder", List(kFolder, 3, 2),
         "1017 1018 1028 " MARKS " 1042 - 1819 1627 1043 23000 - 1048 32801"},
        {"several in the trash", List(store::kTrashListId, 3, 2),
         "1017 1040 1018 1028 " MARKS " 1042 - 1819 1627 1043 23000 - 1048 32801"},
        {"several deleted items in the trash",
         WithChange(List(store::kTrashListId, 3, 2), [](auto& c) { c.selection.flags = kDeletedAddress; }),
         "1017 1040 - " MARKS " 1042"},
        {"one unread mail in a folder", List(kFolder, 3, 1),
         "1017 " REPLIES " 1018 " MARKS " - 1819 1627 1043 23000 - 1048 1812 32801 - 1079"},
        {"one read, marked mail with a copy list waiting",
         WithChange(List(kFolder, 3, 1),
                    [](auto& c) {
                        c.selection.read = true;
                        c.selection.hasMark = true;
                        c.options.copyListPending = true;
                    }),
         "1017 " REPLIES " 1028 " MARKS " 1042 - 1819 1820 1627 1043 23000 - 1048 1812 32801 - 1079"},
        {"one mail in the trash: no copy list",
         WithChange(List(store::kTrashListId, 3, 1), [](auto& c) { c.options.copyListPending = true; }),
         "1017 1040 " REPLIES " 1018 " MARKS " - 1627 1043 23000 - 1048 1812 32801 - 1079"},
        {"one mail in the junk list with the junk item hidden",
         WithChange(List(store::kJunkListId, 3, 1), [](auto& c) { c.shown.junk = false; }),
         "1017 1040 " REPLIES " 1018 " MARKS " - 1819 1627 1043 23000 - 1048 1812 - 1079"},
        {"one deleted draft in the trash, marked",
         WithChange(List(store::kTrashListId, 3, 1),
                    [](auto& c) {
                        c.selection.flags = kDeletedDraft;
                        c.selection.hasMark = true;
                    }),
         "1017 1040 " MARKS " 1042 1627 - 1079"},
        {"one deleted address entry in the trash",
         WithChange(List(store::kTrashListId, 3, 1), [](auto& c) { c.selection.flags = kDeletedAddress; }),
         "1017 1040 " MARKS " - 1079"},
        {"one item of the other program's drafts",
         WithChange(List(store::kOtherProgramsListId, 3, 1),
                    [](auto& c) { c.options.externalDraftsFolder = true; }),
         "43102 43101 - 1079"},
        {"several items of the other program", List(store::kOtherProgramsListId, 3, 2), "43102"},
        {"backup month, one mail", List(store::kBackupListId, 3, 1),
         "1017 " REPLIES " 1018 " MARKS " - 1819 1627 1043 23000 - 1048 1812 32801 - 1079"},
    };
    // 1017 changes wording between a folder and the junk list, where it deletes for good rather
    // than moving to the trash.
    ExpectShapes(std::begin(cases), std::end(cases));
    EXPECT_EQ(CaptionOf(MailListPopup(List(kFolder, 1, 1)), 1017), "このメールを削除(ごみ箱へ移動)する(&D)");
    EXPECT_EQ(CaptionOf(MailListPopup(List(store::kJunkListId, 1, 1)), 1017), "このメールを完全削除する(&P)");
    EXPECT_EQ(CaptionOf(MailListPopup(List(store::kOtherProgramsListId, 1, 0)), 32894),
              "このフォルダのメールリストを再読み込みする(&W)");
    // The third mark item carries mark value 3 and keeps a caption.
    const frame::PopupItems menu = MailListPopup(List(kFolder, 1, 1));
    const frame::PopupItem* mark = frame::FindPopupItem(menu, 20012);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->mark, 3);
    EXPECT_FALSE(mark->caption.empty());
}

// Pending and sent lists show only 32894 until something is selected; selecting several drops the
// single-item entries such as 1619, 1050 and the trailing 1079. In drafts, 32809 takes the place
// of 32808 when the selected item is a template.
TEST(ListPopupsTest, SendItemListsBySelection) {
    const ListCase cases[] = {
        {"pending, empty", List(store::kPendingListId, 0, 0), "32894"},
        {"pending, nothing selected", List(store::kPendingListId, 2, 0), "32894"},
        {"pending, one", List(store::kPendingListId, 2, 1), "1618 1619 1051 1627 - 1079"},
        {"pending, several", List(store::kPendingListId, 2, 2), "1618 1051 1627"},
        {"sent, empty", List(store::kSentListId, 0, 0), "32894"},
        {"sent, nothing selected", List(store::kSentListId, 2, 0), "32894"},
        {"sent, one", List(store::kSentListId, 2, 1), "1050 1051 1627 - 1079"},
        {"sent, several", List(store::kSentListId, 2, 2), "1051 1627"},
        {"drafts, nothing selected", List(store::kDraftsListId, 2, 0), "32808 32809 - 32894"},
        {"drafts, a draft", List(store::kDraftsListId, 2, 1), "1050 - 1051 32808 20431 1627 - 1079"},
        {"drafts, a template",
         WithChange(List(store::kDraftsListId, 2, 1), [](auto& c) { c.selection.isTemplate = true; }),
         "1050 - 1051 32809 20431 1627 - 1079"},
        {"drafts, several", List(store::kDraftsListId, 2, 2), "1051 20431 1627"},
    };
    ExpectShapes(std::begin(cases), std::end(cases));

    PopupContext draft = List(store::kDraftsListId, 1, 1);
    EXPECT_EQ(CaptionOf(ListPopup(draft), 1050), "この下書きメールを編集（送信）する(&Y)...");
    // Flipping isTemplate on the same context changes the wording of 1050 and gives 20431 the
    // template wording.
    draft.selection.isTemplate = true;
    const frame::PopupItems items = ListPopup(draft);
    EXPECT_EQ(CaptionOf(items, 1050), "この定型メールを編集（送信）する(&Y)...");
    EXPECT_EQ(CaptionOf(items, 20431), "この定型メールの属性を変更する(&A)");
}

TEST(ListPopupsTest, AddressJunkAndBroadcastLists) {
    // A marked group list gets its own leading group in place of 1044, and 32800 shows with a mark
    // or with several selected. With nothing selected, 32894 is added only when the address list
    // is the shown view.
    const ListCase cases[] = {
        {"addresses, several", List(store::kAddressListId, 3, 2),
         "1044 - 1058 32797 " ADDRESS_MARKS " 32800 - 60004"},
        {"addresses, a marked group list",
         WithChange(List(store::kAddressListId, 3, 1),
                    [](auto& c) {
                        c.selection.isGroupList = true;
                        c.selection.hasMark = true;
                    }),
         "60008 - 60006 60005 - 1070 1058 32797 " ADDRESS_MARKS " 32800 - 1027 60004 - 9004"},
        {"addresses, an entry", List(store::kAddressListId, 3, 1),
         "1044 - 1070 1058 32797 " ADDRESS_MARKS " - 1027 60004 - 9004"},
        {"addresses shown, nothing selected",
         WithChange(List(store::kAddressListId, 3, 0), [](auto& c) { c.viewKind = store::kViewAddressList; }),
         "1027 60004 - 32894"},
        {"addresses beside another view, nothing selected", List(store::kAddressListId, 3, 0), "1027 60004"},
        {"group members", List(store::kGroupListId, 3, 1), "1044 - 1070 1058 150"},
        {"junk senders, one", List(store::kJunkSenderListId, 4, 1), "32803 32802 - 32873"},
        {"junk senders, nothing selected", List(store::kJunkSenderListId, 4, 0), "32802 - 32873"},
        {"junk senders, several", List(store::kJunkSenderListId, 4, 2), "32803 32873"},
        {"junk senders, empty", List(store::kJunkSenderListId, 0, 0), "32873"},
        {"send box, one", List(store::kBroadcastBoxListId, 2, 1), "1201"},
        {"send box, nothing selected", List(store::kBroadcastBoxListId, 2, 0), ""},
    };
    // The broadcast box offers 1201 for a selection and an empty popup otherwise.
    ExpectShapes(std::begin(cases), std::end(cases));
    // The delete-all caption of 32802 carries the row count, 4 here.
    EXPECT_EQ(CaptionOf(ListPopup(List(store::kJunkSenderListId, 4, 0)), 32802),
              "全てのアイテム(4件)を削除する(&A)");
}

} // namespace
} // namespace mainwnd
