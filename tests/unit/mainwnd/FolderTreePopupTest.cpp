/*
 * Tests the folder tree's context menu. FolderTreePopup builds items from a PopupContext that
 * describes the clicked row, its folder and what the tree shows, and each case compares the Shape
 * of the result with an expected id string. Folder builds the context for a folder row and Fixed
 * the one for a fixed node by list id, and With changes a copy through a lambda so that a case
 * differs in one field. Further tests cover captions and check marks, greyed items, the tool-view
 * menu and FolderTreeChoice.
 */
#include <gtest/gtest.h>

#include <functional>

#include "mainwnd/FolderTreePopup.h"
#include "store/ListIds.h"
#include "support/PopupShape.h"

namespace mainwnd {
namespace {

using test::CaptionOf;
using test::Shape;

// Filters of a folder that shows its sent dates, and of one that does not.
#define FILTERS "9002 9005 [9008 9006 9007 9009 9010] -"
// Folder sets sentDateShown for every kind but 0, so the kind 0 cases, named receive folders,
// expect PLAIN_FILTERS, without the bracketed group.
#define PLAIN_FILTERS "9002 9005 -"

// listId is kFirstFolderListId plus the ordinal and treeLevel is the nesting level plus 2. The
// baseline is 10 folders and 3 server folders in use, and the cases change these.
PopupContext Folder(int kind, int level, int ordinal = 5) {
    PopupContext context;
    context.listId = store::kFirstFolderListId + ordinal;
    context.treeLevel = level + 2;
    PopupFolder folder;
    folder.kind = kind;
    folder.nestingLevel = level;
    folder.ordinal = ordinal;
    folder.sentDateShown = kind != 0;
    context.folder = folder;
    context.options.folderCount = 10;
    context.options.serverFolderCount = 3;
    return context;
}

// No folder is attached here; rows sets the selection's row count and level sets the tree level.
PopupContext Fixed(int id, int rows = 0, int level = 1) {
    PopupContext context;
    context.listId = id;
    context.treeLevel = level;
    context.selection.rowCount = rows;
    context.options.folderCount = 10;
    return context;
}

// Takes the context by value, so a change to one case never reaches the base that Folder or Fixed
// returned.
template <typename Change> PopupContext With(PopupContext context, Change change) {
    change(context);
    return context;
}

struct TreeCase {
    const char* name;
    PopupContext context;
    const char* shape;
};

TEST(FolderTreePopupTest, ItemsFollowTheRowAndItsFolder) {
    // A missing directory cuts the user folder to 1631 1611 1610 - 1616, the outside folder to
    // 1630 - 1616 and the outside sub-folder to 1616. The receive folder keeps its upper part but
    // loses 32895 1609 32894.
    const TreeCase cases[] = {
        {"user folder", Folder(1, 0),
         FILTERS " 1631 1611 1610 1612 - 1614 1613 1615 1626 - 32895 1609 32894 - 1616"},
        {"user folder with 50 folders in use",
         With(Folder(1, 0), [](auto& c) { c.options.folderCount = 50; }),
         FILTERS " 1611 1610 1612 - 1614 1613 1615 1626 - 32895 1609 32894 - 1616"},
        {"user folder whose directory is gone",
         With(Folder(1, 0), [](auto& c) { c.folder->directoryExists = false; }), "1631 1611 1610 - 1616"},
        {"user folder forwarding with FTP",
         With(Folder(1, 0),
              [](auto& c) {
                  // forwardFlag 0x101 adds 1830 and 1827 after 1615.
                  c.folder->forwardToSet = true;
                  c.folder->forwardFlag = 0x101;
              }),
         FILTERS " 1631 1611 1610 1612 - 1614 1613 1615 1830 1827 1626 - 32895 1609 32894 - 1616"},
        {"forwarding on while the pending item is hidden offers the start",
         With(Folder(1, 0),
              [](auto& c) {
                  // With 0x1 and the pending item hidden, 1829 comes after 1613 in place of 1615.
                  c.folder->forwardToSet = true;
                  c.folder->forwardFlag = 0x1;
                  c.shown.pending = false;
              }),
         FILTERS " 1631 1611 1610 1612 - 1614 1613 1829 1626 - 32895 1609 32894 - 1616"},
        {"broadcast and backup hidden, in the bulk backup",
         With(Folder(1, 0),
              [](auto& c) {
                  // Hiding broadcast drops 1614, and hiding backup drops 32895 and 1609.
                  c.shown.broadcast = false;
                  c.shown.backup = false;
              }),
         FILTERS " 1631 1611 1610 1612 - 1613 1615 1626 - 32894 - 1616"},
        {"outside folder with 50 folders in use still makes sub-folders",
         With(Folder(2, 0), [](auto& c) { c.options.folderCount = 50; }),
         FILTERS " 1630 1631 1610 1612 - 1614 1613 1615 1626 - 32895 1609 32894 - 1616"},
        {"outside folder whose directory is gone",
         With(Folder(3, 0), [](auto& c) { c.folder->directoryExists = false; }), "1630 - 1616"},
        {"outside sub-folder whose directory is gone",
         With(Folder(2, 1), [](auto& c) { c.folder->directoryExists = false; }), "1616"},
        {"the only receive folder", With(Folder(0, 0, 0), [](auto& c) { c.options.serverFolderCount = 1; }),
         PLAIN_FILTERS " 1612 1631 1615 - 32895 1609 32894 - 1616"},
        {"first of three receive folders", Folder(0, 0, 0),
         "64002 - " PLAIN_FILTERS " 1612 1631 1615 - [2002 2001] - 32895 1609 32894 - 1616"},
        {"last of three receive folders", Folder(0, 0, 2),
         "64002 - " PLAIN_FILTERS " 1612 1631 1615 - [2000 2003] - 32895 1609 32894 - 1616"},
        {"middle receive folder forwarding with FTP",
         With(Folder(0, 0, 1),
              [](auto& c) {
                  // For the middle folder of three, the bracket holds all four of 2000 to 2003;
                  // the first holds 2002 2001 and the last 2000 2003. Forwarding flag 0x100 adds
                  // 1829 7015 1827. A single receive folder has neither the bracket nor 64002.
                  c.folder->forwardToSet = true;
                  c.folder->forwardFlag = 0x100;
              }),
         "64002 - " PLAIN_FILTERS
         " 1612 1631 1615 1829 7015 1827 - [2000 2003 2002 2001] - 32895 1609 32894 - 1616"},
        {"receive sub-folder", Folder(0, 1, 1),
         PLAIN_FILTERS " 1612 1631 1611 1610 - 1614 1613 1615 1626 - 32895 1609 32894 - 1616"},
        {"receive folder whose directory is gone",
         With(Folder(0, 0, 0), [](auto& c) { c.folder->directoryExists = false; }),
         "64002 - " PLAIN_FILTERS " 1612 1631 1615 - [2002 2001] - 1616"},
        {"trash with rows", Fixed(store::kTrashListId, 3), "1013 1612 32894 - 1616"},
        {"empty trash", Fixed(store::kTrashListId), "1612 32894 - 1616"},
        {"junk with rows", With(Fixed(store::kJunkListId, 2), [](auto& c) { c.folder = PopupFolder{}; }),
         "1013 - " PLAIN_FILTERS " 1612 32894 - 1616"},
        {"mail folders", Fixed(store::kTreeFolderGroupId), "1617 1628 1629 - 1616"},
        {"mail folders with 50 in use",
         With(Fixed(store::kTreeFolderGroupId), [](auto& c) { c.options.folderCount = 50; }), "1616"},
        {"broadcast", Fixed(store::kTreeBroadcastId), "1612 - 1616"},
        {"other programs' node", Fixed(store::kTreeOtherProgramsId), "1612 32894 - 1616"},
        {"backup node", Fixed(store::kTreeBackupId), "1612 60000 32894 - 1616"},
        {"backup year", Fixed(store::kBackupListId, 0, 1), "1616"},
        {"backup month", Fixed(store::kBackupListId, 0, 2), "32894 - 1616"},
        {"other program's folder without index", Fixed(store::kOtherProgramsListId), "1616"},
        {"other program's drafts folder",
         With(Fixed(store::kOtherProgramsListId),
              [](auto& c) {
                  // With both options set the node gives 43103 43104 32894; the default context
                  // gives 1616 alone.
                  c.options.treeRowHasIndex = true;
                  c.options.externalDraftsFolder = true;
              }),
         "43103 43104 32894 - 1616"},
        {"other program's drafts folder with the drafts hidden",
         With(Fixed(store::kOtherProgramsListId),
              [](auto& c) {
                  // Hiding the drafts removes only 43104.
                  c.options.treeRowHasIndex = true;
                  c.options.externalDraftsFolder = true;
                  c.shown.drafts = false;
              }),
         "43103 32894 - 1616"},
        {"drafts", Fixed(store::kDraftsListId), "1612 32894 - 1616"},
        {"address list", Fixed(store::kAddressListId), "1612 32894 - 1616"},
        {"root", Fixed(store::kTreeRootId), ""},
    };
    // Each case names itself on failure; the root node expects an empty menu.
    for (const TreeCase& c : cases)
        EXPECT_EQ(Shape(FolderTreePopup(c.context)), c.shape) << c.name;
}

TEST(FolderTreePopupTest, CaptionsAndChecksFollowTheFolderState) {
    // The caption of 64002 follows receiveBusy, so the menu is rebuilt after each change.
    PopupContext receiving = Folder(0, 0, 0);
    receiving.options.receiveBusy = true;
    EXPECT_EQ(CaptionOf(FolderTreePopup(receiving), 64002), "受信をキャンセルする(&R)...\tAlt+R");
    receiving.options.receiveBusy = false;
    EXPECT_EQ(CaptionOf(FolderTreePopup(receiving), 64002), "受信する(&R)...\tAlt+R");

    PopupContext user = Folder(1, 0);
    user.folder->broadcastRoster = true;
    user.folder->inBulkBackup = true;
    // broadcastRoster and inBulkBackup set the captions checked for 1614 and 32940. viewMode 3
    // moves the check from 9002 to 9006.
    user.folder->viewMode = 3;
    const frame::PopupItems items = FolderTreePopup(user);
    EXPECT_EQ(CaptionOf(items, 1614), "同報メールの名簿フォルダの対象外にする(&Y)");
    EXPECT_EQ(CaptionOf(items, 32940), "一斉バックアップの対象外にする(&B)");
    EXPECT_FALSE(frame::FindPopupItem(items, 9002)->checked);
    EXPECT_TRUE(frame::FindPopupItem(items, 9006)->checked);
    EXPECT_EQ(CaptionOf(FolderTreePopup(Fixed(store::kJunkListId, 1)), 1013),
              "迷惑メールフォルダを空にする(&D)");
}

TEST(FolderTreePopupTest, WhatTheFolderRulesOutIsGreyed) {
    PopupContext user = Folder(1, 0);
    // Dereferences FindPopupItem's result, so every id asked for must be in the menu built from
    // the context.
    const auto enabled = [](const PopupContext& context, int id) {
        return frame::FindPopupItem(FolderTreePopup(context), id)->enabled;
    };
    // The filter already shown, and a delete of a folder with mails or sub-folders.
    EXPECT_FALSE(enabled(user, 9002));
    EXPECT_FALSE(enabled(user, 1610));
    EXPECT_TRUE(enabled(user, 9005));
    // With viewMode 1 and deletable set, 9002 and 1610 both become enabled.
    user.folder->viewMode = 1;
    user.folder->deletable = true;
    EXPECT_TRUE(enabled(user, 9002));
    EXPECT_TRUE(enabled(user, 1610));
}

// A default context gives no item; toolViewHidden gives the single item 1009.
TEST(FolderTreePopupTest, ToolViewMenuOnlyWhileHidden) {
    PopupContext context;
    EXPECT_EQ(Shape(ToolViewPopup(context)), "");
    context.options.toolViewHidden = true;
    EXPECT_EQ(Shape(ToolViewPopup(context)), "1009");
}

TEST(FolderTreePopupTest, ChoicesThatShowTheFolderOpenItFirst) {
    const struct {
        int command;
        TreeChoice choice;
    } cases[] = {
        {0, {false, false}},    {1609, {false, false}},  {1613, {false, false}},  {1614, {false, false}},
        {1616, {false, false}}, {32940, {false, false}}, {60000, {false, false}}, {1611, {true, true}},
        {32894, {true, true}},  {9005, {true, true}},    {64002, {true, true}},
    };
    // Both TreeChoice fields are true for 1611, 32894, 9005 and 64002 and false for the rest, 0
    // included.
    for (const auto& c : cases)
        EXPECT_EQ(FolderTreeChoice(c.command), c.choice) << c.command;
}

} // namespace
} // namespace mainwnd
