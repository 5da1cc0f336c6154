/*
 * Builds the text of the folder properties page from a FolderRowFacts value, without reading the
 * disk itself. DescribeFolderRow picks a description and a location by the row's item id. Mail
 * folders go to DescribeMailFolder and the two web ids to DescribeWebRow, while each fixed list
 * gets a fixed text and a folder under mailRoot or another known folder. BuildFolderText then adds
 * the location, what a LocationLook says of it, and how many folders may still be made. Every line
 * break is CR-LF.
 */
#include "store/PropertyFolder.h"

#include "store/ListIds.h"
#include "store/ListPane.h"

namespace store {

namespace {

constexpr int kOtherProgramFolderRowId = 42000;
constexpr int kWebTabRowId = 1633;

// Joins with a plain slash: mailRoot "/home/u/mail" and "Dust" give "/home/u/mail/Dust".
std::string InData(const FolderRowFacts& facts, const char* name) {
    return facts.mailRoot + "/" + name;
}

// Forwarding shows as on only when the folder's option is set and the pending list is shown in the
// tree, since forwarded mail passes through the pending items.
const char* ForwardingLine(const FolderRowFacts& facts) {
    return facts.forwardingOn && facts.pendingTreeItemShown ? "自動回送メールの対象になっています\r\n"
                                                            : "自動回送メールの対象になっていません\r\n";
}

const char* BackupLine(const FolderRowFacts& facts) {
    return facts.inBulkBackup ? "一斉バックアップの対象になっています\r\n"
                              : "一斉バックアップの対象になっていません\r\n";
}

FolderDescription DescribeMailFolder(const FolderRowFacts& facts) {
    FolderDescription d;
    d.location = facts.folderPath;
    // A receive folder gets its own text with only the backup and forwarding lines; the sorting
    // and broadcast lines are never added for it.
    if (facts.receiveFolder) {
        d.text = "受信リストフォルダ\r\n\r\n受信メールをサーバー毎に保存するためのフォルダです\r\n\r\n";
        d.text += BackupLine(facts);
        d.text += ForwardingLine(facts);
        return d;
    }
    d.text = "メールフォルダ";
    // The two outside kinds add a suffix to the title that tells a fixed drive from the start
    // drive; other kinds add nothing.
    if (facts.folderKind == kFolderOutside)
        d.text += "   (外部フォルダ/固定ドライブ)";
    else if (facts.folderKind == kFolderOutsideStartDrive)
        d.text += "   (外部フォルダ/起動ドライブ)";
    d.text += "\r\n\r\nメールを個別に保存するためのフォルダです\r\n\r\n";
    // Sorting by condition is checked first, so exactly one sorting line shows even when both
    // flags are set.
    if (facts.sortingByCondition)
        d.text += "自動振り分け条件が設定されています\r\n";
    else if (facts.sortingByServer)
        d.text += "サーバー自動振り分けが設定されています\r\n";
    else
        d.text += "自動振り分け条件は設定されていません\r\n";
    d.text += BackupLine(facts);
    d.text +=
        facts.broadcastRoster ? "同報メールの対象になっています\r\n" : "同報メールの対象になっていません\r\n";
    d.text += ForwardingLine(facts);
    return d;
}

FolderDescription DescribeWebRow(const FolderRowFacts& facts) {
    FolderDescription d;
    // A missing entry becomes an empty one, so a tab row without an entry shows an empty URL and
    // login, and no password line.
    const WebEntryFacts entry = facts.webEntry.value_or(WebEntryFacts{});
    // Below the web-mail node, kind 1 is the node itself, kind 2 with row 0 is the home page, and
    // any other kind-2 row is an added tab. Any other kind leaves the text empty.
    if (facts.itemId == kTreeWebMailId) {
        if (facts.webNodeKind == 1) {
            d.text = "Webメールフォルダ\r\n\r\nWebメールを操作するフォルダです\r\n";
        } else if (facts.webNodeKind == 2 && facts.rowNumber == 0) {
            d.text = "ホームページ\r\n\r\n" + facts.webHomeUrl + "\r\n\r\n";
        } else if (facts.webNodeKind == 2) {
            d.text = "追加タブページ\r\n\r\n" + entry.url;
            d.text += entry.login.empty() ? "\r\n\r\nIDの設定はありません" : "\r\n\r\nID:" + entry.login;
            d.text +=
                entry.hasPassword ? "\r\nパスワードの設定があります" : "\r\nパスワードの設定はありません";
            d.text += "\r\n\r\n";
        }
        return d;
    }
    // For the other web rows, row 0 is the home page and rows up to 30 are tabs. A higher number
    // gives empty text, which BuildFolderText turns into the no-information line.
    if (facts.rowNumber == 0) {
        d.text = "Webホームページ\r\n\r\nURL: " + facts.webHomeUrl + "\r\nName: " + facts.webHomeName;
    } else if (facts.rowNumber <= 30) {
        d.text = "Webタブページ\r\n\r\nURL: " + entry.url + "\r\nName: " + entry.name;
        if (!entry.login.empty())
            d.text += "\r\n\r\nID: " + entry.login;
        // The password itself never shows.
        if (entry.hasPassword)
            d.text += "\r\nPassword: ********";
    }
    return d;
}

} // namespace

FolderDescription DescribeFolderRow(const FolderRowFacts& facts) {
    // Folder ids are tested before the switch, so they never reach the fixed cases below.
    if (IsFolderListId(facts.itemId))
        return DescribeMailFolder(facts);
    switch (facts.itemId) {
    case kTreeFolderGroupId:
        return {"メールフォルダのルート\r\n\r\n", InData(facts, "Recv")};
    case kTreeReceiveGroupId:
        return {"受信リストフォルダのルート\r\n\r\n", InData(facts, "Recv")};
    case kTrashListId:
        return {"ごみ箱フォルダ\r\n\r\n", InData(facts, "Dust")};
    case kAddressListId:
        // An empty location makes BuildFolderText skip the whole location section for this row.
        return {"宛先リストフォルダ\r\n\r\n", {}};
    case kJunkSenderListId:
        return {"迷惑メール宛先登録フォルダ", {}};
    case kJunkListId:
        return {"迷惑メールフォルダ\r\n\r\n", InData(facts, "Spam")};
    case kSentListId:
        return {"送信済みフォルダ\r\n\r\n", InData(facts, "Send")};
    case kDraftsListId:
        return {"下書きフォルダ\r\n\r\n送信メールを一時保存するフォルダです\r\n定型文書もこのフォルダに保存さ"
                "れます\r\n",
                InData(facts, "Ysnd")};
    case kPendingListId:
        return {"未送信フォルダ\r\n\r\n送信を保留しているアイテムが保存されています\r\n"
                "送信ダイアログの「後で送信」ボタンで保留アイテムになります\r\n"
                "送信ボタンかコンテキストメニュー（リスト内で右クリック）\r\nで送信されます\r\n"
                "自動回送アイテムも一時的に保存されます\r\n"
                "自動回送が失敗したときにはそのアイテムが保存されています\r\n",
                InData(facts, "Resv")};
    case kTreeBackupId:
        return {"バックアップフォルダ\r\n\r\nバックアップしたメールを表示するフォルダです\r\n",
                facts.backupFolder};
    case kBackupListId:
        return {"年/月単位のバックアップフォルダ\r\n\r\n", {}};
    case kTreeOtherProgramsId:
        return {"Windows メールの仮想フォルダ\r\n\r\n", facts.otherStoreFolder};
    case kOtherProgramFolderRowId:
        // The selected row's name is added to the title, and its extra value is used as the
        // location.
        return {"Windows メールの仮想フォルダ\r\n\r\n" + facts.selectedTreeName, facts.selectedTreeColumn4};
    case kTreeBroadcastId:
        return {"同報メールフォルダ\r\n\r\n同報メールを操作するフォルダです\r\n", facts.dataFolder + "/Doho"};
    case kTreeWebMailId:
    case kWebTabRowId:
        return DescribeWebRow(facts);
    default:
        return {};
    }
}

std::string BuildFolderText(const FolderRowFacts& facts, const LocationLook& look) {
    const FolderDescription d = DescribeFolderRow(facts);
    std::string text = d.text;
    // An empty description is replaced by the no-information line, with no location section. The
    // count of remaining folders is added in every case.
    if (text.empty()) {
        text = "情報はありません";
    } else if (!d.location.empty()) {
        text += "\r\n\r\n存在場所\r\n" + d.location;
        if (!look.exists)
            text += "\r\nこのフォルダまたはファイルは存在していません。";
        else if (IsFolderListId(facts.itemId))
            text += "\r\n作成日付\r\n" + look.createdText;
    }
    // With kFolderCount 50 and foldersInUse 12, for example, the line names 38.
    text +=
        "\r\n\r\nあと " + std::to_string(kFolderCount - facts.foldersInUse) + " 個のフォルダを作成できます。";
    return text;
}

} // namespace store
