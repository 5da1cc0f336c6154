/*
 * Builds the popup menus opened by right-clicking bar buttons and maps their commands back to
 * accounts. The receive menu is made in two steps: ReceiveAccountEntries collects the folders from
 * the folder table and the account table, and ReceiveAccountPopup turns them into checked items.
 * AccountOfReceiveCommand undoes the command numbering when an item is chosen.
 */
#include "mainwnd/ButtonPopups.h"

#include "mainwnd/ListPopups.h"
#include "mainwnd/PopupCommands.h"
#include "store/FolderTable.h"
#include "store/ListIds.h"
#include "store/ListPane.h"

namespace mainwnd {

using namespace popupcmd;

std::vector<ReceiveAccountEntry> ReceiveAccountEntries(const store::FolderTable& folders,
                                                       const common::AccountTable& accounts) {
    std::vector<ReceiveAccountEntry> entries;
    for (int ordinal = 0; ordinal < store::kFolderCount; ++ordinal) {
        const store::ListPane* folder = folders.FindFolderByOrdinal(ordinal);
        // Folders are skipped when the ordinal is empty, the folder is not an account receive
        // folder, it is nested, it has no account, or its account index is past the account table.
        if (!folder || folder->folderKind != store::kFolderAccountReceive || folder->nestingLevel != 0 ||
            folder->accountIndex == store::kNoAccount || folder->accountIndex >= accounts.size())
            continue;
        const common::CMailAccount& account = accounts[folder->accountIndex];
        entries.push_back(
            {folder->accountIndex, folder->displayName, (account.options & common::kAccountReceives) != 0});
    }
    return entries;
}

frame::PopupItems ReceiveAccountPopup(const std::vector<ReceiveAccountEntry>& entries) {
    frame::PopupBuilder menu;
    for (const ReceiveAccountEntry& entry : entries)
        menu.Check(kFirstAccountReceive + entry.accountIndex, entry.name, entry.receives);
    return menu.Take();
}

std::optional<int> AccountOfReceiveCommand(int command) {
    // For example, kFirstAccountReceive + 3 gives account 3. Commands below the base, or
    // kAccountCount or more above it, give nothing.
    const int account = command - kFirstAccountReceive;
    if (account < 0 || account >= common::kAccountCount)
        return std::nullopt;
    return account;
}

frame::PopupItems SignaturePopup(const common::CSignatureSet& signatures) {
    frame::PopupBuilder menu;
    for (int i = 0; i < common::kSignatureCount; ++i) {
        if (signatures.texts[static_cast<size_t>(i)].empty())
            continue;
        // The command and the caption number are both one-based: signature 0 gets
        // kFirstSignatureMail + 1 and the caption number 1. A skipped signature leaves a gap in
        // the commands.
        menu.Item(kFirstSignatureMail + i + 1, "署名" + std::to_string(i + 1) + "(" +
                                                   signatures.names[static_cast<size_t>(i)] +
                                                   ")を使用して送信メールを新規作成...");
    }
    return menu.Take();
}

frame::PopupItems MarkPopup() {
    return MarkItems(kFirstMailMark);
}

frame::PopupItems DeleteAllPopup(int viewKind) {
    frame::PopupBuilder menu;
    menu.Item(kDeleteAllMail, "全てのフォルダにあるメール全部を削除する(&A)");
    // In the broadcast and web-mail views, only the item for every folder is offered.
    if (viewKind != store::kViewBroadcast && viewKind != store::kViewWebMail)
        menu.Item(kEmptyFolder, "このフォルダにあるメール全部を削除する(&P)");
    return menu.Take();
}

frame::PopupItems MarkAllReadPopup() {
    return frame::PopupBuilder().Item(kMarkAllRead, "このフォルダにあるメール全部を既読にする").Take();
}

} // namespace mainwnd
