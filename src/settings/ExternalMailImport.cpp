/*
 * Imports the other program's mail into this program's folders. A ".dbx" message goes through
 * DbxMappedFile and TakeOutDbxMessage into a mirror folder whose path is rebuilt from safe names
 * and checked with LiesBelow. ImportExternalMails lists the target folder's names once and keeps
 * that list current, so FindImportedCopy sees every copy made earlier or during the run. A cut
 * copy is removed and its source imported again. ImportMailAsDraft parses a mail into its text and
 * header fields and writes them as a drafts record, removing the item folder when no draft is
 * made.
 */
#include "settings/ExternalMailImport.h"

#include <fcntl.h>

#include <cstdio>
#include <system_error>

#include "common/AtomicFile.h"
#include "common/DataFolder.h"
#include "common/PathUtil.h"
#include "common/TextUtil.h"
#include "parser/MailParser.h"
#include "platform/FileDescriptor.h"
#include "platform/FileMove.h"
#include "settings/DbxException.h"
#include "settings/DbxMappedFile.h"
#include "settings/DbxMessageText.h"
#include "store/FolderListing.h"
#include "store/ListIds.h"

namespace settings {

namespace {

namespace fs = std::filesystem;

// The number of characters after the last underscore of a copy's name.
constexpr size_t kFlagDigits = 8;

// Whether `inner` lies below `outer`, compared by whole components after normalising both.
bool LiesBelow(const fs::path& inner, const fs::path& outer) {
    // For paths that cannot be related, lexically_relative gives an empty path; for equal paths it
    // gives "."; for a path that climbs out it gives one starting with "..". Example: inner
    // "/m/a/../../x" and outer "/m" normalise to "/x" and "/m", the relative path is "../x", and
    // the answer is false.
    const fs::path relative = inner.lexically_normal().lexically_relative(outer.lexically_normal());
    return !relative.empty() && relative != "." && *relative.begin() != "..";
}

bool IsHexDigit(char c) {
    return common::HexDigitValue(c) >= 0;
}

bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

} // namespace

std::optional<fs::path> SafeMirrorFolder(const fs::path& mirrorRoot, std::string_view relativePath) {
    fs::path folder = mirrorRoot;
    bool any = false;
    size_t pos = 0;
    // The `<=` takes the last piece after the final separator; `pos = end + 1` then passes the
    // size and ends the loop. "Inbox\Sub" yields "Inbox" and "Sub"; in "a//b/" the empty pieces
    // are passed over.
    while (pos <= relativePath.size()) {
        size_t end = relativePath.find_first_of("\\/", pos);
        if (end == std::string_view::npos)
            end = relativePath.size();
        const std::string_view part = relativePath.substr(pos, end - pos);
        if (!part.empty() && part != "." && part != "..") {
            folder /= common::MakeSafeFileName(part);
            any = true;
        }
        pos = end + 1;
    }
    // An input made only of separators, dots or nothing leaves `any` false, so the mirror root
    // itself is never returned.
    if (!any || !LiesBelow(folder, mirrorRoot))
        return std::nullopt;
    return folder;
}

int ClearMirrorFolderFiles(const fs::path& mirrorRoot, const fs::path& folder) {
    if (!LiesBelow(folder, mirrorRoot))
        return 0;
    int deleted = 0;
    std::error_code ec;
    // Paths are gathered first and removed after the walk, so the directory does not change while
    // it is iterated.
    std::vector<fs::path> doomed;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->is_regular_file(ec) &&
            (common::EndsWithNoCase(name, ".eml") || common::EndsWithNoCase(name, ".htm")))
            doomed.push_back(it->path());
    }
    for (const fs::path& file : doomed)
        deleted += fs::remove(file, ec) ? 1 : 0;
    return deleted;
}

std::optional<std::string> ExtractDbxMessage(const fs::path& dbxFile, uint32_t textOffset,
                                             const fs::path& mirrorFolder) {
    std::string text;
    try {
        // The mapped file lives only inside this block, so it is closed before the mirror file is
        // written.
        const DbxMappedFile file(dbxFile);
        if (!file.IsOpen())
            return std::nullopt;
        text = TakeOutDbxMessage(file.Bytes(), textOffset);
    } catch (const DbxException&) {
        return std::nullopt;
    }
    char name[40];
    // "%010u" pads the offset to ten digits, which any uint32_t fits. Offset 1234 gives
    // "OE0000001234_00000000.eml", 25 characters, well inside the 40-byte buffer.
    std::snprintf(name, sizeof name, "OE%010u_00000000.eml", textOffset);
    std::error_code ec;
    // The error is not checked here; whether the message lands is decided by WriteWorkFile's
    // answer.
    fs::create_directories(mirrorFolder, ec);
    const fs::path path = mirrorFolder / name;
    if (!common::WriteWorkFile(path, text))
        return std::nullopt;
    return path.string();
}

