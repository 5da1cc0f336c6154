/*
 * Edits the shared account table in place for the settings page. Store checks the form's
 * identifier first. It makes it a safe file name, keeps its folder inside Recv, refuses a
 * duplicate regardless of letter case and refuses a folder clash. For a new account it asks before
 * reusing an existing folder. Only then does it write the slot, so a refused or cancelled store
 * leaves the table untouched. Accounts in use stay packed at the front: Count stops at the first
 * unused slot, new accounts take slot Count(), and Delete shifts the later ones up.
 */
#include "store/AccountTableEdit.h"

#include <algorithm>

#include "common/DataFolder.h"
#include "common/PathUtil.h"
#include "common/TextUtil.h"
#include "store/ListColumns.h"
#include "store/ListPane.h"

namespace store {

namespace fs = std::filesystem;
using common::CMailAccount;

namespace {

// Only these two AuthKind bits come from the form; any other bit of the stored record survives a
// store.
constexpr uint32_t kPageAuthBits = kAuthSmtpLogin | kAuthWithReceiveServer;

std::string Fill(std::string text, std::string_view value) {
    // Only the first "%s" is replaced; text without one comes back unchanged.
    if (const auto at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

// A name of dots only would name "Recv" itself or a folder above it.
bool NamesAFolderInRecv(const fs::path& mailRoot, std::string_view rawName, std::string_view safeName) {
    // For example, "." or ".." is refused here before any path is built.
    if (rawName.find_first_not_of('.') == std::string_view::npos)
        return false;
    const fs::path recv = (mailRoot / common::kRecvFolder).lexically_normal();
    const fs::path folder =
        common::AccountFolderPath(mailRoot, common::kRecvFolder, safeName).lexically_normal();
    const std::string name = folder.filename().string();
    // The normalized folder's parent must be exactly Recv, so a safe name that still climbs out or
    // nests deeper is refused.
    return folder.parent_path() == recv && !name.empty() && name != "." && name != "..";
}

} // namespace

int RenameSendAccountInRows(ListPane& addressList, std::string_view oldName, std::string_view newName) {
    const int column = addressList.columns.ColumnOf(address::kServer);
    // A pane without the column, or an unchanged name, changes nothing; otherwise only whole cells
    // equal to `oldName` are replaced.
    if (column < 0 || oldName == newName)
        return 0;
    int changed = 0;
    for (int row = 0; row < addressList.rows.Count(); ++row) {
        if (addressList.rows.Cell(row, column) == oldName) {
            addressList.rows.SetCell(row, column, std::string(newName));
            ++changed;
        }
    }
    return changed;
}

int ClampServerDays(int days) {
    return std::clamp(days, 1, 10);
}

void ApplyProviderPresets(CMailAccount& account) {
    // The POP preset forces the port and clears the three delete and keep options; the SMTP preset
    // forces the port and turns on login authentication and authentication before sending.
    if (common::MatchPrefixNoCase(account.popServer, kPresetPopHost) > 0) {
        account.popPort = kPresetPopPort;
        account.options &=
            ~(common::kAccountDeleteReceived | common::kAccountKeepDays | common::kAccountDeleteWithTrash);
    }
    if (common::MatchPrefixNoCase(account.smtpServer, kPresetSmtpHost) > 0) {
        account.smtpPort = kPresetSmtpPort;
        account.authKind |= kAuthSmtpLogin;
        account.options |= common::kAccountAuthBeforeSend;
    }
}

std::string StandardFolderText(const fs::path& mailRoot, std::string_view identName) {
    // The identifier is joined as given; no safe-name conversion is applied here.
    return (mailRoot / common::kRecvFolder / std::string(identName)).string();
}

AccountTableEdit::AccountTableEdit(common::AccountTable& accounts, fs::path mailRoot)
    : m_accounts(accounts), m_mailRoot(std::move(mailRoot)) {}

int AccountTableEdit::Count() const {
    int count = 0;
    // Counting stops at the first unused slot; this relies on Store and Delete keeping the used
    // slots packed.
    while (count < common::kAccountCount && m_accounts[static_cast<size_t>(count)].IsInUse())
        ++count;
    return count;
}

std::string AccountTableEdit::FullText() {
    return "登録できる最大数(" + std::to_string(common::kAccountCount) +
           "個）に達しています。\nこれ以上の登録はできません。";
}

AccountTableEdit::Result AccountTableEdit::Store(const CMailAccount& form, bool isNew, int selectedRow,
                                                 const AskFn& askUseFolder) {
    Result result;
    // An empty identifier returns NothingToStore.
    if (form.identName.empty())
        return result;
    const std::string ident = common::MakeSafeFileName(form.identName);
    auto refuse = [&result](std::string message) {
        result.status = Status::Refused;
        result.message = std::move(message);
        return result;
    };
    // The dots-only test reads the raw name, while the folder test reads the safe name.
    if (!NamesAFolderInRecv(m_mailRoot, form.identName, ident))
        return refuse(Fill("識別名(%s)はフォルダ名に使えません", form.identName));

    int slot = -1;
    if (isNew) {
        if (IsFull())
            return refuse(FullText());
        slot = Count();
    } else {
        if (selectedRow < 0 || selectedRow >= Count())
            return result;
        slot = selectedRow;
    }
    // Another account of the same name, letter case aside, would share the receive folder.
    const std::string lowered = common::LowerCaseDbcs(ident);
    for (int other = 0; other < common::kAccountCount; ++other) {
        const CMailAccount& account = m_accounts[static_cast<size_t>(other)];
        if (other != slot && account.IsInUse() && common::LowerCaseDbcs(account.identName) == lowered)
            return refuse(Fill("このサーバー(%s)は既に登録されています", ident));
    }
    if (const int other = common::FindAccountFolderClash(m_accounts, slot, ident); other >= 0)
        return refuse(
            common::AccountFolderClashText(ident, m_accounts[static_cast<size_t>(other)].identName));
    // Only a new account is asked about an existing folder. A missing callback counts as a
    // refusal, which gives Cancelled.
    if (isNew) {
        const fs::path folder = common::AccountFolderPath(m_mailRoot, common::kRecvFolder, ident);
        std::error_code ec;
        if (fs::is_directory(folder, ec) &&
            !(askUseFolder &&
              askUseFolder(Fill("このフォルダ(%s)は既に使用されています、既存のフォルダを使用しますか?",
                                folder.string())))) {
            result.status = Status::Cancelled;
            return result;
        }
    }

    CMailAccount& target = m_accounts[static_cast<size_t>(slot)];
    // Edits a copy of the slot so that fields the page does not show survive; the slot is
    // overwritten only after every check has passed.
    CMailAccount record = target;
    if (isNew)
        record.options = common::kAccountReceives; // a new account receives from the start
    record.identName = ident;
    record.senderName = form.senderName;
    record.senderAddress = form.senderAddress;
    record.replyAddress = form.replyAddress;
    record.popServer = form.popServer;
    record.popAccount = form.popAccount;
    record.popPassword = form.popPassword;
    record.popPort = form.popPort;
    record.serverDeleteDays = ClampServerDays(form.serverDeleteDays);
    record.smtpServer = form.smtpServer;
    record.smtpPort = form.smtpPort;
    record.authServer = form.authServer;
    record.authPort = form.authPort;
    record.authAccount = form.authAccount;
    record.smtpPassword = form.smtpPassword;
    record.signatureNumber = form.signatureNumber;
    record.receiveFolder = form.receiveFolder;
    // Bits the page owns come from the form; all other bits come from the record.
    record.options = (record.options & ~kAccountPageOptions) | (form.options & kAccountPageOptions);
    record.authKind = (record.authKind & ~kPageAuthBits) | (form.authKind & kPageAuthBits);
    // Presets run after the merge, so they override the port and the option bits the user chose.
    ApplyProviderPresets(record);
    target = std::move(record);

    result.status = Status::Stored;
    result.slot = slot;
    return result;
}

void AccountTableEdit::Delete(int row) {
    const int count = Count();
    if (row < 0 || row >= count)
        return;
    // Shifts slots row+1 to count-1 up by one. For example, with count 4 and row 1, slots 2 and 3
    // move to 1 and 2, and slot 3 is reset.
    std::move(m_accounts.begin() + row + 1, m_accounts.begin() + count, m_accounts.begin() + row);
    // An empty slot keeps its guard word: the saver takes a changed one for damaged records.
    m_accounts[static_cast<size_t>(count - 1)] = CMailAccount{};
}

void AccountTableEdit::DeleteAll() {
    // Every slot returns to a default-constructed record.
    m_accounts.fill(CMailAccount{});
}

void AccountTableEdit::SetReceives(int row, bool receives) {
    // Rows outside the used slots are ignored.
    if (row < 0 || row >= Count())
        return;
    uint32_t& options = m_accounts[static_cast<size_t>(row)].options;
    options = receives ? (options | common::kAccountReceives) : (options & ~common::kAccountReceives);
}

} // namespace store
