#pragma once
// Mail accounts of the other mail program, read from what the user carried off the old machine:
// its account files (".oeaccount") or a registry export (".reg"), and imported into the 50-slot
// account table. Each source keeps its own numbering of the SMTP authentication kinds. Passwords
// are neither read nor changed.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/AccountRecords.h"
#include "settings/RegistryExport.h"

namespace settings {

// The longest text a field of an imported account keeps (its name, servers, user names and
// addresses); what passes it is cut at a character's end. Host names and addresses are far
// shorter; the name also names the account's folders.
inline constexpr std::size_t kMaxImportedAccountFieldBytes = 256;

struct ForeignAccount {
    std::string name;       // the account's name as the source has it (cut as the fields are)
    std::string sourceKey;  // the registry sub-key, or the account file
    bool isDefault = false; // the source's default mail account
    // The fields the import gives the slot: the reset values with the source's values on top.
    common::CMailAccount record;
    int cutFields = 0; // fields cut to kMaxImportedAccountFieldBytes
};

// The listed accounts have their fields cut to kMaxImportedAccountFieldBytes.

// The accounts of the ".oeaccount" files among `paths` (a folder gives its own "*.oeaccount"
// files, in name order); files without an account name are left out.
std::vector<ForeignAccount> ListOeAccountFiles(const std::vector<std::filesystem::path>& paths);

// The mail accounts of a registry export ("Connection Type" 3 below the account manager's key),
// in the export's order; the one the manager names as the default is marked.
std::vector<ForeignAccount> ListRegistryAccounts(const RegistryExport& exported);

enum class ImportAnswer { Yes, No, Cancel };

struct AccountImportPrompts {
    // "同じ名前が存在します、\n上書きしますか？\n%s"
    std::function<ImportAnswer(const std::string& question)> ask;
    // A refusal that ends the run or skips the account.
    std::function<void(const std::string& message)> tell;
};

inline constexpr const char* kAccountTableFullText = "サーバーの最大数に達しました";

struct AccountImportResult {
    bool completed = false;
    std::vector<int> written; // the slots written, in the order of the accounts
    int cutFields = 0;        // fields of the written accounts that were cut
};

// Imports the accounts in order. Each goes into the first free slot, or, after a Yes to the
// question about an account of the same name (letter case aside), into that account's slot; a No
// skips it. The name becomes the identifier as the account table makes it: a safe folder name, a
// name of dots only refused, a name whose receive folder another account has refused (both
// skipped with a message). With no free slot, or on Cancel, the run stops and the slots this run
// filled are emptied again (accounts overwritten after a Yes keep their new values). A run that
// completes with cut fields in the accounts it wrote tells how many (common::CutFieldsText).
AccountImportResult ImportForeignAccounts(common::AccountTable& accounts,
                                          const std::filesystem::path& mailRoot,
                                          const std::vector<ForeignAccount>& chosen,
                                          const AccountImportPrompts& prompts);

} // namespace settings