ImportFolderResult CreateImportFolder(const fs::path& mailRoot, std::string_view name, int foldersInUse) {
    ImportFolderResult result;
    char text[256];
    // The limit is checked before anything touches the disk.
    if (foldersInUse >= kMaxImportFolders) {
        std::snprintf(
            text, sizeof text,
            "フォルダ数の上限(最大%d個)に達しています、これ以上メールフォルダを作成することはできません。",
            kMaxImportFolders);
        result.message = text;
        return result;
    }
    const fs::path recv = mailRoot / common::kRecvFolder;
    const std::string safe = common::MakeSafeFileName(name);
    const fs::path folder = recv / safe;
    // A name of dots, or one that a safe name still leaves outside "Recv", makes no folder.
    if (name.find_first_not_of('.') == std::string_view::npos ||
        folder.lexically_normal().parent_path() != recv.lexically_normal()) {
        result.message = "フォルダの作成に失敗しました";
        return result;
    }
    std::error_code ec;
    // An existing folder is reported, not reused.
    if (fs::exists(folder, ec)) {
        result.message = "このフォルダは既に存在します";
        return result;
    }
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) {
        result.message = "フォルダの作成に失敗しました";
        return result;
    }
    // Errors are ignored here; only the folder under "Recv" decides success.
    for (const char* kind : {common::kDustFolder, common::kSpamFolder})
        fs::create_directories(mailRoot / kind / safe, ec);
    result.folder = folder;
    return result;
}

std::optional<std::string> FindImportedCopy(const std::vector<std::string>& targetNames,
                                            std::string_view sourceName) {
    // Without a dot, rfind gives npos and substr keeps the whole name as the title.
    const size_t dot = sourceName.rfind('.');
    const std::string_view title = sourceName.substr(0, dot);
    // Copies are named from the whole title, two hex digits and fresh flags.
    const std::string whole = common::LowerCaseDbcs(title);
    for (const std::string& name : targetNames) {
        const std::string lowered = common::LowerCaseDbcs(name);
        const std::string_view targetTitle = std::string_view(lowered).substr(0, lowered.rfind('.'));
        // A copy's title is the source title plus two hex digits, '_' and eight flag characters.
        // For "memo.eml", the copy "memo3f_00000001.eml" has a 15-character title. The flag
        // characters themselves are not checked.
        if (targetTitle.size() != whole.size() + 3 + kFlagDigits || !targetTitle.starts_with(whole))
            continue;
        const std::string_view rest = targetTitle.substr(whole.size());
        if (IsHexDigit(rest[0]) && IsHexDigit(rest[1]) && rest[2] == '_')
            return name;
    }
    // Copies made by earlier versions kept a flagged name's flags with a number before them.
    // A name with flags keeps them and gets a number before them; any other gets two hex digits
    // and fresh flags.
    const size_t underscore = title.rfind('_');
    // For "memo_00000001.eml" the base is "memo", and "memo12_00000001.eml" matches because "12"
    // is all digits.
    const bool flagged = underscore != std::string_view::npos && title.size() - underscore - 1 == kFlagDigits;
    const std::string base = common::LowerCaseDbcs(flagged ? title.substr(0, underscore) : title);
    for (const std::string& name : targetNames) {
        const std::string lowered = common::LowerCaseDbcs(name);
        const size_t targetDot = lowered.rfind('.');
        const std::string_view targetTitle = std::string_view(lowered).substr(0, targetDot);
        if (!targetTitle.starts_with(base))
            continue;
        const std::string_view rest = targetTitle.substr(base.size());
        const size_t mark = rest.rfind('_');
        if (mark == std::string_view::npos || rest.size() - mark - 1 != kFlagDigits)
            continue;
        const std::string_view added = rest.substr(0, mark);
        if (flagged ? AllDigits(added) : (added.size() == 2 && IsHexDigit(added[0]) && IsHexDigit(added[1])))
            return name;
    }
    return std::nullopt;
}

bool IsAlreadyImported(const std::vector<std::string>& targetNames, std::string_view sourceName) {
    return FindImportedCopy(targetNames, sourceName).has_value();
}

std::string AlreadyImportedText(std::string_view sourceName) {
    return std::string(sourceName) + "\nは既に存在します。";
}

