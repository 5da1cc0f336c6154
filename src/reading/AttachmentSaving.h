#pragma once
// What the attachments dialog does without its window: the attachments of one mail parsed into a
// private folder of the dialog's own (the shared work folder may be refilled by another parse
// under the same names while the dialog is open), the desktop folder as the first place to save,
// saving that replaces a file only with a complete copy, the check before a file that could run
// is opened, and importing vCard attachments into the address list.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/UserPrompts.h"
#include "reading/MailParseSetup.h"

namespace reading {

// A private (0700) folder below the work folder that holds one mail's attachments; removed with
// everything in it when the object goes.
class AttachmentFolder {
public:
    AttachmentFolder() = default;
    AttachmentFolder(const AttachmentFolder&) = delete;
    AttachmentFolder& operator=(const AttachmentFolder&) = delete;
    ~AttachmentFolder();

    // Parses the mail into a fresh folder below `workFolder` (any earlier one is removed). The
    // attachment files in the mail's order; none when the mail cannot be read.
    std::vector<std::string> ParseMail(const std::string& mailPath, const std::filesystem::path& workFolder,
                                       const MailParseContext& context);
    const std::filesystem::path& Folder() const { return m_folder; }

private:
    void Remove();
    std::filesystem::path m_folder;
};

// What the attachments dialog is opened with: a stored send item's files as they are, or a mail
// to parse into the dialog's own folder below `workFolder`.
struct SaveAttachmentsRequest {
    std::vector<std::string> files;
    std::string mailPath;
    std::filesystem::path workFolder;
    const store::FolderTable* folders = nullptr;
    uint32_t optionsWord = 0;
    const common::SecretBox* secrets = nullptr;
    std::filesystem::path bookFolder; // where imported vCards go
    std::string sendAccount;          // the account imported entries get
    frame::UserPrompts* prompts = nullptr;
};

// The attachment files of a header record's or send item's list: its "|" fields up to the first
// empty one.
std::vector<std::string> AttachmentFilesOf(std::string_view barList);

// The desktop folder of the XDG user-dirs file's text: XDG_DESKTOP_DIR with "$HOME" expanded;
// "<home>/Desktop" when the text does not name one.
std::string DesktopFolderFromUserDirs(std::string_view userDirsText, const std::string& home);
// The desktop folder of the current user ($XDG_CONFIG_HOME/user-dirs.dirs, else
// ~/.config/user-dirs.dirs); empty when no home is known.
std::string DefaultAttachmentSaveFolder();

// True for a file the desktop might run instead of show: a launcher (".desktop"), a script, a
// program or an AppImage by its extension, a file starting with "#!" or an ELF header, or a file
// with an execute bit.
bool MayRunWhenOpened(const std::filesystem::path& file);

// Copies `source` over `target` through a file written beside it and renamed into place once it
// is complete, so a failed copy leaves the old target as it was. The copy is 0644: never
// executable. Empty on success, else the system's error text.
std::string CopyFileReplacing(const std::filesystem::path& source, const std::filesystem::path& target);

// The rows `selected` of `files` saved into `targetFolder` in order: a missing file is skipped, an
// existing target is replaced only when the user says OK, and a failed copy is reported. False
// (the dialog stays open) without a selected row, on Cancel and on a failed copy.
bool SaveAttachments(const std::vector<std::string>& files, const std::vector<int>& selected,
                     const std::string& targetFolder, frame::UserPrompts& prompts);

// Opens row `row`'s file through `open` when it exists and, for a file that may run, only after
// the user agreed; a missing file is reported.
void OpenAttachment(const std::string& file, frame::UserPrompts& prompts,
                    const std::function<void(const std::string&)>& open);

// True when any file's extension is "vcf" (any case).
bool HasVcardAttachment(const std::vector<std::string>& files);

// The selected vCard files written as new entries of the address book in `bookFolder`, with the
// count reported. False without a selected row (the dialog stays open), true otherwise.
bool ImportVcardAttachments(const std::vector<std::string>& files, const std::vector<int>& selected,
                            const std::filesystem::path& bookFolder, const std::string& sendAccount,
                            frame::UserPrompts& prompts);

} // namespace reading
