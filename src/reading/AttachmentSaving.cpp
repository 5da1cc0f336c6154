/*
 * Handles a mail's attachments for the reading view. ParseMail extracts them into a private
 * temporary folder, which the AttachmentFolder removes again. The free functions save chosen files
 * to a folder, open a file after a confirmation when it may run as a program, and import vCard
 * attachments into the address book. Prompts go through frame::UserPrompts, and row numbers in
 * `selected` index the list of extracted files.
 */
#include "reading/AttachmentSaving.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

#include "addressbook/VCardFile.h"
#include "common/AtomicFile.h"
#include "common/PathUtil.h"
#include "common/TextUtil.h"
#include "parser/LoadMailMode.h"

namespace fs = std::filesystem;

namespace reading {

namespace {

constexpr const char* kNoSuchFile = "このファイルは今は存在しません";
constexpr const char* kChooseItems = "項目を選択してください";
constexpr const char* kSaveFailed = "保存に失敗しました";

bool FileExists(const std::string& path) {
    std::error_code error;
    // A symbolic link to a regular file counts; an empty path or a failed status check answers
    // false.
    return !path.empty() && fs::is_regular_file(path, error);
}

// `extension` without its dot; the file's may be in any case.
bool HasExtension(const fs::path& file, std::string_view extension) {
    const std::string ext = file.extension().string();
    // The extension as returned includes its dot, hence the extra character: "a.VCF" gives ".VCF",
    // four characters, and matches "vcf", while ".xvcf" is one too long.
    return ext.size() == extension.size() + 1 && common::EndsWithNoCase(ext, extension);
}

} // namespace

AttachmentFolder::~AttachmentFolder() {
    Remove();
}

void AttachmentFolder::Remove() {
    if (m_folder.empty())
        return;
    std::error_code error;
    fs::remove_all(m_folder, error);
    m_folder.clear();
}

std::vector<std::string> AttachmentFolder::ParseMail(const std::string& mailPath, const fs::path& workFolder,
                                                     const MailParseContext& context) {
    Remove();
    std::error_code error;
    fs::create_directories(workFolder, error);
    std::string pattern = (workFolder / "SaveAttf-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) // mkdtemp makes it 0700
        return {};
    m_folder = pattern;
    const fs::path text = m_folder / "Text.txt";
    // The parse writes the body to Text.txt, which is not needed and is removed, and the
    // attachments under Attf inside the private folder.
    const parser::MailParseRequest request =
        MakeMailParseRequest(0, mailPath, text.string(), (m_folder / "Attf").string(), context);
    common::CMailHeader header;
    parser::LoadMailFile(request, header);
    fs::remove(text, error);
    return AttachmentFilesOf(header.attachmentNames);
}

std::vector<std::string> AttachmentFilesOf(std::string_view barList) {
    std::vector<std::string> files;
    for (int n = 0;; ++n) {
        std::string field = common::GetBarField(barList, n);
        // Fields are read from 0 until the first empty one, so nothing after an empty field is
        // returned.
        if (field.empty())
            break;
        files.push_back(std::move(field));
    }
    return files;
}

std::string DesktopFolderFromUserDirs(std::string_view userDirsText, const std::string& home) {
    std::string folder;
    for (std::string_view rest = userDirsText; !rest.empty();) {
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        constexpr std::string_view key = "XDG_DESKTOP_DIR=";
        if (!line.starts_with(key))
            continue;
        line.remove_prefix(key.size());
        if (line.size() < 2 || line.front() != '"')
            continue;
        const size_t close = line.find('"', 1);
        if (close == std::string_view::npos)
            continue;
        std::string_view value = line.substr(1, close - 1);
        // Every matching line is used and the last one wins. A value starting with $HOME has the
        // home text put in its place, so "$HOME/Work" with home /home/u gives /home/u/Work. A
        // value that neither starts with $HOME nor is absolute is ignored.
        if (value.starts_with("$HOME"))
            folder = home + std::string(value.substr(5));
        else if (value.starts_with("/"))
            folder = std::string(value);
    }
    // A desktop equal to the home folder, or no desktop found, falls back to home/Desktop; without
    // a home the answer is empty.
    if (folder.empty() || folder == home || folder == home + "/")
        return home.empty() ? std::string() : home + "/Desktop";
    return folder;
}

std::string DefaultAttachmentSaveFolder() {
    const char* homeVar = std::getenv("HOME");
    const std::string home = homeVar ? homeVar : "";
    if (home.empty())
        return {};
    const char* configVar = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME counts as unset; a missing or unreadable user-dirs.dirs reads as
    // empty text, which gives home/Desktop.
    const fs::path config = configVar && *configVar == '/' ? fs::path(configVar) : fs::path(home) / ".config";
    const std::string text = common::ReadFileBytes(config / "user-dirs.dirs").value_or(std::string());
    return DesktopFolderFromUserDirs(text, home);
}

bool MayRunWhenOpened(const fs::path& file) {
    static constexpr std::array<std::string_view, 24> kRunnable = {
        "desktop", "appimage", "sh",  "bash", "zsh", "csh", "ksh", "fish", "py",  "pl",  "rb",  "php",
        "js",      "jar",      "run", "bin",  "exe", "com", "bat", "cmd",  "msi", "ps1", "vbs", "command"};
    // Three independent tests are made: a runnable extension, any execute bit, or a file starting
    // with a #! line or the ELF magic bytes.
    for (std::string_view extension : kRunnable) {
        if (HasExtension(file, extension))
            return true;
    }
    std::error_code error;
    const fs::perms perms = fs::status(file, error).permissions();
    if (!error &&
        (perms & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec)) != fs::perms::none)
        return true;
    std::ifstream in(file, std::ios::binary);
    char head[4] = {};
    in.read(head, sizeof head);
    // gcount limits the view to the bytes actually read, so a file that cannot be read matches
    // neither prefix.
    const std::string_view start(head, static_cast<size_t>(in.gcount()));
    return start.starts_with("#!") || start.starts_with("\x7f"
                                                        "ELF");
}

std::string CopyFileReplacing(const fs::path& source, const fs::path& target) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return std::strerror(errno);
    // The temporary file lies in the target's own folder, so the final rename replaces the target
    // in one step on the same file system; for /d/a.pdf it is /d/.a.pdf. followed by six random
    // characters.
    std::string temp = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    const int out = ::mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0) {
        const int saved = errno;
        ::close(in);
        return std::strerror(saved);
    }
    // mkostemp creates the file readable only by its owner; 0644 gives the saved file ordinary
    // permissions.
    int failure = ::fchmod(out, 0644) == 0 ? 0 : errno;
    std::array<char, 64 * 1024> buffer;
    while (failure == 0) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got == 0)
            break;
        if (got < 0) {
            if (errno != EINTR)
                failure = errno;
            continue;
        }
        for (ssize_t done = 0; done < got && failure == 0;) {
            const ssize_t put = ::write(out, buffer.data() + done, static_cast<size_t>(got - done));
            if (put < 0 && errno != EINTR)
                failure = errno;
            else if (put > 0)
                done += put;
        }
    }
    ::close(in);
    // The data is flushed to disk before the rename, so a crash cannot leave the target replaced
    // by an incomplete file.
    if (failure == 0 && ::fsync(out) != 0)
        failure = errno;
    if (::close(out) != 0 && failure == 0)
        failure = errno;
    if (failure == 0 && ::rename(temp.c_str(), target.c_str()) != 0)
        failure = errno;
    // On any failure the temporary file is removed and the target is left as it was; success
    // answers an empty string.
    if (failure != 0) {
        ::unlink(temp.c_str());
        return std::strerror(failure);
    }
    return {};
}

