/*
 * Builds the help pages listing keyboard shortcuts from the command table's key bindings.
 * ShortcutListRows keeps each binding whose condition holds in at least one sample place of the
 * scope, names its command by the menu caption or else by a fixed text, and marks whether it also
 * acts in the other scope. Show turns the key text into its shown form and sort fields, and a
 * stable sort orders the rows. ShortcutListPage writes them as HTML tables, splitting the web-mail
 * page into keys of that view only and keys it shares.
 */
#include "mainwnd/ShortcutList.h"

#include <algorithm>
#include <tuple>

#include "addressbook/AddressCommandIds.h"
#include "common/HtmlEscape.h"
#include "frame/CommandTable.h"
#include "mainwnd/KeyCommandIds.h"
#include "mainwnd/MainCommandIds.h"
#include "mainwnd/MainControlIds.h"
#include "mainwnd/MenuBarTable.h"
#include "mainwnd/PopupCommands.h"
#include "reading/ReadingIds.h"
#include "reading/WebMailIds.h"
#include "store/ListIds.h"
#include "store/StoreCommandIds.h"

namespace mainwnd {

namespace {

struct KeyText {
    int command;
    std::string_view text;
};

// What a key does where no menu caption says it: the commands only keys run, the buttons' and the
// popups' commands. A key whose place matters says where.
const KeyText kKeyTexts[] = {
    {kKeySetHomePosition, "表示中のページをホームページに設定する"},
    {kKeyPrevWebTab, "前のタブを選ぶ(最初のタブからは最後のタブへ)"},
    {kKeyNextWebTab, "次のタブを選ぶ(最後のタブからは最初のタブへ)"},
    {kKeyDeleteWebTab, "選択中のタブを削除する(確認があります)"},
    {kKeyShowFirstFolder, "最初のメールフォルダを表示する"},
    {kKeyShowPending, "未送信メールを表示する"},
    {kKeyFocusQuickSearch, "検索ビューの検索欄へ移動する"},
    {kKeyFocusCurrentList, "フォルダツリーから表示中のリストへ移動する"},
    {kKeyFocusWebBrowser, "フォルダツリーから表示中のページへ移動する"},
    {kKeyFocusFolderTree, "リストからフォルダツリーへ移動する"},
    {kKeyGoToTypedUrl, "アドレス欄に入力したアドレスを開く"},
    {kKeyQuickFind, "検索欄で: 入力した語を検索する"},
    {kKeySelectPrevFolder, "フォルダツリーで: 上のフォルダを表示する"},
    {kKeySelectNextFolder, "フォルダツリーで: 下のフォルダを表示する"},
    {kKeySelectLastWebTab, "最後のタブを選ぶ"},
    {kCmdFolderHelpKey, "表示中のフォルダのヘルプを表示する"},
    {kCmdItemProperties, "選択中のアイテムのプロパティを表示する"},
    {reading::kWebHome, "ホームページを表示する"},
    {reading::kWebBack, "前に表示したページに戻る"},
    {reading::kWebForward, "次のページに進む"},
    {reading::kWebReload, "ページを最新の情報に更新する"},
    {reading::kWebAddTab, "タブを追加する"},
    {reading::kWebHistory, "Webメールの履歴を編集する(IDとパスワードの変更も)"},
    {reading::kWebFavorites, "お気に入りのメニューを表示する"},
    {reading::kWebId, "ページにIDを入力する"},
    {reading::kWebPassword, "ページにパスワードを入力する"},
    {reading::kMailFontLarger, "メールの文字を大きくする"},
    {reading::kMailFontSmaller, "メールの文字を小さくする"},
    {addressbook::kBtnAddressBook, "宛先リストから宛先を選ぶ"},
    {store::kBtnSearch, "全体を検索する"},
    {store::kBtnMark, "選択中のメールにマークを付ける"},
    {kBtnFolderBack, "前に表示したフォルダに戻る"},
    {store::kBtnDelete, "選択中のアイテムを削除する"},
    {store::kBtnRead, "選択中のメールを既読にする"},
    {reading::kShowItemAgain, "コンテンツビューのメール情報の表示を切り替える"},
    {popupcmd::kNewFolder, "新規フォルダを作成する"},
    {popupcmd::kNewAddressEntry, "新規に宛先を追加する"},
    {popupcmd::kNewGroupList, "新規にグループリストを作成する"},
    {popupcmd::kCopyToCopyList, "選択中のメールをクリップボードにコピーする"},
    {popupcmd::kFindInPagePopup, "ページ内を検索する"},
    {popupcmd::kFilterAll, "全てのメールを表示する"},
    {popupcmd::kFilterUnread, "未読メールのみ表示する"},
    {popupcmd::kFilterToday, "今日送信されたメールのみ表示する"},
    {popupcmd::kFilterThisWeek, "今週送信されたメールのみ表示する"},
    {popupcmd::kFilterWithinWeek, "1週間以内に送信されたメールのみ表示する"},
    {popupcmd::kFilterThisMonth, "今月送信されたメールのみ表示する"},
    {popupcmd::kFilterWithinMonth, "1か月以内に送信されたメールのみ表示する"},
};

std::string_view KeyTextOf(int command) {
    // Commands from kKeySelectWebTab up to, but not including, kKeySelectLastWebTab share one
    // text; the last tab's command has its own entry.
    if (command >= kKeySelectWebTab && command < kKeySelectLastWebTab)
        return "その番号のタブを選ぶ";
    // The first matching entry wins; a command with no entry gets an empty text.
    for (const KeyText& text : kKeyTexts)
        if (text.command == command)
            return text.text;
    return {};
}

// A menu caption as a sentence: its access key ("(&R)" or a lone "&") and trailing dots left out.
std::string PlainCaption(std::string_view caption) {
    std::string text;
    for (size_t i = 0; i < caption.size(); ++i) {
        // Skips the whole four-character "(&R)": i advances by 3 and the loop's ++ steps past ")";
        // "受信(&R)..." becomes "受信".
        if (caption.substr(i, 2) == "(&" && caption.size() > i + 3 && caption[i + 3] == ')') {
            i += 3;
            continue;
        }
        // A lone "&" is dropped and the next character kept: "&Open" gives "Open".
        if (caption[i] != '&')
            text += caption[i];
    }
    // Any number of trailing dots go.
    while (text.ends_with("."))
        text.pop_back();
    return text;
}

// The places a key may be pressed in a scope: each control a key map names may have the focus.
std::vector<frame::KeyContext> PlacesOf(ShortcutScope scope) {
    const bool web = scope == ShortcutScope::kWebMail;
    // Focus 0 stands for no focused control; the fourth place is the first folder list, or the
    // address combo in the web-mail scope.
    std::vector<int> focuses = {0, kFolderTree, kQuickSearchEdit};
    focuses.push_back(web ? reading::kWebAddressCombo : store::kFirstFolderListId);
    std::vector<frame::KeyContext> places;
    for (int focus : focuses) {
        frame::KeyContext at;
        at.viewKind = web ? store::kViewWebMail : store::kViewMailFolder;
        at.currentListId = web ? 0 : store::kFirstFolderListId;
        at.focusControl = focus;
        at.currentListHasControl = !web;
        at.webBrowserExists = web;
        // Set so that conditions needing the quick-search box or the folder group can still pass.
        at.quickSearchUsable = true;
        at.folderGroupShown = true;
        places.push_back(at);
    }
    return places;
}

bool ActsIn(const frame::KeyBinding& binding, ShortcutScope scope) {
    // A binding without a condition acts in every place of both scopes, so its row is never
    // onlyHere.
    if (!binding.when)
        return true;
    // The condition is tried at each sample place; one place where it holds is enough.
    const std::vector<frame::KeyContext> places = PlacesOf(scope);
    return std::any_of(places.begin(), places.end(),
                       [&](const frame::KeyContext& at) { return binding.when(at); });
}

ShortcutScope Other(ShortcutScope scope) {
    return scope == ShortcutScope::kWebMail ? ShortcutScope::kMainWindow : ShortcutScope::kWebMail;
}

// A key's text as the help shows it, and its place in the list: the modifiers' group, then named
// keys before letters and digits, F keys by number.
struct ShownKey {
    std::string text;
    int group = 0;
    int kind = 0;
    int number = 0;
    std::string name;
};

ShownKey Show(std::string_view key) {
    struct Named {
        std::string_view name;
        std::string_view shown;
    };
    static constexpr Named kNames[] = {{"Return", "Enter"}, {"Del", "Delete"}, {"Up", "↑"},
                                       {"Down", "↓"},       {"Left", "←"},     {"Right", "→"}};
    ShownKey shown;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    while (true) {
        const size_t plus = key.find('+', 1);
        if (plus == std::string_view::npos)
            break;
        const std::string_view modifier = key.substr(0, plus);
        ctrl = ctrl || modifier == "Ctrl";
        shift = shift || modifier == "Shift";
        alt = alt || modifier == "Alt";
        shown.text += std::string(modifier) + "+";
        key.remove_prefix(plus + 1);
    }
    // Groups are none 0, Ctrl 1, Ctrl+Shift 2, Shift 3, Alt 4 and Alt+Shift 5; Alt outranks Ctrl,
    // so Ctrl+Alt+X sorts under Alt.
    shown.group = alt ? 4 + shift : ctrl ? 1 + shift : shift ? 3 : 0;
    // The raw name is kept for sorting, so "Return" sorts as itself while it shows as "Enter".
    shown.name = std::string(key);
    std::string_view name = key;
    for (const Named& named : kNames)
        if (named.name == key)
            name = named.shown;
    shown.text += std::string(name);
    // Kind 0 for named keys, 1 for F keys, 2 for single letters or digits; the number makes F10
    // follow F9 instead of F1. "Ctrl+F5" gives group 1, kind 1, number 5.
    if (key.size() >= 2 && key[0] == 'F' && key[1] >= '0' && key[1] <= '9') {
        shown.kind = 1;
        shown.number = std::stoi(std::string(key.substr(1)));
    } else if (key.size() == 1) {
        shown.kind = 2;
    }
    return shown;
}

void AppendRows(std::string& page, const std::vector<ShortcutListRow>& rows) {
    page += "<TABLE border=\"1\" cellspacing=\"0\" cellpadding=\"4\">\r\n";
    page += "<TR><TH>キー</TH><TH>操作</TH></TR>\r\n";
    for (const ShortcutListRow& row : rows) {
        page += "<TR><TD nowrap>";
        common::AppendEscapedHtml(page, row.key);
        page += "</TD><TD>";
        common::AppendEscapedHtml(page, row.text);
        page += "</TD></TR>\r\n";
    }
    page += "</TABLE>\r\n";
}

} // namespace

std::vector<ShortcutListRow> ShortcutListRows(const frame::CommandTable& table, ShortcutScope scope) {
    struct Sorted {
        ShownKey key;
        size_t order;
        ShortcutListRow row;
    };
    std::vector<Sorted> sorted;
    for (const frame::CommandRow& commandRow : table.rows()) {
        for (const frame::KeyBinding& binding : commandRow.keys) {
            if (!ActsIn(binding, scope))
                continue;
            ShortcutListRow row;
            // A binding's own command wins over the row's id, as in KeyMap.
            row.command = binding.command ? binding.command : commandRow.id;
            // The caption comes from the row of that command, which may not be the row holding the
            // binding.
            const frame::CommandRow* owner = table.Find(row.command);
            row.text = owner && !owner->caption.empty() ? PlainCaption(owner->caption)
                                                        : std::string(KeyTextOf(row.command));
            // Set when the binding acts in no sample place of the other scope.
            row.onlyHere = !ActsIn(binding, Other(scope));
            ShownKey key = Show(binding.key);
            row.key = key.text;
            sorted.push_back({std::move(key), sorted.size(), std::move(row)});
        }
    }
    // The stable sort keeps table order among equal keys, such as one key bound twice under
    // different conditions.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Sorted& a, const Sorted& b) {
        return std::tie(a.key.group, a.key.kind, a.key.number, a.key.name) <
               std::tie(b.key.group, b.key.kind, b.key.number, b.key.name);
    });
    std::vector<ShortcutListRow> rows;
    for (Sorted& entry : sorted)
        rows.push_back(std::move(entry.row));
    return rows;
}

