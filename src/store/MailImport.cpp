/*
 * Brings mail files into a list folder and its pane. ImportMailFiles copies each file under a free
 * name, reads its header and may seal it. AddArrivedRows then appends and sorts the rows and finds
 * the last mail's row. The copy list is a text file of paths: WriteCopyList stores it,
 * ReadCopyList reads it back, and PasteCopyList copies each pastable path into a folder under its
 * own name.
 */
#include "store/MailImport.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "common/AtomicFile.h"
#include "common/DataFolder.h"
#include "common/MailItem.h"
#include "common/PathUtil.h"
#include "platform/FileDescriptor.h"
#include "platform/FileMove.h"
#include "store/FolderListing.h"
#include "store/MailFileCopy.h"
#include "store/RowCompare.h"

namespace store {

namespace fs = std::filesystem;

namespace {

// Seals the copy in place and puts the sealed flag into its name. A copy that cannot be sealed
// stays plain under its plain name, so the row never claims a seal the file lacks.
void SealCopy(ArrivedMail& mail, const common::SecretBox& secrets) {
    const fs::path copy = mail.header.filePath;
    // The whole file is read, scrambled and written back in place before the name changes. A
    // failed read or write leaves the header as it was.
    const std::optional<std::string> plain = common::ReadFileBytes(copy);
    if (!plain || !common::WriteWorkFile(copy, secrets.ScrambleText(*plain)))
        return;
    const uint32_t flags = mail.header.flags | common::kDigitScrambled;
    const fs::path sealed = copy.parent_path() / common::SetMailFileNameFlags(
                                                     copy.filename().string(), flags, mail.header.replyState,
                                                     mail.header.mark, common::kDigitScrambled);
    // When the name already coded the flag, the rename is skipped. The header takes the sealed
    // flag and path only when the file ends up under that name.
    if (sealed == copy || platform::MoveNoReplace(copy, sealed) == platform::MoveResult::kMoved) {
        mail.header.flags = flags;
        mail.header.filePath = sealed.string();
    }
}

// The path with links resolved, or empty when it cannot be.
fs::path Resolved(const fs::path& path) {
    std::error_code ec;
    // weakly_canonical resolves links in the part of the path that exists and keeps any missing
    // tail as written.
    fs::path resolved = fs::weakly_canonical(path, ec);
    return ec ? fs::path() : resolved;
}

// Whether `inner` is `outer` or lies below it, compared by whole components.
bool IsWithin(const fs::path& inner, const fs::path& outer) {
    // Example: "/m/in" is within "/m", but "/mbox" is not, because "mbox" and "m" differ as whole
    // components. std::filesystem iterates "/m/" with an empty last element, which the check below
    // accepts.
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty() && std::next(o) == outer.end())
            return true; // a closing "/"
        if (i == inner.end() || *i != *o)
            return false;
    }
    return true;
}

enum class Copied { kDone, kTaken, kFailed };

// Copies `source` to `target`, never over an existing entry; a failed copy removes what it made.
Copied CopyToNewFile(const fs::path& source, const fs::path& target) {
    const std::optional<std::string> bytes = common::ReadFileBytes(source);
    if (!bytes)
        return Copied::kFailed;
    // O_EXCL makes any existing entry, a link included, fail with EEXIST. A file that appeared
    // since the caller's check is reported as taken rather than overwritten.
    platform::FileDescriptor out(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (out.get() < 0)
        return errno == EEXIST ? Copied::kTaken : Copied::kFailed;
    if (platform::WriteAll(out.get(), *bytes) && out.Close())
        return Copied::kDone;
    std::error_code ec;
    fs::remove(target, ec);
    return Copied::kFailed;
}

} // namespace

int AddArrivedRows(ListPane& pane, std::vector<ArrivedMail>& mails, const MailRowContext& context) {
    if (mails.empty())
        return -1;
    // The last mail's file-column text is taken before its header is moved into a row, so the row
    // can be found again after sorting. The search answers -1 when there is no file column or no
    // row matches.
    const std::string lastText = MailRowFileText(pane.listId, mails.back().header.filePath, context);
    std::vector<ListRow> rows;
    rows.reserve(mails.size());
    for (ArrivedMail& mail : mails)
        rows.push_back(TakeMailRow(pane, std::move(mail.header), context, mail.fileTime));
    pane.rows.AppendAll(std::move(rows));
    SortRows(pane, pane.sortColumn(), pane.sortAscending());
    const int fileColumn = pane.columns.fileColumn;
    for (int row = pane.rows.Count() - 1; fileColumn >= 0 && row >= 0; --row)
        if (pane.rows.Cell(row, fileColumn) == lastText)
            return row;
    return -1;
}

