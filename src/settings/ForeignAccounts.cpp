/*
 * Reads another program's mail accounts into ForeignAccount records from ".oeaccount" files or
 * from an exported registry tree. Each record starts from ResetRecord's defaults, takes the
 * source's values and has its texts cut to the byte limit. ImportForeignAccounts puts the chosen
 * accounts into the account table, using the first free slot or, after the user answers, the slot
 * of an account with the same identifier. Only the imported fields are copied in. When the table
 * fills up or the user cancels, it empties the free slots it took during the run.
 */
#include "settings/ForeignAccounts.h"

#include <algorithm>

#include "common/CutFieldsText.h"
#include "common/DataFolder.h"
#include "common/PathUtil.h"
#include "common/TextUtil.h"
#include "settings/OeAccountFile.h"
#include "store/AccountTableEdit.h"

namespace settings {

namespace {

namespace fs = std::filesystem;

constexpr const char* kAccountManagerKey = "Software\\Microsoft\\Internet Account Manager";
constexpr const char* kAccountsKey = "Software\\Microsoft\\Internet Account Manager\\Accounts";
// ListRegistryAccounts skips any account whose "Connection Type" is not this.
constexpr uint32_t kMailConnectionType = 3;

// The record a slot gets before the source's values: the account's name, no options, the
// standard ports and one day on the server.
common::CMailAccount ResetRecord(const std::string& name) {
    common::CMailAccount record;
    record.identName = name;
    record.popPort = 110;
    record.smtpPort = 25;
    record.authPort = 25;
    record.serverDeleteDays = 1;
    return record;
}

// The fields an import sets; passwords, the receive folder and the rest of the slot stay.
void CopyImportedFields(const common::CMailAccount& from, common::CMailAccount& to) {
    to.identName = from.identName;
    to.options = from.options;
    to.authKind = from.authKind;
    to.signatureNumber = from.signatureNumber;
    to.popPort = from.popPort;
    to.smtpPort = from.smtpPort;
    to.authPort = from.authPort;
    to.serverDeleteDays = from.serverDeleteDays;
    to.senderName = from.senderName;
    to.senderAddress = from.senderAddress;
    to.replyAddress = from.replyAddress;
    to.popServer = from.popServer;
    to.popAccount = from.popAccount;
    to.smtpServer = from.smtpServer;
    to.authServer = from.authServer;
    to.authAccount = from.authAccount;
}

void ApplyRegistryAccount(const RegistryExport& exported, const std::string& key,
                          common::CMailAccount& record) {
    auto text = [&](const char* name, std::string& field) {
        // A value stored as a DWORD never overwrites a text field. A missing value leaves the
        // field as ResetRecord set it.
        if (const RegistryValue* v = exported.Find(key, name); v && v->type != RegistryValue::Type::Dword)
            field = v->text;
    };
    auto number = [&](const char* name) { return exported.Number(key, name); };
    text("POP3 Server", record.popServer);
    text("POP3 User Name", record.popAccount);
    if (auto n = number("POP3 Port"))
        record.popPort = static_cast<int>(*n);
    if (auto n = number("Remove When Deleted"); n && *n != 0)
        record.options |= common::kAccountDeleteWithTrash;
    if (auto n = number("Remove When Expired"); n && *n != 0)
        record.options |= common::kAccountKeepDays;
    if (auto n = number("Expire Days"))
        record.serverDeleteDays = static_cast<int>(*n);
    // These two options are set by a value of 0, not by a nonzero one. A missing value leaves them
    // off.
    if (auto n = number("Leave Mail On Server"); n && *n == 0)
        record.options |= common::kAccountDeleteReceived;
    if (auto n = number("POP3 Skip Account"); n && *n == 0)
        record.options |= common::kAccountReceives;
    text("SMTP Display Name", record.senderName);
    text("SMTP Email Address", record.senderAddress);
    // One SMTP server and port fill both the send fields and the authentication fields.
    if (const RegistryValue* v = exported.Find(key, "SMTP Server");
        v && v->type != RegistryValue::Type::Dword) {
        record.smtpServer = v->text;
        record.authServer = v->text;
    }
    if (auto n = number("SMTP Port")) {
        record.smtpPort = static_cast<int>(*n);
        record.authPort = static_cast<int>(*n);
    }
    text("SMTP Reply To Email Address", record.replyAddress);
    text("SMTP User Name", record.authAccount);
    // This source counts the kinds its own way: 2 logs on to the receive server first, 3 logs on
    // to the SMTP server.
    if (auto n = number("SMTP Use Sicily"); n && *n != 0) {
        record.options |= common::kAccountAuthBeforeSend;
        if (*n == 2)
            record.authKind |= store::kAuthWithReceiveServer;
        else if (*n == 3)
            record.authKind |= store::kAuthSmtpLogin;
    }
}

// Only the first "%s" is replaced: Fill("a %s b", "x") gives "a x b".
std::string Fill(const char* format, const std::string& text) {
    std::string out(format);
    const size_t at = out.find("%s");
    if (at != std::string::npos)
        out.replace(at, 2, text);
    return out;
}

// Cuts the account's texts to kMaxImportedAccountFieldBytes, counting those cut. The name is
// also the record's identifier: one field to the user.
void CutAccountFields(ForeignAccount& account) {
    common::CMailAccount& r = account.record;
    for (std::string* field : {&account.name, &r.senderName, &r.senderAddress, &r.replyAddress, &r.popServer,
                               &r.popAccount, &r.smtpServer, &r.authServer, &r.authAccount})
        account.cutFields += common::CutToUtf8Bytes(*field, kMaxImportedAccountFieldBytes) ? 1 : 0;
    r.identName = account.name;
}

int FirstFreeSlot(const common::AccountTable& accounts) {
    for (int slot = 0; slot < common::kAccountCount; ++slot) {
        if (!accounts[static_cast<size_t>(slot)].IsInUse())
            return slot;
    }
    // -1 means all kAccountCount slots are in use.
    return -1;
}

} // namespace

std::vector<ForeignAccount> ListOeAccountFiles(const std::vector<fs::path>& paths) {
    std::vector<fs::path> files;
    for (const fs::path& path : paths) {
        std::error_code ec;
        // A path that is not a directory, including one whose status cannot be read, is taken as
        // an account file. It is dropped later if it cannot be read.
        if (!fs::is_directory(path, ec)) {
            files.push_back(path);
            continue;
        }
        std::vector<fs::path> found;
        for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->is_regular_file(ec) &&
                common::EqualsNoCase(it->path().extension().string(), ".oeaccount"))
                found.push_back(it->path());
        }
        // Each directory's files are sorted so their order does not depend on iteration order;
        // paths given directly keep the caller's order.
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
    }
    std::vector<ForeignAccount> accounts;
    for (const fs::path& file : files) {
        const std::optional<std::string> bytes = common::ReadWholeFile(file);
        if (!bytes)
            continue;
        const auto elements = ReadOeAccountElements(*bytes);
        auto name = elements.find("account_name");
        // A file with no account name, or a blank one, gives no account; the kept name is trimmed.
        if (name == elements.end() || common::TrimSpaces(name->second).empty())
            continue;
        ForeignAccount account;
        account.name = common::TrimSpaces(name->second);
        // Here sourceKey is the file's path; the registry listing stores the subkey name instead.
        account.sourceKey = file.string();
        account.record = ResetRecord(account.name);
        ApplyOeAccountElements(elements, account.record);
        CutAccountFields(account);
        accounts.push_back(std::move(account));
    }
    return accounts;
}

