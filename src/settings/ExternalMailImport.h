#pragma once
// Mail of the other mail program brought into this program's store: a folder of ".eml" files or
// the messages of a ".dbx" folder file, imported into a new or existing mail folder or into the
// drafts. The other store is only read; what is taken out of a ".dbx" file goes to a mirror
// folder below this program's mail root, whose path is made of safe names and checked to lie
// under the mirror root, so no folder name from the store can aim a clean-up at real mail.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/MailImport.h"
#include "store/SendItemRecordFile.h"

namespace settings {

inline constexpr int kMaxImportFolders = 50;
// Imports of more mails than this show a progress window with a cancel button.
inline constexpr int kImportProgressWindowThreshold = 50;

// The mirror folder of a store folder's relative path ("Inbox\Sub", either separator): each
// component made a safe file name, "." and ".." and empty components passed over. Nothing when no
// component is left or the result would not lie under `mirrorRoot`.
std::optional<std::filesystem::path> SafeMirrorFolder(const std::filesystem::path& mirrorRoot,
                                                      std::string_view relativePath);

// Deletes the "*.eml" and "*.htm" files of one mirror folder (not below it); only when the folder
// lies under `mirrorRoot`. Answers the files deleted.
int ClearMirrorFolderFiles(const std::filesystem::path& mirrorRoot, const std::filesystem::path& folder);

// Takes the message whose text starts at `textOffset` out of a ".dbx" file into `mirrorFolder` as
// "OE<offset, ten digits>_00000000.eml": the same message always gets the same name, so a mail
// imported once is found again after the folder was read afresh from its store. Its path, or
// nothing when the store cannot be read or the file not written.
std::optional<std::string> ExtractDbxMessage(const std::filesystem::path& dbxFile, uint32_t textOffset,
                                             const std::filesystem::path& mirrorFolder);

// A new mail folder for an import ("<mail root>/Recv/<name>", with its "Dust" and "Spam" folders):
// the folder, or the message that refuses it.
struct ImportFolderResult {
    std::filesystem::path folder;
    std::string message; // empty on success
};
ImportFolderResult CreateImportFolder(const std::filesystem::path& mailRoot, std::string_view name,
                                      int foldersInUse);

// True when `targetNames` (the file names of the target folder) hold the copy an earlier import
// made of a mail file named `sourceName`.
bool IsAlreadyImported(const std::vector<std::string>& targetNames, std::string_view sourceName);
// That copy's name; nothing when there is none.
std::optional<std::string> FindImportedCopy(const std::vector<std::string>& targetNames,
                                            std::string_view sourceName);
// "%s\nは既に存在します。"
std::string AlreadyImportedText(std::string_view sourceName);
// "%d 件インポートしました。"
std::string ImportedCountText(int count);
// "%d 件のメッセージは取り出せなかったためインポートしていません。": the ".dbx" messages whose
// text the store's index does not lead to.
std::string SkippedMessagesText(int count);

struct ExternalImportResult {
    std::vector<store::ArrivedMail> mails; // the copies, in the order of the sources
    std::vector<std::string> alreadyThere; // sources an earlier import brought in
    std::vector<std::string> failed;       // sources that could not be copied or read
    bool cancelled = false;
};

// Imports each source into `folder` unless an earlier import brought it in. A source that cannot
// be copied or read is listed and skipped; the others go on. Sealing, cancel and progress as
// `options` say.
ExternalImportResult ImportExternalMails(const std::vector<std::string>& sources,
                                         const std::filesystem::path& folder,
                                         const store::MailImportOptions& options);

// A mail file made a draft: its decoded text as the body, its subject, To (without "To: "), From
// and Reply-To, in the first free "N%06d.txt" of `draftsFolder`; its attachments are saved into
// the draft's item folder, which goes with the draft. The record's path, or nothing when the mail
// cannot be read or the record not written.
std::optional<std::string> ImportMailAsDraft(const std::filesystem::path& mailFile,
                                             const std::filesystem::path& draftsFolder,
                                             const store::SendItemFileEnv& env);

} // namespace settings
