#pragma once
// What a ReceiveHost does with the program's lists, shared by the main window and velm-tool: the
// accounts a run visits, the snapshot of the rows that name received mails, reading a stored
// mail, and adding and renaming the rows of received mails. These run on the thread that owns
// the lists (the user-interface thread in the program).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/AccountRecords.h"
#include "common/MailRecords.h"
#include "store/ListSet.h"
#include "store/MailFlagsUpdate.h"
#include "transport/ReceiveHost.h"

namespace transport {

// The accounts an all-accounts run visits, in folder order: each top-level account receive
// folder in use whose account has a POP server and the receive option (0x1), each followed by the
// receiving accounts whose names give the same folder name (which the run then fails).
std::vector<int> ListReceiveAccounts(const store::FolderTable& folders, const common::AccountTable& accounts);

// The list-form sent date of a mail file, for a list that does not show its sent date.
using SentDateReader = std::function<std::string(const std::string& path)>;

// The rows that the search for `account`'s earlier mails looks at, in its order: the folders by
// ordinal, the trash, and the junk list when the folder tree shows it. Each row carries the account
// its place tells (StoredMailRow::account); the rows of other accounts (their receive folders and
// the trash and junk mirrors of them) are left out, as are rows whose file name carries no id.
// Without a reader the date of a list that hides its date column is the file's time.
ReceivedMailSnapshot BuildReceivedMailSnapshot(const store::ListSet& lists,
                                               const common::AccountTable& accounts, int account,
                                               bool junkListShown, const SentDateReader& readSentDate = {});

// The account a mail of the trash came from, as its place tells: the account's folder of the
// trash mirror, or the account receive folder it stays in; kUnknownMailAccount when neither tells.
int AccountOfTrashMail(const store::ListSet& lists, const common::AccountTable& accounts,
                       const std::string& path);

// Reads a stored mail's header into `header` and answers the rest of the file (the undecoded body).
std::string ReadStoredMailHeader(const std::string& path, common::CMailHeader& header);

// Adds the row of a received mail to list `listId` at its sorted place (the file of a trash or
// junk mail touched first, so its age counts from now). The row, or -1 when there is no such list.
int AddReceivedMailRow(store::ListSet& lists, const common::AccountTable& accounts,
                       common::CMailHeader& header, int listId);

// RenameMailFileFlags on the row of list `listId` that names header.filePath (`rowHint` first).
bool RenameReceivedMailFlags(store::ListSet& lists, const common::AccountTable& accounts,
                             common::CMailHeader& header, int listId, int rowHint, uint32_t mask,
                             const store::MailFlagsContext& context);

// Gives the row that names `row.filePath` (and its file) the deleted-on-the-server flag.
bool MarkRowDeletedOnServer(store::ListSet& lists, const common::AccountTable& accounts,
                            const StoredMailRow& row, const store::MailFlagsContext& context);

} // namespace transport
