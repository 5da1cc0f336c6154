// velm-tool junk-test: where the incoming rules of a data folder would put mail files, without
// receiving them: each file's sort folder and junk reason.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "Commands.h"
#include "DataStore.h"
#include "ToolLists.h"
#include "ToolText.h"
#include "parser/MailHeaderRead.h"
#include "store/ListSet.h"
#include "transport/RuleSeams.h"

namespace tool {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage = "usage: velm-tool junk-test [--account NAME] DATA_DIR MAIL_FILE...\n";

// The slot of the account named `name`; -1 when none has it.
int FindAccount(const common::AccountTable& accounts, const std::string& name) {
    // Unused slots are skipped. The name must match exactly, and the lowest matching slot wins
    // when names repeat.
    for (int i = 0; i < common::kAccountCount; ++i) {
        if (accounts[static_cast<std::size_t>(i)].IsInUse() &&
            accounts[static_cast<std::size_t>(i)].identName == name)
            return i;
    }
    return -1;
}

// The first folder whose conditions hold; the account pass needs an account.
std::optional<transport::SortTarget> FindConditionFolder(const transport::SortRules& rules,
                                                         const common::CMailHeader& header) {
    // Folders are tried in rule order and the first match wins. This path is used without
    // --account, so folders that sort by account are judged on their conditions alone.
    const transport::SortMail mail(header);
    for (const transport::SortFolder& folder : rules.folders()) {
        if (transport::SortRules::FindSortFolder(mail, folder))
            return transport::SortTarget{folder.listId, folder.folderPath, folder.flagWord};
    }
    return std::nullopt;
}

int RunJunkTest(const Arguments& arguments) {
    Arguments args = arguments;
    std::string accountName;
    // "--account NAME" is recognised only as the first two arguments.
    if (args.size() >= 2 && args[0] == "--account") {
        accountName = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::error_code ec;
    if (!fs::is_directory(args[0], ec)) {
        std::fprintf(stderr, "no data folder %s\n", args[0].c_str());
        return 2;
    }
    DataStore store(args[0]);
    int account = -1;
    // An empty name means no account. A name no slot holds is a usage error (2).
    if (!accountName.empty() && (account = FindAccount(store.settings.accounts, accountName)) < 0) {
        std::fprintf(stderr, "no account named %s\n", accountName.c_str());
        return 2;
    }
    store::ListSet lists;
    LoadStartLists(store, lists);
    // The rules are built once from the lists and settings and reused for every file.
    transport::RuleSeams rules(lists, store.settings, store.secrets);

    int status = 0;
    for (std::size_t i = 1; i < args.size(); ++i) {
        // Each file is read whole in binary. An unreadable one sets status 1 but the remaining
        // files are still tested.
        std::ifstream in(args[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", args[i].c_str());
            status = 1;
            continue;
        }
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        common::CMailHeader header;
        const std::string body = parser::ReadReceivedMail(args[i], bytes, header);
        const std::optional<transport::SortTarget> sort =
            account >= 0 ? rules.FindSortFolder(header, account)
                         : FindConditionFolder(rules.sortRules(), header);
        // The junk test runs for every file, even one a folder takes, so both answers are shown
        // side by side.
        const int reason = rules.TestJunkMail(header, body);
        // The folder column is empty when no folder matched; paths pass through OneLine so line
        // breaks cannot split a row.
        const std::string line = OneLine(args[i]) + "\t" + (sort ? OneLine(sort->folderPath) : "") + "\t" +
                                 std::to_string(reason) + "\t" + transport::GetJunkReasonText(reason) + "\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    // A failed final flush turns any status into 1.
    return std::fflush(stdout) != 0 ? 1 : status;
}

const Command kJunkTest{
    "junk-test",
    "junk-test [--account NAME] DATA_DIR MAIL_FILE...   where the incoming rules of DATA_DIR would put each "
    "mail file: one line each: file, sort folder (empty: none), junk reason code (0: none) and its text. A "
    "receive tests a mail for junk only when no folder takes it. --account: the receiving account, whose "
    "folders sort by account too",
    RunJunkTest};

} // namespace
} // namespace tool