std::vector<ForeignAccount> ListRegistryAccounts(const RegistryExport& exported) {
    const std::string defaultKey = exported.Text(kAccountManagerKey, "Default Mail Account");
    std::vector<ForeignAccount> accounts;
    for (const std::string& sub : exported.SubKeys(kAccountsKey)) {
        const std::string key = std::string(kAccountsKey) + "\\" + sub;
        if (exported.Number(key, "Connection Type") != kMailConnectionType)
            continue;
        const std::string name = exported.Text(key, "Account Name");
        if (name.empty())
            continue;
        ForeignAccount account;
        account.name = name;
        account.sourceKey = sub;
        // The default matches either the subkey name, compared case-folded, or the account's exact
        // name. An empty default marks no account.
        account.isDefault =
            !defaultKey.empty() &&
            (common::LowerCaseDbcs(defaultKey) == common::LowerCaseDbcs(sub) || defaultKey == name);
        account.record = ResetRecord(name);
        ApplyRegistryAccount(exported, key, account.record);
        CutAccountFields(account);
        accounts.push_back(std::move(account));
    }
    return accounts;
}

AccountImportResult ImportForeignAccounts(common::AccountTable& accounts, const fs::path& mailRoot,
                                          const std::vector<ForeignAccount>& chosen,
                                          const AccountImportPrompts& prompts) {
    AccountImportResult result;
    // Slots overwritten after a Yes answer are not in this list, so fail() leaves them as written.
    std::vector<int> filled; // free slots this run took: the ones a failed run gives back
    auto tell = [&](const std::string& message) {
        if (prompts.tell)
            prompts.tell(message);
    };
    // Resets the filled slots to empty records and drops them from `written`, so `written` names
    // only slots that still hold an import.
    auto fail = [&]() {
        for (int slot : filled)
            accounts[static_cast<size_t>(slot)] = common::CMailAccount{};
        std::erase_if(result.written, [&](int slot) {
            return std::find(filled.begin(), filled.end(), slot) != filled.end();
        });
        result.completed = false;
        return result;
    };
    for (const ForeignAccount& account : chosen) {
        // The free slot is picked before the name check. A Yes answer replaces it with the
        // existing account's slot.
        int target = FirstFreeSlot(accounts);
        if (target < 0) {
            tell(kAccountTableFullText);
            return fail();
        }
        const std::string ident = common::MakeSafeFileName(account.name);
        const fs::path recv = (mailRoot / common::kRecvFolder).lexically_normal();
        const fs::path folder =
            common::AccountFolderPath(mailRoot, common::kRecvFolder, ident).lexically_normal();
        // The same rule as CreateImportFolder: a name of dots, or one whose folder would not sit
        // directly in "Recv", is refused. That account is skipped, and the run goes on.
        if (account.name.find_first_not_of('.') == std::string::npos || folder.parent_path() != recv) {
            tell(Fill("識別名(%s)はフォルダ名に使えません", account.name));
            continue;
        }
        bool skip = false;
        const std::string lowered = common::LowerCaseDbcs(ident);
        // The scan stops at the first No. With several matching slots answered Yes, the last
        // becomes the target. Without an ask callback the answer is No, so a same-named account is
        // skipped.
        for (int slot = 0; slot < common::kAccountCount && !skip; ++slot) {
            const common::CMailAccount& existing = accounts[static_cast<size_t>(slot)];
            if (!existing.IsInUse() || common::LowerCaseDbcs(existing.identName) != lowered)
                continue;
            const ImportAnswer answer =
                prompts.ask ? prompts.ask(Fill("同じ名前が存在します、\n上書きしますか？\n%s", ident))
                            : ImportAnswer::No;
            if (answer == ImportAnswer::Cancel)
                return fail();
            if (answer == ImportAnswer::No)
                skip = true;
            else
                target = slot;
        }
        if (skip)
            continue;
        // The clash is checked against the chosen target slot, after any Yes answer.
        if (const int other = common::FindAccountFolderClash(accounts, target, ident); other >= 0) {
            tell(common::AccountFolderClashText(ident, accounts[static_cast<size_t>(other)].identName));
            continue;
        }
        common::CMailAccount& slot = accounts[static_cast<size_t>(target)];
        // The slot is recorded before the copy, while IsInUse still shows whether it was free.
        if (!slot.IsInUse())
            filled.push_back(target);
        common::CMailAccount record = account.record;
        // The table stores the safe file name as the identifier, not the name as displayed.
        record.identName = ident;
        CopyImportedFields(record, slot);
        result.written.push_back(target);
        result.cutFields += account.cutFields;
    }
    result.completed = true;
    // One message covers the fields cut across every written account; skipped accounts add
    // nothing.
    if (result.cutFields > 0)
        tell(common::CutFieldsText(result.cutFields));
    return result;
}

} // namespace settings
