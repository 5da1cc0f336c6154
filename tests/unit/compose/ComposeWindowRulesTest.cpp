// The compose window's rules without a window: icon, width, address heights, wrap width shown,
// rows shown and the close question.

#include <gtest/gtest.h>

#include "compose/ComposeWindowRules.h"
#include "store/ListIds.h"

namespace {

using namespace compose;

// Most modes map straight to an icon. Mode 5, a stored item, is decided by its list and file name:
// in the drafts list, "N" files show as drafts and "L" files as templates. A sent-list item shows
// the pending icon, as mode 11 does.
TEST(ComposeWindowRulesTest, IconByModeAndList) {
    struct Case {
        int mode;
        int listId;
        const char* file;
        const char* icon;
    } const cases[] = {
        {1, 0, "", "reply"},
        {2, 0, "", "reply-all"},
        {3, 0, "", "forward"},
        {4, 0, "", "new-mail"},
        {9, 0, "", "redirect"},
        {6, 0, "", "compose-template"},
        {7, 0, "", "compose-draft"},
        {8, 0, "", "compose-broadcast"},
        {11, store::kPendingListId, "AR000001.txt", "compose-pending"},
        {5, store::kDraftsListId, "N000003.txt", "compose-draft"},
        {5, store::kDraftsListId, "L000003.txt", "compose-template"},
        {5, store::kSentListId, "R000003.txt", "compose-pending"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(ComposeIconName(c.mode, c.listId, c.file), c.icon);
    }
}

// Two addresses fit on a line: one comma gives 1 line, two commas give 2 and five give 3. Commas
// inside quoted names are not counted, and an empty field still takes one line.
TEST(ComposeWindowRulesTest, AddressLinesCountCommasOutsideQuotes) {
    EXPECT_EQ(AddressLineCount(""), 1);
    EXPECT_EQ(AddressLineCount("a@x"), 1);
    EXPECT_EQ(AddressLineCount("a@x,b@x"), 1);
    EXPECT_EQ(AddressLineCount("a@x,b@x,c@x"), 2);
    EXPECT_EQ(AddressLineCount("\"Doe, J\" <j@x>,\"Roe, K\" <k@x>"), 1);
    EXPECT_EQ(AddressLineCount("a,b,c,d,e,f"), 3);
}

// Only the magnitude of the font height counts: -10 and 10 both give 570. Small sizes bottom out
// at 500 and -20 gives 700.
TEST(ComposeWindowRulesTest, WidthFollowsTheMailFontWithinItsBounds) {
    EXPECT_EQ(ComposeWindowWidth(-10), 570);
    EXPECT_EQ(ComposeWindowWidth(10), 570);
    EXPECT_EQ(ComposeWindowWidth(-20), 700);
    EXPECT_EQ(ComposeWindowWidth(-5), 500);
    EXPECT_EQ(ComposeWindowWidth(0), 500);
}

// viewFlags 0 is the simple view, which shows only the rows present in every layout.
TEST(ComposeWindowRulesTest, SimpleViewShowsTheAlwaysRowsOnly) {
    const PaneVisibility shown = ComputePaneVisibility({.viewFlags = 0, .mode = 4});
    EXPECT_TRUE(shown.from && shown.toField && shown.toButton && shown.ccField && shown.subject &&
                shown.body);
    EXPECT_FALSE(shown.accountRow || shown.bccField || shown.attachmentRow || shown.replyToRow);
    EXPECT_FALSE(shown.wrapRow || shown.phoneRow || shown.editorButton || shown.redirectView);
}

TEST(ComposeWindowRulesTest, ToolRowsFollowTheirBitsOutsideHtmlRedirectAndForwardFiles) {
    // All four tool bits are set, so a plain text mail shows every optional row.
    const int all = kViewDetailed | kViewEditorRow | kViewWrapRow | kViewPhoneRow;
    const PaneVisibility text = ComputePaneVisibility({.viewFlags = all, .mode = 4});
    EXPECT_TRUE(text.accountRow && text.bccField && text.attachmentRow && text.replyToRow);
    EXPECT_TRUE(text.wrapRow && text.phoneRow && text.editorButton);
    // An HTML mail, a redirect (mode 9) and a mail with a forward file each hide the text-only
    // tools, but each keeps the attachment row.
    for (const PaneInput& input :
         {PaneInput{.viewFlags = all, .html = true, .mode = 4}, PaneInput{.viewFlags = all, .mode = 9},
          PaneInput{.viewFlags = all, .mode = 4, .hasForward = true}}) {
        const PaneVisibility shown = ComputePaneVisibility(input);
        EXPECT_FALSE(shown.wrapRow || shown.phoneRow || shown.editorButton);
        EXPECT_TRUE(shown.attachmentRow);
    }
    // Each tool bit works alone: the wrap bit shows only the wrap row.
    const PaneVisibility wrapOnly = ComputePaneVisibility({.viewFlags = kViewWrapRow, .mode = 1});
    EXPECT_TRUE(wrapOnly.wrapRow);
    EXPECT_FALSE(wrapOnly.phoneRow || wrapOnly.editorButton);
}

// The redirect view replaces the body only when the redirect page is set; a redirect without it
// keeps the body.
TEST(ComposeWindowRulesTest, RedirectPageTakesTheBodysPlace) {
    const PaneVisibility page = ComputePaneVisibility({.mode = 9, .redirectPage = true});
    EXPECT_TRUE(page.redirectView);
    EXPECT_FALSE(page.body);
    const PaneVisibility text = ComputePaneVisibility({.mode = 9});
    EXPECT_FALSE(text.redirectView);
    EXPECT_TRUE(text.body);
}

TEST(ComposeWindowRulesTest, FeedbackWindowShowsButtonsAndFixedTextsInsteadOfFields) {
    // All four low view bits are set, yet the feedback window drops every editable address field
    // and optional row. It shows buttons and fixed recipients instead.
    const PaneVisibility shown = ComputePaneVisibility({.feedback = true, .viewFlags = 0xF, .mode = 4});
    EXPECT_TRUE(shown.accountRow && shown.from && shown.toButton && shown.ccButton && shown.bccButton);
    EXPECT_TRUE(shown.fixedRecipients && shown.subject && shown.body);
    EXPECT_FALSE(shown.toField || shown.ccField || shown.bccField || shown.attachmentRow ||
                 shown.replyToRow || shown.wrapRow || shown.phoneRow || shown.editorButton);
}

// The question is asked only when something changed. Mode 8 names another folder than mode 4, and
// mode 9 never asks, even when changed.
TEST(ComposeWindowRulesTest, CloseAsksOnlyAboutChangesAndNeverForARedirect) {
    EXPECT_EQ(CloseQuestion(4, false), "");
    EXPECT_EQ(CloseQuestion(4, true), "終了する前に、下書きフォルダにセーブしますか？");
    EXPECT_EQ(CloseQuestion(8, true), "終了する前に、同報メールフォルダにセーブしますか？");
    EXPECT_EQ(CloseQuestion(9, true), "");
}

} // namespace