bool SaveAttachments(const std::vector<std::string>& files, const std::vector<int>& selected,
                     const std::string& targetFolder, frame::UserPrompts& prompts) {
    if (selected.empty()) {
        prompts.ShowMessage(kChooseItems, frame::MessageIcon::Warning);
        return false;
    }
    for (int row : selected) {
        if (row < 0 || static_cast<size_t>(row) >= files.size() || !FileExists(files[row]))
            continue;
        const fs::path target = fs::path(targetFolder) / common::GetFileNameOfPath(files[row]);
        std::error_code error;
        // symlink_status also finds a link whose destination is missing; cancelling stops the
        // whole save, and files already copied stay.
        if (fs::exists(fs::symlink_status(target, error)) &&
            !prompts.AskOkCancel("既に同名のファイルが存在します。上書きしてもよいですか？\n\n" +
                                 target.string()))
            return false;
        const std::string failure =
            targetFolder.empty() ? std::strerror(ENOENT) : CopyFileReplacing(files[row], target);
        // The first failed copy ends the save with its error text, and later rows are not tried.
        if (!failure.empty()) {
            prompts.ShowMessage(std::string(kSaveFailed) + "\n" + failure, frame::MessageIcon::Warning);
            return false;
        }
    }
    return true;
}

void OpenAttachment(const std::string& file, frame::UserPrompts& prompts,
                    const std::function<void(const std::string&)>& open) {
    if (!FileExists(file)) {
        prompts.ShowMessage(kNoSuchFile, frame::MessageIcon::Warning);
        return;
    }
    if (MayRunWhenOpened(file) &&
        !prompts.AskOkCancel(
            "このファイルはプログラムとして実行される可能性があります。開いてもよいですか？\n\n" +
            common::GetFileNameOfPath(file)))
        return;
    open(file);
}

bool HasVcardAttachment(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        if (HasExtension(file, "vcf"))
            return true;
    }
    return false;
}

bool ImportVcardAttachments(const std::vector<std::string>& files, const std::vector<int>& selected,
                            const fs::path& bookFolder, const std::string& sendAccount,
                            frame::UserPrompts& prompts) {
    if (selected.empty()) {
        prompts.ShowMessage(kChooseItems, frame::MessageIcon::Warning);
        return false;
    }
    const addressbook::AddressEntryDefaults defaults = addressbook::MakeAddressEntryDefaults(sendAccount);
    bool anyCard = false;
    int written = 0;
    for (int row : selected) {
        if (row < 0 || static_cast<size_t>(row) >= files.size())
            continue;
        if (!FileExists(files[row])) {
            prompts.ShowMessage(kNoSuchFile, frame::MessageIcon::Warning);
            continue;
        }
        if (!HasExtension(files[row], "vcf"))
            continue;
        anyCard = true;
        addressbook::CAddressEntry entry;
        entry.path = files[row];
        // A card that cannot be read is skipped without a message but still counts as a card for
        // the final report.
        if (!addressbook::ReadVCardItem(entry, defaults))
            continue;
        // A card of another program becomes an entry of ours in a file of its own.
        entry.foreign = false;
        entry.path.clear();
        entry.state = addressbook::kEntryStateNew;
        if (addressbook::WriteVCardItem(entry, bookFolder) == addressbook::VCardWriteResult::Written)
            ++written;
    }
    if (!anyCard)
        prompts.ShowMessage("有効なvCardファイルは存在しませんでした", frame::MessageIcon::Warning);
    else
        prompts.ShowMessage(std::to_string(written) + " 件インポートしました",
                            frame::MessageIcon::Information);
    // True even when no card was written; false only when nothing was selected.
    return true;
}

} // namespace reading
