#pragma once
// The resume journal of a broadcast: a file beside the send box that notes, forced to disk, each
// mail just before its final "." goes ("sending"), and its outcome after the reply ("sent",
// "failed"), so that a run killed at any moment never mails anyone twice. Only the "sending" entry
// must be on disk before the "." goes; an outcome is written at once (a killed process leaves it
// to the system) and reaches the disk with the next mail's "sending" entry: should the machine
// lose it, the row is taken for unsure, never mailed again. A run writes its entries into room it
// zeroed ahead of them, so forcing one to disk rewrites a block in place. Its entries name rows by
// their position in the box as it was when they were written, and each group of entries is bound
// to that box by a digest of the box's bytes: entries meant for another box never apply. Resuming
// applies them: sent rows leave the box, and a row whose "." went unanswered is "unsure" and
// leaves it too unless the user asks to send it again. The box is rewritten through a temporary
// file and a rename, and the journal notes the new box before the rename, so a kill in between
// finds either box with its right entries.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace addressbook {

// One row of a send box with its id: its position in the box when the run began.
struct BroadcastSendRow {
    int id = 0;
    std::string address; // UTF-8
    std::string name;
};

struct BroadcastResume {
    bool ok = true; // false: the box could not be rewritten and stays as it was
    std::string broadcastId;
    bool copiesSent = false;              // Cc and Bcc have ridden on an accepted mail already
    std::vector<BroadcastSendRow> rows;   // the box as it now is; ids are positions
    std::vector<BroadcastSendRow> sent;   // left the box because they were sent
    std::vector<BroadcastSendRow> unsure; // their "." went unanswered
    bool unsureResent = false;            // the user asked for them again: they stay in `rows`
};

// Asked about the unsure rows; true sends them again, false (and no question) drops them.
using BroadcastUnsureQuestion = std::function<bool(const std::vector<BroadcastSendRow>&)>;

// The journal of the send box `box`.
std::filesystem::path BroadcastJournalPath(const std::filesystem::path& box);

// Applies the journal of `box` to it and starts a new group of entries for the box that results.
// With no rows left the broadcast is over and its journal goes.
BroadcastResume ResumeBroadcastBox(const std::filesystem::path& box,
                                   const BroadcastUnsureQuestion& resendUnsure = {});

// The Message-IDs of the mails of `rows`: the same for the same broadcast and row on every run, so
// a mail sent again can be told from a new one.
std::vector<std::string> BroadcastMessageIds(std::string_view broadcastId,
                                             const std::vector<BroadcastSendRow>& rows,
                                             std::string_view domain);

// The entries of one run: "sending" and "removed" forced to disk before the call returns, the
// outcomes written and forced with the next forced entry or when the journal closes.
class BroadcastJournal {
public:
    explicit BroadcastJournal(const std::filesystem::path& box) : m_path(BroadcastJournalPath(box)) {}
    ~BroadcastJournal();
    BroadcastJournal(const BroadcastJournal&) = delete;
    BroadcastJournal& operator=(const BroadcastJournal&) = delete;

    bool Open();
    // The final "." of row `id`'s mail is about to go; `withCopies`: it carries Cc and Bcc.
    bool Sending(int id, bool withCopies);
    bool Sent(int id, bool withCopies);
    bool Failed(int id);
    // The user took the row out of the box during the run.
    bool Removed(int id);

private:
    bool Append(const std::string& line, bool durable);

    std::filesystem::path m_path;
    int m_fd = -1;
    off_t m_end = 0;  // where the next entry goes
    off_t m_room = 0; // the end of the zeroed room ahead of it
};

} // namespace addressbook