std::string ImportedCountText(int count) {
    return std::to_string(count) + " 件インポートしました。";
}

std::string SkippedMessagesText(int count) {
    return std::to_string(count) + " 件のメッセージは取り出せなかったためインポートしていません。";
}

ExternalImportResult ImportExternalMails(const std::vector<std::string>& sources, const fs::path& folder,
                                         const store::MailImportOptions& options) {
    ExternalImportResult result;
    std::vector<std::string> names;
    std::error_code ec;
    // This list is updated as copies are removed and added, so a source repeated later in the same
    // run is seen as already imported.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    // A copy an older run left cut short (killed while it wrote in place) is no import: it goes,
    // and the mail is imported anew.
    const auto cutCopy = [&](const std::string& source, const std::string& copy) {
        // O_NOFOLLOW makes the open fail on a symbolic link. A source that cannot be opened leaves
        // the copy in place, and the source counts as already there.
        platform::FileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (in.get() < 0 || !platform::IsCutCopyOf(folder / copy, in.get()))
            return false;
        fs::remove(folder / copy, ec);
        std::erase(names, copy);
        return true;
    };
    store::MailImportOptions one = options;
    // The single-file imports report no progress; this loop reports after each source instead,
    // whether that source was imported, skipped or failed.
    one.onProgress = nullptr;
    // The other program's files arrive as new unread mails whatever their names say.
    one.copyMode = store::kCopyNewMail;
    int handled = 0;
    for (const std::string& source : sources) {
        // Cancel is checked only between sources. The sources after it appear in none of the
        // result's lists.
        if (options.cancel && options.cancel->load()) {
            result.cancelled = true;
            break;
        }
        const std::string name = fs::path(source).filename().string();
        const std::optional<std::string> copy = FindImportedCopy(names, name);
        if (copy && !cutCopy(source, *copy)) {
            result.alreadyThere.push_back(source);
        } else {
            store::MailImportResult copied = ImportMailFiles({source}, folder, one);
            // An import that yields no mail counts as a failure.
            if (copied.mails.empty()) {
                result.failed.push_back(source);
            } else {
                for (store::ArrivedMail& mail : copied.mails) {
                    names.push_back(fs::path(mail.header.filePath).filename().string());
                    result.mails.push_back(std::move(mail));
                }
            }
        }
        if (options.onProgress)
            options.onProgress(++handled);
    }
    return result;
}

std::optional<std::string> ImportMailAsDraft(const fs::path& mailFile, const fs::path& draftsFolder,
                                             const store::SendItemFileEnv& env) {
    std::error_code ec;
    if (!fs::is_regular_file(mailFile, ec))
        return std::nullopt;
    fs::create_directories(draftsFolder, ec);
    // The item folder is the record's path without its extension: ".../N000001.txt" gets
    // ".../N000001".
    const std::string path = store::MakeSendItemRecordPath(draftsFolder, "N");
    const fs::path itemFolder = fs::path(path).replace_extension();
    std::string text;
    parser::MailParseRequest request;
    request.mode = parser::LMF_RAWTEXT;
    request.mailPath = mailFile.string();
    request.textOut = &text;
    // The folder is made before parsing because attfPath points the parser's attachment output at
    // it.
    fs::create_directories(itemFolder, ec);
    request.attfPath = itemFolder.string();
    common::CMailHeader header;
    common::CParsedMail parsed;
    parser::LoadMailFile(request, header, parsed);
    // Nothing of the draft stays behind when it is not made.
    const auto drop = [&]() -> std::optional<std::string> {
        fs::remove_all(itemFolder, ec);
        return std::nullopt;
    };
    // LoadMailFile's own result is not checked. A mail that yields no To, subject, sender address
    // or text is treated as unreadable.
    if (header.toLine.empty() && header.subject.empty() && header.fromAddress.empty() && text.empty())
        return drop();

    common::SendItemRecord record;
    record.listId = store::kDraftsListId;
    record.body = text;
    record.subject = header.subject;
    // A To line starting with "To: " loses those four characters; any other is kept whole.
    record.to = header.toLine.starts_with("To: ") ? header.toLine.substr(4) : header.toLine;
    record.from = common::FormatDisplayAddress(header.fromName, header.fromAddress);
    record.replyTo = header.replyTo;
    record.attachments = header.attachmentNames; // the saved files, joined by "|"
    if (!store::WriteSendItemRecord(path, path, record, store::kDraftsListId, env))
        return drop();
    return path;
}

} // namespace settings