std::string ShortcutListPage(const frame::CommandTable& table, ShortcutScope scope) {
    const bool web = scope == ShortcutScope::kWebMail;
    const std::string title = web ? "ショートカットキー一覧(Webメール)" : "ショートカットキー一覧";
    std::string page;
    page += "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n";
    page += "<HTML>\r\n<HEAD>\r\n";
    page += "<META http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\r\n";
    page += "<LINK rel=\"stylesheet\" href=\"fnc_style.css\" type=\"text/css\">\r\n";
    page += "<TITLE>" + title + "</TITLE>\r\n</HEAD>\r\n<BODY>\r\n";
    page += "<H2>" + title + "</H2>\r\n";
    const std::vector<ShortcutListRow> rows = ShortcutListRows(table, scope);
    // The main-window page is one table; the web-mail page splits its rows by onlyHere into two.
    if (!web) {
        page += "<p>メイン画面(Webメール表示のとき以外)で使えるキーです。ボタンが押せないときは、"
                "そのボタンのキーも働きません。</p>\r\n";
        AppendRows(page, rows);
    } else {
        std::vector<ShortcutListRow> own;
        std::vector<ShortcutListRow> shared;
        for (const ShortcutListRow& row : rows)
            (row.onlyHere ? own : shared).push_back(row);
        page += "<p>Webメール表示で使えるキーです。</p>\r\n";
        page += "<H3>Webメール表示だけのキー</H3>\r\n";
        AppendRows(page, own);
        page += "<H3>Webメール表示でも使えるキー</H3>\r\n";
        AppendRows(page, shared);
    }
    page += "<p>Ctrl+C、Ctrl+Vなどの編集のキーは、入力中の欄がそのまま受け取ります。"
            "デスクトップによっては、Alt+F4やAlt+F1からAlt+F7をデスクトップが先に使います。</p>\r\n";
    page += "<p><A href=\"../help.htm\" target=\"_top\">ヘルプの目次へ</A></p>\r\n";
    page += "</BODY>\r\n</HTML>\r\n";
    return page;
}

// The two scopes' pages go to different files in the help folder.
std::string_view ShortcutListFileName(ShortcutScope scope) {
    return scope == ShortcutScope::kWebMail ? "fnc_shortcutwm.htm" : "fnc_shortcut.htm";
}

} // namespace mainwnd
