/*
 * Turns a list row and its item's data into the text the property sheet shows. The kind caption is
 * chosen by the list id, and for some lists also by the row's flags or the file name. A byte count
 * gets thousands separators, and the details are labelled pairs in showing order.
 */
#include "reading/ItemProperties.h"

#include "common/NumberFormat.h"
#include "common/TextUtil.h"
#include "store/ListIds.h"
#include "store/MailState.h"

namespace reading {

namespace {

// The list a deleted item came from, as the trash names it.
std::string TrashOrigin(uint32_t flags) {
    // The flags are tested in this order, so a row with more than one of these bits is named by
    // the first one.
    if (flags & store::kFlagDraftItem)
        return "(下書きフォルダから削除された)";
    if (flags & store::kFlagSentItem)
        return "(送信済みフォルダから削除された)";
    if (flags & store::kFlagPendingItem)
        return "(未送信フォルダから削除された)";
    return {};
}

} // namespace

std::string ItemKindText(int listId, uint32_t rowFlags, std::string_view fileName) {
    // Every folder list and the other-programs list share one caption, and this is checked before
    // the switch.
    if (store::IsFolderListId(listId) || listId == store::kOtherProgramsListId)
        return "受信リスト内のメール";
    switch (listId) {
    case store::kBackupListId:
        return "バックアップ内のメール";
    case store::kJunkListId:
        return "迷惑メール";
    case store::kPendingListId:
        return "送信保留メール";
    case store::kSentListId:
        return "送信済みメール";
    case store::kDraftsListId:
        // Templates are stored under names that begin with "L".
        return fileName.starts_with("L") ? "定型メール" : "下書きメール";
    case store::kTrashListId:
        return "ごみ箱内のアイテム" + TrashOrigin(rowFlags);
    case store::kAddressListId:
        // Address entries are vCards; everything else in the list is a group list.
        return std::string("宛先リスト内のアイテム") +
               (common::EndsWithNoCase(fileName, ".vcf") ? "(宛先リスト)" : "(グループリスト)");
    default:
        return {};
    }
}

std::string ByteCountText(int64_t bytes) {
    return common::FormatWithThousands(bytes) + " バイト";
}

std::vector<std::pair<std::string, std::string>> MailDetails(const common::CMailHeader& header,
                                                             int replyState, int mark, int64_t fileSize) {
    std::vector<std::pair<std::string, std::string>> details = {
        {"件名", header.subject},
        {"差出人", common::FormatDisplayAddress(header.fromName, header.fromAddress)},
        {"送信日付", header.date},
        {"サイズ", ByteCountText(fileSize)},
    };
    // A reply state or mark whose symbol is empty adds no line, so a mail gets four to six pairs.
    if (const char* symbol = store::ReplyStateSymbol(replyState).symbol; symbol && *symbol)
        details.emplace_back("返信状態", symbol);
    if (const char* symbol = store::MarkSymbol(mark).symbol; *symbol)
        details.emplace_back("マーク", symbol);
    return details;
}

std::vector<std::pair<std::string, std::string>> SendItemDetails(const common::SendItemRecord& record,
                                                                 int64_t fileSize) {
    // A send item always gets exactly these five pairs; no reply state or mark line is added.
    return {
        {"件名", record.subject},
        {"宛先", record.to},
        {"日付", record.date},
        {"アカウント", record.server},
        {"サイズ", ByteCountText(fileSize)},
    };
}

} // namespace reading