MailImportResult ImportMailFiles(const std::vector<std::string>& files, const fs::path& folder,
                                 const MailImportOptions& options) {
    MailImportResult result;
    common::SequenceCounter ownSequence;
    common::SequenceCounter& sequence = options.sequence ? *options.sequence : ownSequence;
    int handled = 0;
    for (const std::string& file : files) {
        // Cancel is checked before each file, so mails already copied stay in the result.
        if (options.cancel && options.cancel->load()) {
            result.cancelled = true;
            break;
        }
        const std::optional<std::string> copy = CopyMailFileUnique(folder, file, options.copyMode, sequence);
        ArrivedMail mail;
        if (!copy || !ReadMailFileHeader(*copy, mail.header, options.otherVersionWrote, &mail.fileTime)) {
            // A copy no listing would show (an empty file) does not stay behind unlisted.
            std::error_code ec;
            if (copy)
                fs::remove(*copy, ec);
            // The first file that fails ends the run. The mails before it are already in the
            // folder and in result.mails.
            result.failedFile = file;
            break;
        }
        if (options.sealWith)
            SealCopy(mail, *options.sealWith);
        result.mails.push_back(std::move(mail));
        if (options.onProgress)
            options.onProgress(++handled);
    }
    return result;
}

bool WriteCopyList(const fs::path& dataFolder, const std::vector<std::string>& paths) {
    const fs::path list = common::GetCopyListPath(dataFolder, 1);
    std::error_code ec;
    // O_TRUNC replaces any earlier list. When the open fails, the index-0 list file is removed as
    // well.
    platform::FileDescriptor out(::open(list.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (out.get() < 0) {
        fs::remove(common::GetCopyListPath(dataFolder, 0), ec);
        return false;
    }
    if (paths.empty())
        return out.Close();
    std::string text;
    // A path holding CR or LF is left out, because it would split into two lines when read back.
    for (const std::string& path : paths)
        if (path.find_first_of("\r\n") == std::string::npos)
            text += path + "\r\n";
    const bool written = platform::WriteAll(out.get(), text) && out.Close();
    fs::remove(common::GetCopyListPath(dataFolder, 0), ec);
    if (!written)
        fs::remove(list, ec); // half a list would paste the wrong mails
    return written;
}

std::vector<std::string> ReadCopyList(const fs::path& dataFolder) {
    std::vector<std::string> lines;
    const std::optional<std::string> text = common::ReadFileBytes(common::GetCopyListPath(dataFolder, 1));
    if (!text)
        return lines;
    std::size_t start = 0;
    // Lines end at LF, with one trailing CR dropped. Blank lines are kept, and a last line without
    // LF still counts: "a\r\n\r\nb" gives "a", "", "b".
    while (start < text->size()) {
        std::size_t end = text->find('\n', start);
        if (end == std::string::npos)
            end = text->size();
        std::string line = text->substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

bool IsPastableMailFile(const fs::path& path, const std::vector<fs::path>& folders) {
    std::error_code ec;
    // symlink_status means a link is never pastable, whatever it leads to.
    if (!fs::is_regular_file(fs::symlink_status(path, ec)) || !HasMailExtension(path.filename().string()))
        return false;
    // The parent is resolved, so a file is judged by where it really lies. Empty folder entries
    // and unresolvable paths match nothing.
    const fs::path parent = Resolved(fs::absolute(path, ec).parent_path());
    if (parent.empty())
        return false;
    return std::any_of(folders.begin(), folders.end(), [&parent](const fs::path& folder) {
        const fs::path resolved = folder.empty() ? fs::path() : Resolved(folder);
        return !resolved.empty() && IsWithin(parent, resolved);
    });
}

CopyListPasteResult PasteCopyList(const std::vector<std::string>& lines, const fs::path& folder,
                                  const CopyListPasteOptions& options) {
    CopyListPasteResult result;
    for (const std::string& line : lines) {
        if (options.cancel && options.cancel->load()) {
            result.cancelled = true;
            break;
        }
        const fs::path source(line);
        std::error_code ec;
        if (line.empty() || !fs::exists(fs::symlink_status(source, ec)))
            continue; // a mail deleted since it was copied
        // Relative paths and files outside the mail folders count as skipped. Vanished sources
        // above are not counted at all.
        if (!source.is_absolute() || !IsPastableMailFile(source, options.mailFolders)) {
            ++result.skipped;
            continue;
        }
        const fs::path target = folder / source.filename();
        // A name already used in the target folder is never replaced. It is counted and reported
        // through onNameTaken.
        if (fs::exists(fs::symlink_status(target, ec))) {
            ++result.nameTaken;
            if (options.onNameTaken)
                options.onNameTaken(target);
            continue;
        }
        ArrivedMail mail;
        // The header is read from the source before copying, so an unreadable mail leaves no file
        // in the target.
        if (!ReadMailFileHeader(source, mail.header, options.otherVersionWrote)) {
            result.failures.push_back(line);
            continue;
        }
        switch (CopyToNewFile(source, target)) {
        // A file created between the check above and the copy is handled the same as a name found
        // taken.
        case Copied::kTaken:
            ++result.nameTaken;
            if (options.onNameTaken)
                options.onNameTaken(target);
            continue;
        case Copied::kFailed:
            result.failures.push_back(line);
            continue;
        case Copied::kDone:
            break;
        }
        common::TouchMailFile(target, options.listId);
        mail.header.filePath = target.string();
        mail.fileTime = std::time(nullptr);
        result.mails.push_back(std::move(mail));
    }
    return result;
}

} // namespace store
