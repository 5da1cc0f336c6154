/*
 * Builds the tool-tip text for a main-window control. It starts from the page table's text, then
 * replaces it with fixed or setting-dependent texts for a few controls. The web ID and signature
 * tips have the stored value filled into a pattern. When nothing has been found by then, it falls
 * back to the button table.
 */
#include "mainwnd/ToolTips.h"

#include "mainwnd/ButtonTable.h"
#include "mainwnd/MainControlIds.h"
#include "mainwnd/PageTable.h"
#include "reading/WebMailIds.h"
#include "store/ListIds.h"

#include <string_view>

namespace mainwnd {

namespace {

// Puts value where the template has "%s".
std::string Fill(std::string_view pattern, const std::string& value) {
    std::string text(pattern);
    // Only the first "%s" is replaced. A pattern without one comes back unchanged.
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

struct SignatureTip {
    int control;
    const char* pattern;
};

// The web page's signature buttons, signatures 1-3 in order.
constexpr SignatureTip kSignatureTips[3] = {
    {reading::kWebSignature1,
     "カーソルの位置に署名１(%s)を挿入します、右クリックでクリップボードにコピーします"},
    {reading::kWebSignature2,
     "カーソルの位置に署名２(%s)を挿入します、右クリックでクリップボードにコピーします"},
    {reading::kWebSignature3,
     "カーソルの位置に署名３(%s)を挿入します、右クリックでクリップボードにコピーします"},
};

// Maps a control to its signature slot 0-2, or -1 when it is not a signature button.
int SignatureIndex(int controlId) {
    for (int i = 0; i < 3; ++i)
        if (kSignatureTips[i].control == controlId)
            return i;
    return -1;
}

constexpr const char* kSideTabTips[3] = {
    "送信名簿の宛先リストです",
    "迷惑メールアドレスの登録リストです",
    "今月のカレンダーです",
};

} // namespace

// The branches are tested in order. The folder-pane branch comes before the side-tab branch, so a
// folder pane never gets a side-tab text.
std::string ToolTipText(int controlId, const ToolTipContext& context) {
    std::string text;
    if (const PageControl* row = FindPageControl(controlId))
        text = row->toolTip;

    // Texts that name a setting replace the page table's plain ones.
    if (controlId == reading::kWebId) {
        // With no ID stored for the selected tab, a fixed placeholder is filled in instead of an
        // empty gap.
        const std::string id =
            context.webIdOfSelectedTab.empty() ? "このページには未設定" : context.webIdOfSelectedTab;
        text = Fill("ページにID(%s)を入力します(F1)。右クリックで現在のページにIDを設定します", id);
    } else if (const int signature = SignatureIndex(controlId); signature >= 0) {
        const std::string& name = context.signatureNames[signature];
        text = Fill(kSignatureTips[signature].pattern, name.empty() ? "未定義" : name);
    } else if (controlId == reading::kWebTabs) {
        // The web tab strip returns empty straight away, which also skips the page-table text and
        // the button-table fallback.
        return {};
    } else if (controlId == kHideToolViewButton) {
        text = "ツールビューの表示をしない(Ctrl+O)";
    } else if (controlId == kFolderTree) {
        text = "リストの表示を切り替えます";
    } else if (context.isFolderPane || store::IsFolderListId(controlId)) {
        text = "受信メールのリストです";
    } else if ((controlId == kThemedSideTabs || controlId == kPlainSideTabs) && context.themedLook) {
        // Side-tab texts apply only in the themed look and only for tabs 0-2. Any other tab index,
        // including -1, gives no text at all.
        const int tab = context.sideTabUnderCursor;
        if (tab < 0 || tab > 2)
            return {};
        text = kSideTabTips[tab];
    }

    // The button table is consulted only when every earlier step left the text empty.
    if (text.empty())
        if (const BarButton* button = FindButton(controlId))
            text = button->toolTip;
    return text;
}

} // namespace mainwnd
