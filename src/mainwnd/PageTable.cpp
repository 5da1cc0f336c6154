/*
 * Keeps every page control as a static row of view kind, control id and tool tip, grouped by view
 * kind, and answers three questions by scanning the rows in order: all rows as a span, the
 * controls of one kind, and the row of one control. Nothing is built or sorted at run time, so the
 * listed order is the order every caller sees. An empty tip string means the control gets no tip.
 */
#include "mainwnd/PageTable.h"

#include "store/ListIds.h"

namespace mainwnd {

namespace {

using namespace store;

// Within a view, row order is stacking order. Each control id should appear in one row only: if
// 1030 also stood under kViewSent, showing the trash page would put 1030 in both shownControls and
// hiddenControls of PlanPanePage, and FindPageControl would report only the trash row.
constexpr PageControl kPages[] = {
    // 1
    {kViewTrash, 1030, "削除されたメールの一覧リストです"},
    // 2
    {kViewPending, 1038, "送信を保留したメールの一覧リストです"},
    // 3
    {kViewDrafts, 1033, "過去に下書きしたメールの一覧リストです"},
    {kViewDrafts, 1600, "下書きしたメールの内容です"},
    {kViewDrafts, 1080, "内容を編集します"},
    {kViewDrafts, 1081, "編集をセーブします"},
    {kViewDrafts, 1082, "編集をキャンセルします"},
    {kViewDrafts, 1083, "送信時に削除しない属性にします"},
    {kViewDrafts, 1393, "現在の下書きメールを印刷します"},
    {kViewDrafts, 1157, "編集時の挿入モードと上書きモードを切り替えます"},
    // 4
    {kViewSent, 1034, "過去に送信したメールの一覧リストです"},
    // 6
    {kViewJunk, 1031, "受信した迷惑メールの一覧リストです"},
    // 7
    {kViewBackup, 41000, "バックアップメールの一覧リストです"},
    // 8
    {kViewBroadcast, 1202, ""},
    {kViewBroadcast, 1204, "送信する名簿選択します"},
    {kViewBroadcast, 1208, "外部のＣＳＶファイルを選択します、選択後同報フォルダにコピーされます"},
    {kViewBroadcast, 1226, "このチェックがオンであるとメールアドレスを重複させないで読み込みます"},
    {kViewBroadcast, 1817, "送信名簿の一覧を表示しています"},
    {kViewBroadcast, 1211, ""},
    {kViewBroadcast, 1186, "送信名簿で選択しているアイテムを送信BOXにコピーします"},
    {kViewBroadcast, 1196, "送信名簿全体を送信BOXにコピーします"},
    {kViewBroadcast, 1223, "送信を途中キャンセルします"},
    {kViewBroadcast, 1036, "送信BOXの一覧を表示しています"},
    {kViewBroadcast, 1212, ""},
    {kViewBroadcast, 1198, "送信名簿をプレビューし、関連する情報を確認します"},
    {kViewBroadcast, 1185, "送信BOX内のアイテムを送信します"},
    {kViewBroadcast, 1184, "送信BOXをクリアします"},
    {kViewBroadcast, 1190, ""},
    {kViewBroadcast, 1216, "メール送信間隔時間(秒単位)です"},
    {kViewBroadcast, 1227, "メール送信間隔時間を増減します"},
    {kViewBroadcast, 1203, ""},
    {kViewBroadcast, 1182, "送信するメールを簿選択します"},
    {kViewBroadcast, 1210, "外部の送信本文を選択します、選択後同報フォルダにコピーされます"},
    {kViewBroadcast, 1200, "送信メールを新しく入力します"},
    {kViewBroadcast, 1197, "送信メールを変更します"},
    {kViewBroadcast, 1219, "表示している送信メールを同報フォルダから削除します"},
    {kViewBroadcast, 1199, "送信ログの一覧を表示します"},
    {kViewBroadcast, 1188, ""},
    {kViewBroadcast, 1192, "送信元情報を表示しています"},
    {kViewBroadcast, 1205, ""},
    {kViewBroadcast, 1206, "送信先情報を表示しています"},
    {kViewBroadcast, 1207, "送信先名に敬称を付加します"},
    {kViewBroadcast, 1189, ""},
    {kViewBroadcast, 1604, "メールの件名を表示しています"},
    {kViewBroadcast, 1215, ""},
    {kViewBroadcast, 1603, "メールの本文を表示しています"},
    {kViewBroadcast, 1193, ""},
    {kViewBroadcast, 1422, "添付ファイルの一覧を表示しています、ダブルクリックで開けます。"},
    // 9
    {kViewWebMail, 1622, ""},
    {kViewWebMail, 1287, "キーボード入力されたURLのリストです"},
    {kViewWebMail, 1623, "インターネットエクスプローラのお気に入りを表示します(Ctrl+H)"},
    {kViewWebMail, 1806, "前の表示ページを再表示します(Alt+Left)"},
    {kViewWebMail, 1805, "次の表示ページを再表示します(Alt+Right)"},
    {kViewWebMail, 1807, "最新の情報に更新します(Ctrl+R)"},
    {kViewWebMail, 1029,
     "ホームページを表示します(Alt+Home)。右クリックで現在のページをホームページに設定します(Alt+Shift+"
     "Home)"},
    {kViewWebMail, 1423, "タブに追加します(Ctrl+Shift+T)。右クリックでタブを削除します(Alt+Shift+W)"},
    {kViewWebMail, 1800, "ページにIDを入力します(F1)。右クリックで現在のページにIDを設定します"},
    {kViewWebMail, 1801,
     "ページにパスワードを入力します(F2)。右クリックで現在のページにパスワードを設定します"},
    {kViewWebMail, 1803, "ページに署名１を入力します、右クリックでクリップボードにコピーします"},
    {kViewWebMail, 1809, "ページに署名２を入力します、右クリックでクリップボードにコピーします"},
    {kViewWebMail, 1810, "ページに署名３を入力します、右クリックでクリップボードにコピーします"},
    {kViewWebMail, 1816, "宛先リストを表示します"},
    {kViewWebMail, 1804, "ページにTABコードを入力します、次のコントロールに移動させます"},
    {kViewWebMail, 1802, "履歴の削除、並び替えを行います。IDとパスワードの変更もできます(Ctrl+Z)"},
    {kViewWebMail, 1299, "ページの読み込み状態を表示しています"},
    // 10
    {kViewOtherPrograms, 42000, "Windows メールのリストです"},
};

} // namespace

// The span views the static array itself; it stays valid for the program's life and copies
// nothing.
std::span<const PageControl> PageTable() {
    return kPages;
}

// One pass over all rows keeping table order: PageControls(kViewDrafts) gives 1033, 1600, 1080,
// 1081, 1082, 1083, 1393, 1157.
std::vector<int> PageControls(int viewKind) {
    std::vector<int> controls;
    for (const PageControl& row : kPages)
        if (row.viewKind == viewKind)
            controls.push_back(row.control);
    return controls;
}

// The first matching row wins; the returned pointer points into the static array, so it never
// dangles.
const PageControl* FindPageControl(int control) {
    for (const PageControl& row : kPages)
        if (row.control == control)
            return &row;
    return nullptr;
}

} // namespace mainwnd
