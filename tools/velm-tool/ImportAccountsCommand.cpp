// velm-tool import-accounts: the accounts (and, from a registry export, the signatures) of the
// other mail program imported as the import dialogs do, every checked row taken. An account of a
// name already there is skipped, as the answer No does.

#include <cstdio>
#include <filesystem>

#include "Commands.h"
#include "DataStore.h"
#include "WriteLock.h"
#include "common/DataFolder.h"
#include "common/Signatures.h"
#include "common/TextUtil.h"
#include "settings/ForeignAccounts.h"
#include "settings/ForeignSignatures.h"
#include "settings/RegistryExport.h"

namespace tool {

namespace {

namespace fs = std::filesystem;

std::string OneLine(std::string text) {
    std::string out;
    for (char c : text) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else
            out.push_back(c);
    }
    return out;
}

// Writes one tab-separated "account" line for a written slot: the auth field joins kind, server,
// port and account with colons, and the option word is shown in hex, so "flags=0x5" means bits 0
// and 2.
void PrintAccount(int slot, const common::CMailAccount& a) {
    std::printf("account\t%d\t%s\tpop=%s:%d\tuser=%s\tsmtp=%s:%d\tauth=%u:%s:%d:%s\tfrom=%s <%s>\treply=%s\t"
                "flags=0x%x\tdays=%d\n",
                slot, a.identName.c_str(), a.popServer.c_str(), a.popPort, a.popAccount.c_str(),
                a.smtpServer.c_str(), a.smtpPort, a.authKind, a.authServer.c_str(), a.authPort,
                a.authAccount.c_str(), a.senderName.c_str(), a.senderAddress.c_str(), a.replyAddress.c_str(),
                a.options, a.serverDeleteDays);
}

// "account" lines for the slots written, in slot order of the run; "signature" lines for the slots
// a registry export's signatures go into. Without --write nothing is saved.
int RunImportAccounts(const Arguments& args) {
    // "--write" is taken from any position; every other argument keeps its order, so plain[0] is
    // the data folder and the rest are sources.
    bool write = false;
    std::vector<std::string> plain;
    for (const std::string& arg : args) {
        if (arg == "--write")
            write = true;
        else
            plain.push_back(arg);
    }
    if (plain.size() < 2) {
        std::fprintf(stderr, "usage: velm-tool import-accounts [--write] DATA_DIR SOURCE...\n");
        return 2;
    }
    std::error_code ec;
    // The error_code overload turns a missing or unreadable path into false instead of an
    // exception; exit 2 marks usage errors and 1 marks failures of the run.
    if (!fs::is_directory(plain[0], ec)) {
        std::fprintf(stderr, "no data folder %s\n", plain[0].c_str());
        return 2;
    }
    // The lock is only taken with --write. A run without it reads the data folder without locking
    // it.
    const auto writeLock = write ? LockForWriting(plain[0]) : nullptr;
    if (write && !writeLock)
        return 1;
    DataStore store(plain[0]);
    std::vector<settings::ForeignAccount> found;
    std::vector<settings::ForeignSignature> signatures;
    std::vector<fs::path> accountFiles;
    // The extension is lower-cased before the comparison, so "X.REG" counts as an export. Other
    // paths are gathered and read together after the loop. One unreadable export stops the whole
    // run before anything is imported.
    for (size_t i = 1; i < plain.size(); ++i) {
        const fs::path source = fs::absolute(plain[i]);
        if (common::LowerCaseDbcs(source.extension().string()) != ".reg") {
            accountFiles.push_back(source);
            continue;
        }
        const std::optional<settings::RegistryExport> exported = settings::RegistryExport::Load(source);
        if (!exported) {
            std::fprintf(stderr, "not a registry export: %s\n", plain[i].c_str());
            return 1;
        }
        for (settings::ForeignAccount& account : settings::ListRegistryAccounts(*exported))
            found.push_back(std::move(account));
        for (settings::ForeignSignature& signature :
             settings::ListRegistrySignatures(*exported, source.parent_path()))
            signatures.push_back(std::move(signature));
    }
    // "found" holds the accounts of every export in argument order, then those of the account
    // files.
    for (settings::ForeignAccount& account : settings::ListOeAccountFiles(accountFiles))
        found.push_back(std::move(account));

    // Every question is answered No and echoed on stderr with "skipped", so an existing name is
    // never replaced. Messages are only printed.
    const settings::AccountImportPrompts prompts{
        [](const std::string& question) {
            std::fprintf(stderr, "%s: skipped\n", OneLine(question).c_str());
            return settings::ImportAnswer::No;
        },
        [](const std::string& message) { std::fprintf(stderr, "%s\n", OneLine(message).c_str()); }};
    // The import changes only the in-memory account table. Nothing reaches disk until the save
    // further down.
    const settings::AccountImportResult result = settings::ImportForeignAccounts(
        store.settings.accounts, common::MailRoot(store.folder), found, prompts);
    for (int slot : result.written)
        PrintAccount(slot, store.settings.accounts[static_cast<size_t>(slot)]);

    // Rows past the third stay unchecked, as the dialog lists them.
    common::CSignatureSet set;
    const fs::path mailRoot = common::MailRoot(store.folder);
    // The current signatures are loaded even when no export gave any, so applying fills slots in
    // the existing set.
    common::LoadSaveSignatures(common::SignatureMode::Load, set, mailRoot);
    // Unless the check returns Ok, no signature is applied, printed or saved.
    const bool importSignatures =
        settings::CheckSignatureImport(signatures) == settings::SignatureImportCheck::Ok;
    if (importSignatures) {
        settings::ApplySignatureImport(signatures, set);
        for (const settings::ForeignSignature& row : signatures) {
            if (row.checked)
                std::printf("signature\t%d\t%s\t%s\n", row.slot,
                            set.names[static_cast<size_t>(row.slot)].c_str(),
                            OneLine(set.texts[static_cast<size_t>(row.slot)]).c_str());
        }
    }
    // An incomplete import exits 1 before any save, even with --write, though the lines above were
    // already printed.
    if (!result.completed)
        return 1;
    if (write) {
        if (!store.Save())
            return 1;
        // The mail root is made (its error ignored) before the signatures are saved into it. The
        // account store was already saved, so a failed signature save leaves the accounts written.
        fs::create_directories(mailRoot, ec);
        if (importSignatures && !common::LoadSaveSignatures(common::SignatureMode::Save, set, mailRoot)) {
            std::fprintf(stderr, "%s\n", common::kSignatureSaveFailedMessage);
            return 1;
        }
    }
    return 0;
}

const Command kImportAccounts{
    "import-accounts",
    "import-accounts [--write] DATA_DIR SOURCE...   import the other program's accounts "
    "(\".oeaccount\" files, folders of them, \".reg\" exports)",
    RunImportAccounts};

} // namespace

} // namespace tool
