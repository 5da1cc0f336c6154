#pragma once
// The menus a right click on a button opens: receive from one account, new mail with a
// signature, the marks, delete everything, mark everything read.

#include <optional>
#include <string>
#include <vector>

#include "common/AccountRecords.h"
#include "frame/PopupMenu.h"

namespace store {
class FolderTable;
}

namespace mainwnd {

// A top-level account receive folder as the receive menu lists it.
struct ReceiveAccountEntry {
    int accountIndex = 0;
    std::string name;      // the folder's display name
    bool receives = false; // the account takes part in receiving
    bool operator==(const ReceiveAccountEntry&) const = default;
};

// The top-level account receive folders in ordinal order (0 to 49), with their accounts.
std::vector<ReceiveAccountEntry> ReceiveAccountEntries(const store::FolderTable& folders,
                                                       const common::AccountTable& accounts);
// One item per entry, checked when its account receives. Each item's command names the
// folder's own account (100 + account index), since the slots need not be contiguous.
frame::PopupItems ReceiveAccountPopup(const std::vector<ReceiveAccountEntry>& entries);
// The account a command of that menu receives; nothing for other commands.
std::optional<int> AccountOfReceiveCommand(int command);

// An item for each signature with text, in order; empty when none has text.
frame::PopupItems SignaturePopup(const common::CSignatureSet& signatures);
// The eight mail marks alone.
frame::PopupItems MarkPopup();
// Delete everything everywhere, and (outside the broadcast and web-mail views) in this folder.
frame::PopupItems DeleteAllPopup(int viewKind);
frame::PopupItems MarkAllReadPopup();

} // namespace mainwnd
