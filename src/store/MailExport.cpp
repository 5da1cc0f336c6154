#include "store/MailExport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/AtomicFile.h"
#include "common/MailItem.h"
#include "platform/FileDescriptor.h"
#include "store/ListColumns.h"
#include "store/ListIds.h"
#include "store/ListPaintRules.h"
#include "store/MailState.h"
#include "store/RowFiles.h"

namespace store {

namespace fs = std::filesystem;

namespace {

// The mail's text as the user reads it: a sealed text carries its own mark, so a sealed file goes
// out plain whatever its name says. Empty `error` on success.
std::string PlainMailBytes(const fs::path& mailPath, const common::SecretBox& secrets, std::string& error) {
    std::optional<std::string> bytes = common::ReadFileBytes(mailPath);
    if (!bytes) {
        error = "メールファイルを読み込めませんでした\n" + mailPath.string();
        return {};
    }
    if (common::SecretBox::IsScrambledText(*bytes)) {
        std::optional<std::string> plain = secrets.UnscrambleText(*bytes);
        if (!plain) {
            error = "保護されたメールを開けませんでした\n" + mailPath.string();
            return {};
        }
        return std::move(*plain);
    }
    return std::move(*bytes);
}

enum class Created { kWritten, kTaken, kFailed };

// Creates `target` with `bytes`, never over an existing entry; a failed write removes the file.
Created WriteNewFile(const fs::path& target, std::string_view bytes) {
    platform::FileDescriptor out(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (out.get() < 0)
        return errno == EEXIST ? Created::kTaken : Created::kFailed;
    if (platform::WriteAll(out.get(), bytes) && out.Close())
        return Created::kWritten;
    const int writeError = errno;
    std::error_code ec;
    fs::remove(target, ec);
    errno = writeError;
    return Created::kFailed;
}

} // namespace

std::string ExportMailFile(const fs::path& mailPath, const fs::path& target,
                           const common::SecretBox& secrets) {
    std::string error;
    const std::string bytes = PlainMailBytes(mailPath, secrets, error);
    if (!error.empty())
        return error;
    // A user's copy needs no forcing to disk; the rename still keeps a half-written file from
    // ever standing under the name.
    if (!common::WriteWorkFile(target, bytes))
        return "ファイルを作成できませんでした\n" + target.string() + "\n" + std::strerror(errno);
    return {};
}

ExportedMail CopyMailForExport(const fs::path& mailPath, const fs::path& folder, const std::string& subject,
                               const common::SecretBox& secrets) {
    ExportedMail result;
    const std::string bytes = PlainMailBytes(mailPath, secrets, result.error);
    if (!result.error.empty())
        return result;
    // The plain name first; only when it is taken does the folder get searched for a free number.
    fs::path target = folder / common::MakeMailFileName(subject, {}, "eml", "");
    for (int attempt = 0; attempt < 100; ++attempt) {
        switch (WriteNewFile(target, bytes)) {
        case Created::kWritten:
            result.path = target;
            return result;
        case Created::kFailed:
            result.error = "ファイルを作成できませんでした\n" + target.string() + "\n" + std::strerror(errno);
            return result;
        case Created::kTaken:
            target = common::MakeMailFileName(subject, folder, "eml", "");
            break;
        }
    }
    result.error = "ファイル名を決められませんでした\n" + folder.string();
    return result;
}

std::vector<ExportSource> ExportSourcesOfRows(const ListSet& lists, const common::AccountTable& accounts,
                                              const ListPane& pane, const std::vector<int>& rows) {
    std::vector<ExportSource> sources;
    const bool itemList =
        pane.listId == kDraftsListId || pane.listId == kSentListId || pane.listId == kPendingListId;
    const int subjectColumn = MailColumnOf(pane.columns, MailDatum::kSubject);
    for (int row : rows) {
        if (row < 0 || row >= pane.rows.Count())
            continue;
        ExportSource source;
        source.path = GetListRowFilePath(lists, accounts, pane, row);
        if (source.path.empty())
            continue;
        if (itemList) {
            source.item = true;
        } else {
            // The trash keeps deleted items as their records: they go out as the mails they
            // would send. Deleted address entries and group lists are no mails at all.
            const uint32_t origin = RowFlagsWord(pane, row) & kItemOriginMask;
            if (origin != 0 && (origin & (kFlagDraftItem | kFlagPendingItem | kFlagSentItem)) == 0)
                continue;
            source.item = origin != 0;
            if (!source.item && subjectColumn >= 0)
                source.subject = pane.rows.Cell(row, subjectColumn);
        }
        sources.push_back(std::move(source));
    }
    return sources;
}

RowExportResult ExportRows(const std::vector<ExportSource>& sources, const fs::path& folder,
                           const common::SecretBox& secrets,
                           const std::function<ExportedMail(const std::string& recordPath)>& exportItem,
                           const std::atomic<bool>* cancel,
                           const std::function<void(int handled)>& onProgress) {
    RowExportResult result;
    int handled = 0;
    for (const ExportSource& source : sources) {
        if (cancel && cancel->load()) {
            result.cancelled = true;
            break;
        }
        ExportedMail written;
        if (!source.item)
            written = CopyMailForExport(source.path, folder, source.subject, secrets);
        else if (exportItem)
            written = exportItem(source.path);
        else
            written.error = "アイテムを書き出せませんでした\n" + source.path;
        if (written.error.empty()) {
            ++result.written;
            result.files.push_back(std::move(written.path));
        } else
            result.failures.push_back(written.error);
        if (onProgress)
            onProgress(++handled);
    }
    return result;
}

} // namespace store
