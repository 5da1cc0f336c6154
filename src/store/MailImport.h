#pragma once
// Mail files from outside the program brought into a mail folder, and the program's own copy list
// ("copyf.txt"): the paths of mails the user copied, pasted later into another folder. Both give
// the new files with their headers read, for the caller to add their rows.

#include <atomic>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/MailRecords.h"
#include "common/SecretBox.h"
#include "common/SequenceCounter.h"
#include "store/ListPane.h"
#include "store/MailFileCopy.h"
#include "store/MailRowBuilder.h"

namespace store {

inline constexpr const char* kImportFailedText = "こファイルはインポートできません。";
inline constexpr const char* kPasteNameTakenText = "同名のファイルが存在します。";

// A mail file that came into a folder: its header (its path and flags those of the new file) and
// its last-write time.
struct ArrivedMail {
    common::CMailHeader header;
    std::time_t fileTime = 0;
};

// Adds the rows of `mails` to `pane` and sorts it once by its sort column; answers the row the
// last mail took, or -1 when none was added. The headers are moved into the rows.
int AddArrivedRows(ListPane& pane, std::vector<ArrivedMail>& mails, const MailRowContext& context);

struct MailImportOptions {
    common::SequenceCounter* sequence = nullptr; // the program's name counter ("SeqNo")
    // Set when mail files are stored sealed: each copy is sealed after it was read, and its name
    // carries the sealed flag.
    const common::SecretBox* sealWith = nullptr;
    bool otherVersionWrote = false; // flag digits 7 and 8 are not trusted
    // How copies are named (MailCopyMode): kept flag characters, or always a new unread mail's.
    int copyMode = kCopyKeepFlags;
    const std::atomic<bool>* cancel = nullptr;
    std::function<void(int handled)> onProgress;
};

struct MailImportResult {
    std::vector<ArrivedMail> mails; // in the order of the files
    std::string failedFile;         // the file the import stopped at; empty when none
    bool cancelled = false;
};

// Copies `files` into `folder` in their order under names made by `copyMode` (by default keeping the
// flag characters of a name that has them; any other name becomes a new unread mail's), and reads
// each copy. The first
// file that cannot be copied or read stops the import; the files before it stay.
MailImportResult ImportMailFiles(const std::vector<std::string>& files, const std::filesystem::path& folder,
                                 const MailImportOptions& options);

// Writes the copy list: "copyf.txt" emptied, then each path followed by CR LF. With paths it
// deletes "copyt.txt"; without, only empties the list. A path holding a line end cannot be
// listed and is left out. False when the list could not be written (then "copyt.txt" is deleted
// too, so no old list pastes).
bool WriteCopyList(const std::filesystem::path& dataFolder, const std::vector<std::string>& paths);

// The lines of "copyf.txt" (without their line ends); nothing when it does not exist.
std::vector<std::string> ReadCopyList(const std::filesystem::path& dataFolder);

// True when `path` is a mail file ("*.eml", a regular file, no link) that lies inside one of
// `folders` (the mail root and the registered folders; links in the folder paths resolved).
bool IsPastableMailFile(const std::filesystem::path& path, const std::vector<std::filesystem::path>& folders);

struct CopyListPasteOptions {
    std::vector<std::filesystem::path> mailFolders; // where the pasted mails may come from
    int listId = 0;                                 // the target's list (the copies' time stamp)
    bool otherVersionWrote = false;
    // A listed mail's name is taken in the target folder: told with its path, the mail is skipped.
    std::function<void(const std::filesystem::path& taken)> onNameTaken;
    const std::atomic<bool>* cancel = nullptr;
};

struct CopyListPasteResult {
    std::vector<ArrivedMail> mails; // the copies, in the list's order
    int skipped = 0;                // lines naming no mail of the store or a registered folder
    int nameTaken = 0;
    std::vector<std::string> failures; // copies that could not be made
    bool cancelled = false;
};

// Copies each mail that `lines` name into `folder` under the same name. A line naming a file that
// is gone, or anything but a mail file of the allowed folders, is skipped; a name that the target
// holds already is told and skipped. The list itself is left as it is.
CopyListPasteResult PasteCopyList(const std::vector<std::string>& lines, const std::filesystem::path& folder,
                                  const CopyListPasteOptions& options);

} // namespace store
