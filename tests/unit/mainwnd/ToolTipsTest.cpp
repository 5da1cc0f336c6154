/*
 * Tests ToolTipText, which maps a control id and a ToolTipContext to a tip string, with "" when
 * there is no tip. Fixed texts come from the button and page tables. The context supplies what
 * some tips fill in: the stored web id, the three signature names, the themed side tab under the
 * pointer and whether the control is the folder pane. The second test checks every row of both
 * tables against the single-argument call.
 */
#include "mainwnd/ToolTips.h"

#include <gtest/gtest.h>

#include "addressbook/BroadcastPageIds.h"
#include "mainwnd/ButtonTable.h"
#include "mainwnd/MainCommandIds.h"
#include "mainwnd/MainControlIds.h"
#include "mainwnd/PageTable.h"
#include "reading/ReadingIds.h"
#include "reading/WebMailIds.h"
#include "settings/SettingsCommandIds.h"
#include "store/StoreCommandIds.h"

using namespace mainwnd;

namespace {

// One lookup: the control id, the context the tip reads, and the exact text expected.
struct TipCase {
    const char* name;
    int control;
    ToolTipContext context;
    std::string expected;
};

// The themed look with a side tab index under the pointer; -1 stands for no tab.
ToolTipContext Themed(int tab) {
    ToolTipContext context;
    context.themedLook = true;
    context.sideTabUnderCursor = tab;
    return context;
}

// A context whose selected web tab has this id stored. Only the id tip shows it, while the
// password tip keeps its fixed page text.
ToolTipContext WithWebId(std::string id) {
    ToolTipContext context;
    context.webIdOfSelectedTab = std::move(id);
    return context;
}

// A context carrying the names of signatures 1 to 3; an empty name shows the placeholder text
// instead of a name.
ToolTipContext WithSignatures(std::string first, std::string second, std::string third) {
    ToolTipContext context;
    context.signatureNames[0] = std::move(first);
    context.signatureNames[1] = std::move(second);
    context.signatureNames[2] = std::move(third);
    return context;
}

// Marks the control as the folder pane, so the folder list tip is given even for control 0.
ToolTipContext FolderPane() {
    ToolTipContext context;
    context.isFolderPane = true;
    return context;
}

// Ids in neither table, the status line, a broadcast label and the web tabs give "". A signature
// name is put into the text as typed, so "%s%d" is not taken as a format. Side tabs have tips only
// in the themed look with a tab under the pointer. The tab index picks the text, and it does so
// even on the plain tab control.
TEST(ToolTips, TextByControlAndContext) {
    const TipCase cases[] = {
        {"in neither table", 1143, {}, ""},
        {"status line", kStatusLeft, {}, ""},
        {"drafts list", 1033, {}, "過去に下書きしたメールの一覧リストです"},
        {"draft text view", reading::kTextView, {}, "下書きしたメールの内容です"},
        {"draft edit", store::kDraftEdit, {}, "内容を編集します"},
        {"draft save", store::kDraftSave, {}, "編集をセーブします"},
        {"draft cancel", store::kDraftCancel, {}, "編集をキャンセルします"},
        {"draft keep", store::kDraftKeepOnSend, {}, "送信時に削除しない属性にします"},
        {"draft print", reading::kDraftPrint, {}, "現在の下書きメールを印刷します"},
        {"draft insert mode", store::kDraftInsertMode, {}, "編集時の挿入モードと上書きモードを切り替えます"},
        {"broadcast label without text", addressbook::kBcRosterLabel, {}, ""},
        {"other programs", 42000, {}, "Windows メールのリストです"},
        {"web id unset",
         reading::kWebId,
         {},
         "ページにID(このページには未設定)を入力します(F1)。右クリックで現在のページにIDを設定します"},
        {"web id stored", reading::kWebId, WithWebId("taro"),
         "ページにID(taro)を入力します(F1)。右クリックで現在のページにIDを設定します"},
        {"web password keeps the page text", reading::kWebPassword, WithWebId("taro"),
         "ページにパスワードを入力します(F2)。右クリックで現在のページにパスワードを設定します"},
        {"signature 1 named", reading::kWebSignature1, WithSignatures("会社", "", "私用"),
         "カーソルの位置に署名１(会社)を挿入します、右クリックでクリップボードにコピーします"},
        {"signature 2 unnamed", reading::kWebSignature2, WithSignatures("会社", "", "私用"),
         "カーソルの位置に署名２(未定義)を挿入します、右クリックでクリップボードにコピーします"},
        {"signature 3 named", reading::kWebSignature3, WithSignatures("会社", "", "私用"),
         "カーソルの位置に署名３(私用)を挿入します、右クリックでクリップボードにコピーします"},
        {"a name with %s stays as typed", reading::kWebSignature1, WithSignatures("%s%d", "", ""),
         "カーソルの位置に署名１(%s%d)を挿入します、右クリックでクリップボードにコピーします"},
        {"web tabs", reading::kWebTabs, {}, ""},
        {"hide tool view", kHideToolViewButton, {}, "ツールビューの表示をしない(Ctrl+O)"},
        {"folder tree", kFolderTree, {}, "リストの表示を切り替えます"},
        {"folder pane by flag", 0, FolderPane(), "受信メールのリストです"},
        {"folder pane by id", 21049, {}, "受信メールのリストです"},
        {"themed tab 0", kThemedSideTabs, Themed(0), "送信名簿の宛先リストです"},
        {"themed tab 1", kThemedSideTabs, Themed(1), "迷惑メールアドレスの登録リストです"},
        {"plain tab control, themed look", kPlainSideTabs, Themed(2), "今月のカレンダーです"},
        {"themed, no tab under the pointer", kThemedSideTabs, Themed(-1), ""},
        {"plain look has no tab tips", kPlainSideTabs, ToolTipContext{}, ""},
        {"button", kBtnReceive, {}, "メールを受信します。右クリックでサーバーを選択できます"},
        {"button settings", settings::kBtnSettings, {}, "設定ダイアログを表示します"},
    };
    for (const TipCase& c : cases)
        EXPECT_EQ(ToolTipText(c.control, c.context), c.expected) << c.name;
}

// Every button and page row must answer with its own table text. The web id and the three
// signature rows are left out, because their text is filled in from the context.
TEST(ToolTips, EveryButtonAndPageTextIsAnswered) {
    for (const BarButton& button : ButtonTable())
        EXPECT_EQ(ToolTipText(button.command), button.toolTip) << button.command;
    // Every page text but those that name a setting.
    for (const PageControl& row : PageTable()) {
        const bool namesSetting = row.control == reading::kWebId || row.control == reading::kWebSignature1 ||
                                  row.control == reading::kWebSignature2 ||
                                  row.control == reading::kWebSignature3;
        if (!namesSetting) {
            EXPECT_EQ(ToolTipText(row.control), row.toolTip) << row.control;
        }
    }
}

} // namespace
