/*
 * Holds the default entries of the five display tables as constant arrays. The catalogue copies
 * them into its fixed tables of 12 entries each, when it is built and whenever one table or all
 * are reset. Slots past a table's defaults stay default-built, with an empty name, order 0 and
 * column number 0. After that, callers read and change the entries through Entry. IsTreeItemShown
 * searches the tree table by the item id kept in `alignment`. SettingsKeyPrefix maps a table
 * number to its settings key stem.
 */
#include "common/DisplayItems.h"

#include <span>

namespace common {

namespace {

constexpr int kLeft = CDisplayItem::kAlignLeft;
constexpr int kRight = CDisplayItem::kAlignRight;
constexpr int kCentre = CDisplayItem::kAlignCentre;

// One default entry; in the tree table `alignment` is the tree item id and `width` is 0.
struct DefaultRow {
    const char* shortName;
    const char* description;
    int show;
    int width;
    int alignment;
    int required;
};

// A row's index becomes its entry's position and first order. An array must hold at most
// kEntryCount rows, since ResetDisplayItems indexes the entries without a bounds check.
constexpr DefaultRow kReceivedListDefaults[] = {
    {"I", "状態、種別(I)", 1, 22, kCentre, 1},
    {"R", "受信したメールへの返信状態(R)", 1, 28, kCentre, 1},
    {"M", "マーク(M)", 1, 28, kCentre, 0},
    {"送信日付", "メールを送信した日付", 1, 130, kCentre, 1},
    {"送信人ﾒｰﾙｱﾄﾞﾚｽ", "送信人のメールアドレス", 1, 120, kLeft, 0},
    {"送信人名", "送信人の名前", 1, 120, kLeft, 0},
    {"件名", "メールの件名（Subject）", 1, 390, kLeft, 1},
    {"ｻｲｽﾞ", "メールサイズ", 1, 60, kRight, 1},
    {"受信日付", "メールを受信した日付", 0, 130, kCentre, 0},
    {"宛先", "宛先名（受信者）とメールアドレス", 0, 120, kLeft, 0},
    {"送信ﾒｰﾗｰ", "送信者が使用したメールソフト", 0, 150, kLeft, 0},
};

constexpr DefaultRow kTrashDefaults[] = {
    {"I", "アイテムの種類", 1, 28, kLeft, 1},
    {"R", "アイテムの返信状態", 1, 28, kLeft, 1},
    {"M", "マーク", 1, 28, kLeft, 0},
    {"削除日付", "ごみ箱、迷惑メールフォルダに入った日付", 1, 130, kCentre, 1},
    {"受信日付", "メールを受信した日付", 0, 130, kCentre, 0},
    {"送信人ﾒｰﾙｱﾄﾞﾚｽ", "送信人のメールアドレス(From:)", 1, 100, kLeft, 0},
    {"送信人名", "送信人の名前(From:)", 1, 100, kLeft, 0},
    {"宛先", "メールの宛先(To:)", 0, 100, kLeft, 0},
    {"件名", "件名(Subject:)", 1, 130, kLeft, 1},
    {"ｻｲｽﾞ", "メールのサイズ", 1, 60, kRight, 1},
    {"送信ﾒｰﾗｰ", "送信者が使用したメールソフト", 0, 100, kLeft, 0},
    {"ﾌｫﾙﾀﾞ", "削除前に存在したフォルダ", 1, 100, kLeft, 0},
};

constexpr DefaultRow kAddressListDefaults[] = {
    {"I", "名簿の種類(宛先リストとグループリストを区別する)", 1, 28, kCentre, 1},
    {"M", "マーク", 1, 28, kCentre, 0},
    {"識別名", "アイテムを識別するための名前", 1, 130, kLeft, 1},
    {"識別名2", "識別名の名前の氏名を逆にしたもの", 0, 130, kLeft, 0},
    {"ﾒｰﾙｱﾄﾞﾚｽ", "宛先のメールアドレス", 1, 130, kLeft, 1},
    {"宛先名", "メールに付加される宛先の名前", 1, 130, kLeft, 1},
    {"作成日付", "アイテムを作成した日付", 1, 140, kCentre, 0},
    {"ｻｰﾊﾞｰ", "送信時に使用するメールサーバー", 1, 100, kLeft, 1},
    {"回数", "この項目を使用した回数", 1, 40, kRight, 0},
};

constexpr DefaultRow kDraftsDefaults[] = {
    {"I", "アイテムの種類", 1, 28, kCentre, 1},
    {"A", "付加情報(添付ファイルの有無、HTMLメール)", 1, 28, kCentre, 1},
    {"M", "マーク", 1, 28, kCentre, 0},
    {"送信先", "送信先(To:)", 1, 150, kLeft, 0},
    {"送信元名", "送信元名(From:)", 1, 150, kLeft, 0},
    {"件名", "メールの件名（Subject）", 1, 250, kLeft, 1},
    {"保存日付", "この情報を作成した日付", 1, 150, kCentre, 0},
    {"ﾒｰﾙｻｰﾊﾞｰ", "送信したあるいは送信する予定のメールサーバー", 1, 100, kLeft, 1},
    {"ｻｲｽﾞ", "アイテムのサイズ", 1, 50, kRight, 1},
};

// Entry 11 names the other mail program whose folders the tree can show; on this system that is
// the newer one, so its caption is used.
constexpr DefaultRow kFolderTreeDefaults[] = {
    {"受信ﾘｽﾄ", "サーバー毎の受信メールを保存するリスト", 2, 0, 40001, 1},
    {"ごみ箱", "アイテムの削除を一時保留するリスト", 1, 0, 1030, 1},
    {"未送信", "送信を保留されているアイテムのリスト", 1, 0, 1038, 0},
    {"下書き", "下書きメールと定型文書のリスト", 1, 0, 1033, 0},
    {"送信済み", "送信済みメールを保存しているリスト", 1, 0, 1034, 0},
    {"宛先ﾘｽﾄ", "宛先リストとグループリスト", 1, 0, 1260, 0},
    {"迷惑ﾒｰﾙ", "迷惑メールを保存するリスト", 1, 0, 1031, 0},
    {"ﾊﾞｯｸｱｯﾌﾟ", "バックアップメールを表示するリスト", 1, 0, 40003, 0},
    {"同報ﾒｰﾙ", "同報メールを操作するタブ", 1, 0, 40004, 0},
    {"Webﾒｰﾙ", "Webメールを操作するタブ", 1, 0, 1632, 0},
    {"ﾒｰﾙﾌｫﾙﾀﾞ", "受信したメールを保存するフォルダ", 2, 0, 40002, 0},
    {"Windows メール", "Windows メールの仮想フォルダ", 1, 0, 40005, 0},
};

// An empty span for any other number leaves that table with only empty entries; ResetDisplayItems
// passes only 0..4.
std::span<const DefaultRow> DefaultsOf(int table) {
    switch (table) {
    case kReceivedListTable:
        return kReceivedListDefaults;
    case kTrashTable:
        return kTrashDefaults;
    case kAddressListTable:
        return kAddressListDefaults;
    case kDraftsTable:
        return kDraftsDefaults;
    case kFolderTreeTable:
        return kFolderTreeDefaults;
    }
    return {};
}

} // namespace

DisplayItemCatalogue::DisplayItemCatalogue() {
    // -1 fills all five tables at once.
    ResetDisplayItems(-1);
}

void DisplayItemCatalogue::ResetDisplayItems(int table) {
    if (table < -1 || table >= kTableCount)
        return;
    const int first = table == -1 ? 0 : table;
    const int last = table == -1 ? kTableCount - 1 : table;
    for (int t = first; t <= last; ++t) {
        auto& entries = m_tables[t];
        // Clears what an earlier load or edit left, so slots past the defaults end up empty.
        entries.fill(CDisplayItem{});
        const auto defaults = DefaultsOf(t);
        for (std::size_t n = 0; n < defaults.size(); ++n) {
            const DefaultRow& row = defaults[n];
            CDisplayItem& item = entries[n];
            item.position = static_cast<int>(n);
            item.order = static_cast<int>(n);
            item.show = row.show;
            item.width = row.width;
            item.alignment = row.alignment;
            item.required = row.required;
            // A column has no place in a list until the list code builds the list.
            item.columnIndex = t == kFolderTreeTable ? 0 : -1;
            item.shortName = row.shortName;
            item.description = row.description;
        }
    }
}

const CDisplayItem& DisplayItemCatalogue::Entry(int table, int n) const {
    // Both levels use `at`, so a bad table or entry number throws instead of reading outside the
    // arrays.
    return m_tables.at(table).at(n);
}

CDisplayItem& DisplayItemCatalogue::Entry(int table, int n) {
    return m_tables.at(table).at(n);
}

int DisplayItemCatalogue::IsTreeItemShown(int id) const {
    if (id == 0)
        return 0; // an empty entry's id; no tree item has it
    // The first entry with a matching id wins, and its show value is returned as it is, so a 2
    // (expanded) comes back as 2.
    for (const CDisplayItem& item : m_tables[kFolderTreeTable])
        if (item.alignment == id)
            return item.show;
    return 0;
}

const char* DisplayItemCatalogue::SettingsKeyPrefix(int table) {
    // Indexed by table number, not by kSettingsOrder, which only sets the order the tables are
    // written in.
    static constexpr const char* kPrefixes[kTableCount] = {"LList", "DList", "MList", "RList", "TList"};
    if (table < 0 || table >= kTableCount)
        return nullptr;
    return kPrefixes[table];
}

} // namespace common
