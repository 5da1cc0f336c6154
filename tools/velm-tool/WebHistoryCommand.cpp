// velm-tool web-history: lists and changes the web-mail history file as the web-mail view does.

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "Commands.h"
#include "WriteLock.h"
#include "common/SecretBox.h"
#include "common/WebTables.h"
#include "reading/WebHistoryFile.h"
#include "reading/WebHistoryTable.h"

namespace tool {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: velm-tool web-history DATA_DIR list | add URL | delete N | set-login N id|password TEXT\n"
    "       (N counts entries from 1 in the order list prints)\n";

// Returns 2 for a badly formed command line, so callers can tell it apart from the 1 returned when
// the data or the lock refuses the job.
int Usage(const char* problem) {
    std::fprintf(stderr, "%s\n%s", problem, kUsage);
    return 2;
}

// Entry N (from 1) of the entries in use, as a table index.
std::optional<int> EntryOf(const std::string& text, const common::CUrlHistoryTable& table) {
    int n = 0;
    // from_chars takes no leading blank or plus sign, and the end check refuses trailing text:
    // "3x" stops at the x and is refused, "0" fails n < 1, and "1" becomes table index 0.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc() || end != text.data() + text.size() || n < 1 ||
        n > reading::CountWebHistoryEntries(table))
        return std::nullopt;
    return n - 1;
}

// One line an entry: N, tab position ("-" for none), tab flag, URL, ID, "***" for a stored
// password, name, icon file. The password itself is never printed.
void List(const common::CUrlHistoryTable& table) {
    for (int i = 0; i < reading::CountWebHistoryEntries(table); ++i) {
        // Only a key above zero is a tab position; zero or below prints "-".
        const std::string tab = table.tabKeys[i] > 0 ? std::to_string(table.tabKeys[i]) : "-";
        // The password column is "***" when a password is stored and empty otherwise.
        std::printf("%d\t%s\t%d\t%s\t%s\t%s\t%s\t%s\n", i + 1, tab.c_str(), table.tabFlags[i],
                    table.urls[i].c_str(), table.logins[i].c_str(), table.passwords[i].empty() ? "" : "***",
                    table.names[i].c_str(), table.iconFiles[i].c_str());
    }
}

int SetLogin(common::CUrlHistoryTable& table, int entry, const std::string& kind, const std::string& text) {
    if (kind != "id" && kind != "password")
        return Usage("set-login takes id or password");
    if (kind == "id" && !reading::IsStorableWebLoginId(text)) {
        std::fprintf(stderr, "an ID holds no TAB, CR or LF: write \\t and \\r\n");
        return 1;
    }
    // Taken before the change because AssignWebTabKeys recomputes keys for the whole table, and
    // the full-tabs refusal below applies only to an entry that the change newly made a tab entry.
    const bool wasTab = table.tabKeys[entry] > 0;
    (kind == "id" ? table.logins[entry] : table.passwords[entry]) = text;
    reading::AssignWebTabKeys(table);
    // The entry should now be a tab but got no key, so every tab position is taken. The 1 returned
    // here makes RunWebHistory skip the save, so the change is not written.
    if (!wasTab && reading::IsWebTabEntry(table, entry) && table.tabKeys[entry] < 1) {
        std::fprintf(stderr, "%s\n", std::string(reading::kWebTabsFullMessage).c_str());
        return 1;
    }
    return 0;
}

int RunWebHistory(const Arguments& args) {
    if (args.size() < 2)
        return Usage("DATA_DIR and a command expected");
    const fs::path folder = args[0];
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        std::fprintf(stderr, "no data folder %s\n", folder.c_str());
        return 1;
    }
    // Only list goes without the lock. Other commands lock before reading, so that no running copy
    // can write the file between this read and the write back.
    const auto writeLock = args[1] == "list" ? nullptr : LockForWriting(folder);
    if (args[1] != "list" && !writeLock)
        return 1;
    const common::SecretBox secrets(folder);
    common::CUrlHistoryTable table;
    bool loaded = false;
    // False reads the file into table. The same call with true at the end writes it back, and
    // loaded is passed to both calls.
    reading::SerializeWebHistory(false, folder, secrets, table, loaded);

    const std::string& command = args[1];
    if (command == "list") {
        if (args.size() != 2)
            return Usage("list takes no arguments");
        List(table);
        return 0;
    }
    if (command == "add") {
        if (args.size() != 3 || args[2].empty())
            return Usage("add takes a URL");
        // The entry is added with an empty name. The output gives its number from 1, as list
        // counts it, and its tab key.
        const reading::WebTabAddition added = reading::AddWebTabEntry(table, args[2], "");
        if (added.refused) {
            std::fprintf(stderr, "%s\n", std::string(reading::kWebTabsFullMessage).c_str());
            return 1;
        }
        std::printf("%d\t%d\n", added.entry + 1, added.tabKey);
    } else if (command == "delete") {
        if (args.size() != 3)
            return Usage("delete takes N");
        const std::optional<int> entry = EntryOf(args[2], table);
        if (!entry)
            return Usage("no such entry");
        const reading::WebEntryRemoval removal = reading::DeleteWebHistoryEntry(table, *entry);
        // The removed entry's icon file is deleted only when WebIconPath gives a path. A failed
        // removal is kept in error and does not stop the save.
        if (const fs::path icon = reading::WebIconPath(folder, removal.iconFile); !icon.empty())
            fs::remove(icon, error);
    } else if (command == "set-login") {
        if (args.size() != 5)
            return Usage("set-login takes N, id or password, and the text");
        const std::optional<int> entry = EntryOf(args[2], table);
        if (!entry)
            return Usage("no such entry");
        // A non-zero result returns before the save, so a refused change leaves the file as it
        // was.
        if (const int failed = SetLogin(table, *entry, args[3], args[4]))
            return failed;
    } else {
        return Usage("unknown command");
    }
    // Only add, delete and set-login reach here. Each has changed table, which is written back in
    // one save.
    if (!reading::SerializeWebHistory(true, folder, secrets, table, loaded)) {
        std::fprintf(stderr, "%s\n", std::string(reading::kWebHistorySaveFailedMessage).c_str());
        return 1;
    }
    return 0;
}

const Command kWebHistory{
    "web-history",
    "web-history DATA_DIR list|add URL|delete N|set-login N id|password TEXT   the web-mail "
    "history file",
    RunWebHistory};

} // namespace

} // namespace tool
