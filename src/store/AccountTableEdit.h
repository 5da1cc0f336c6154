#pragma once
// The account table as the mail-server settings page edits it: storing a new or edited account
// into its slot, deleting accounts and packing the slots behind them, and the receive switch of a
// row. Works on the live 50 slots; the page only shows and forwards.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "common/AccountRecords.h"

namespace store {

struct ListPane;

// The supported web-mail provider's hosts: an account on them gets its TLS ports and SMTP
// authentication when it is saved.
inline constexpr std::string_view kPresetPopHost = "pop.gmail.com";
inline constexpr std::string_view kPresetSmtpHost = "smtp.gmail.com";
inline constexpr int kPresetPopPort = 995;
inline constexpr int kPresetSmtpPort = 465;

// The option bits the page's controls set or clear; the others (the receive bit among them) stay.
inline constexpr uint32_t kAccountPageOptions =
    common::kAccountDeleteReceived | common::kAccountKeepDays | common::kAccountDeleteWithTrash |
    common::kAccountAuthBeforeSend | common::kAccountMarkOwnAddress | common::kAccountReplyHeaderInfo |
    common::kAccountExternalFolder | common::kAccountExternalFolderOnStartDrive;
// The "AuthKind" bits the page sets or clears.
inline constexpr uint32_t kAuthSmtpLogin = 0x1;
inline constexpr uint32_t kAuthWithReceiveServer = 0x2;

// Days a mail stays on the server: below 1 gives 1, above 10 gives 10.
int ClampServerDays(int days);

// The provider presets applied to a record about to be stored.
void ApplyProviderPresets(common::CMailAccount& account);

// "<mail root>/Recv/<identifier>" as the folder tab shows it.
std::string StandardFolderText(const std::filesystem::path& mailRoot, std::string_view identName);

// A renamed account in the address list: every row whose send-account column holds `oldName`
// gets `newName`. Answers the rows changed (none when the pane shows no such column).
int RenameSendAccountInRows(ListPane& addressList, std::string_view oldName, std::string_view newName);

class AccountTableEdit {
public:
    // Asked whether an existing folder may be taken over; true to go on.
    using AskFn = std::function<bool(const std::string& question)>;

    AccountTableEdit(common::AccountTable& accounts, std::filesystem::path mailRoot);

    // Accounts in use; they fill slots 0 to Count()-1.
    int Count() const;
    bool IsFull() const { return Count() >= common::kAccountCount; }
    // "登録できる最大数(50個）に達しています。\nこれ以上の登録はできません。"
    static std::string FullText();

    enum class Status {
        Stored,
        NothingToStore, // an empty identifier, or an edit without a selected row
        Refused,        // `message` says why
        Cancelled,      // the user kept the existing folder from being used
    };
    struct Result {
        Status status = Status::NothingToStore;
        int slot = -1;       // the slot stored into
        std::string message; // for Refused
    };

    // Stores `form` (every field the page shows; its options are taken only for the page's bits)
    // as a new account (into the first free slot, receiving from the start) or into the slot of
    // `selectedRow`. The identifier is made a safe file name first. An identifier of dots only,
    // one whose folder would not lie in "Recv", and one whose folder another account already has
    // (letter case aside) are refused. A refused store changes nothing.
    Result Store(const common::CMailAccount& form, bool isNew, int selectedRow, const AskFn& askUseFolder);

    // Removes the account of `row` and moves the ones behind it up, every field along; the last
    // slot is emptied, its passwords included.
    void Delete(int row);
    void DeleteAll();
    // The receive switch of a row's account.
    void SetReceives(int row, bool receives);

private:
    common::AccountTable& m_accounts;
    std::filesystem::path m_mailRoot;
};

} // namespace store
