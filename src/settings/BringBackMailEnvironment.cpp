/*
 * Brings a taken-out copy's mail, send items and address book home on a worker thread, then adds
 * the rows on the window's thread. Run refuses an unusable or overlapping source, stops when the
 * copy holds sealed texts under another key, loads the optional manifest, and runs the chosen
 * parts in order: received mail, sent, drafts with pending, address book. The parts share one
 * RunState, which holds the cancel flag, the resolved paths and the growing BringBackResult.
 * Received mail is matched against the key sets that IndexHomeLists builds from home's lists
 * beforehand. The result is then handed to BringBackSummary and AddBroughtRows.
 */
#include "settings/BringBackMailEnvironment.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "addressbook/AddressBookFolder.h"
#include "common/DataFolder.h"
#include "common/SecretBox.h"
#include "common/TextUtil.h"
#include "platform/FileAttributes.h"
#include "settings/BringBackCopy.h"
#include "settings/TakeOutMailEnvironment.h"
#include "store/FolderListing.h"
#include "store/ListFilePaths.h"
#include "store/ListIds.h"
#include "store/ListPane.h"
#include "store/RowFiles.h"
#include "store/SendItemList.h"

namespace settings {

namespace fs = std::filesystem;

namespace {

// The progress caption for received mail. BringMail also puts it before each folder's path.
constexpr const char* kMailProgressText = "受信メールを処理中...";

bool IsRealFolder(const fs::path& path) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a link to a folder is not a real folder here. A
    // failed lookup counts as not a folder.
    return fs::symlink_status(path, ec).type() == fs::file_type::directory;
}

bool IsRealFile(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() == fs::file_type::regular;
}

// A missing file and a link both give nothing. Run therefore treats a copy without a key file as
// having no key to compare.
std::optional<std::string> ReadWhole(const fs::path& path) {
    if (!IsRealFile(path))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// True when some file below the copy's mail folder holds a text sealed by a secret box. A copy
// whose program made a key of its own (a password typed there) but sealed nothing can still come
// home; sealed texts under another key could never be opened here.
bool HoldsSealedText(const fs::path& sourceMail) {
    const std::string_view mark = common::SecretBox::kSealedTextMark;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(sourceMail, ec), end; !ec && it != end; it.increment(ec)) {
        // The is_symlink test must follow is_regular_file, because is_regular_file follows links.
        // Only the first mark.size() bytes of each file are read, and an iteration error ends the
        // walk with false.
        if (!it->is_regular_file(ec) || it->is_symlink(ec))
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::string head(mark.size(), '\0');
        if (in.read(head.data(), static_cast<std::streamsize>(head.size())) && head == mark)
            return true;
    }
    return false;
}

bool HasExtension(const std::string& name, std::string_view extension) {
    // The name must be strictly longer than the extension, so a file named just ".eml" is not
    // taken.
    return name.size() > extension.size() && common::EndsWithNoCase(name, extension);
}

// The visible regular files of one folder level whose names end in `extension` (".eml"), in name
// order; links and sub-folders left out.
std::vector<std::string> FolderFiles(const fs::path& folder, std::string_view extension) {
    std::vector<std::string> names;
    // The names the platform reports as hidden are skipped along with links and sub-folders.
    const std::vector<std::string> hiddenList = platform::HiddenNamesIn(folder);
    const std::unordered_set<std::string> hidden(hiddenList.begin(), hiddenList.end());
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (it->is_symlink(ec) || !it->is_regular_file(ec) || !HasExtension(name, extension) ||
            hidden.count(name))
            continue;
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The sub-folders of a folder, links left out, in name order.
std::vector<std::string> SubFolders(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (!it->is_symlink(ec) && it->is_directory(ec))
            names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool MakeFolder(const fs::path& folder, std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // An error from create_directories is ignored when a real folder ends up in place. A link in
    // its place still fails.
    if (ec && !IsRealFolder(folder)) {
        error = folder.string() + "\n" + ec.message();
        return false;
    }
    return true;
}

// Copies a send item's folder with everything below it, links left out, over home's.
bool CopyItemFolder(const fs::path& source, const fs::path& target, std::string& error) {
    // A record without an item folder is no failure, and the record is copied alone.
    if (!IsRealFolder(source))
        return true;
    if (!MakeFolder(target, error))
        return false;
    std::error_code ec;
    for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path to = target / it->path().filename();
        // Links are skipped before the folder test, because is_directory follows them.
        if (it->is_symlink(ec))
            continue;
        if (it->is_directory(ec)) {
            if (!CopyItemFolder(it->path(), to, error))
                return false;
        } else if (it->is_regular_file(ec) && !ReplaceFile(it->path(), to, error)) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string BringBackRefusedText(std::string_view folder) {
    return std::string(folder) + "\nからの持ち帰るフォルダが不正です";
}

fs::path BringBackSourceFolder(const fs::path& chosen) {
    std::string text = chosen.string();
    // A trailing "/" is dropped, but a bare "/" is kept as is.
    if (text.size() > 1 && text.back() == '/')
        text.pop_back();
    const fs::path folder(text);
    const fs::path product = folder / kProductFolderName;
    // When the chosen folder has no mail root but its product sub-folder has one, the sub-folder
    // is the source.
    if (!IsRealFolder(folder / common::kMailRootName) && IsRealFolder(product / common::kMailRootName))
        return product;
    return folder;
}

bool BringBackSourceRefused(const fs::path& source, const fs::path& dataFolder) {
    std::error_code ec;
    // Refused when empty, when not a folder (a link to one passes), or when FoldersOverlap reports
    // it against home's data folder.
    return source.empty() || !fs::is_directory(source, ec) || FoldersOverlap(source, dataFolder);
}

std::string FolderIndexKey(const fs::path& folder) {
    // For example, "/Mail/Recv/Work/" becomes "/mail/recv/work". IndexHomeLists and BringMail must
    // both build their keys through this function, or their lookups miss each other.
    std::string text = folder.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    common::LowerAsciiInPlace(text);
    return text;
}

BringBackHomeIndex IndexHomeLists(const store::ListSet& lists, const common::AccountTable& accounts) {
    BringBackHomeIndex index;
    auto keysOf = [&](const store::ListPane& pane, std::unordered_set<std::string>& keys) {
        for (int row = 0; row < pane.rows.Count(); ++row) {
            // Rows without a file path add no key.
            const std::string path = store::GetListRowFilePath(lists, accounts, pane, row);
            if (!path.empty())
                keys.insert(MailSameKey(fs::path(path).filename().string()));
        }
    };
    // Folder keys come only from folders in use that have a path. The trash list's keys go into a
    // separate set that every folder checks.
    for (int i = 0; i < store::kFolderCount; ++i) {
        const store::ListPane& entry = lists.folders().Entry(i);
        if (entry.inUse && !entry.folderPath.empty())
            keysOf(entry, index.folderKeys[FolderIndexKey(entry.folderPath)]);
    }
    if (const store::ListPane* trash = lists.FindList(store::kTrashListId))
        keysOf(*trash, index.trashKeys);
    return index;
}

std::string BringBackSummary(const BringBackResult& result) {
    switch (result.status) {
    case BringBackStatus::Failed:
        return std::string(kBringBackErrorMessage);
    case BringBackStatus::KeyDiffers:
        return std::string(kBringBackKeyDiffersMessage);
    case BringBackStatus::Refused:
        return {}; // the caller names the folder
    case BringBackStatus::Done:
    case BringBackStatus::Cancelled:
        break;
    }
    // Refused, Failed and KeyDiffers have returned above, so only Done and Cancelled reach here,
    // each with its own first line.
    std::string text =
        result.status == BringBackStatus::Cancelled ? "キャンセルしました。\n" : "正常終了しました。\n";
    // A line appears only for a non-zero count. For example, 3 mails with everything else zero
    // give the status line, one mail line ending "3件", and the closing line.
    auto line = [&text](const char* caption, size_t count) {
        if (count != 0)
            text.append(caption).append(std::to_string(count)).append("件\n");
    };
    line("受信メール　　　　", static_cast<size_t>(result.mails));
    line("下書きメール　　　", static_cast<size_t>(result.drafts));
    line("未送信メール　　　", static_cast<size_t>(result.pending));
    line("送信済みメール　　", static_cast<size_t>(result.sent));
    line("宛先リスト　　　　", static_cast<size_t>(result.addresses));
    line("途中で切れていたため直したメール　", static_cast<size_t>(result.repaired));
    line("同名の別ファイルがあり持ち帰らなかったメール　", result.nameTaken.size());
    line("フォルダ外のファイルを指すため持ち帰らなかったアイテム　", result.droppedRecords.size());
    // The closing line counts only what was brought; repaired, skipped and dropped items do not
    // count.
    const bool none = result.mails + result.drafts + result.pending + result.sent + result.addresses == 0;
    text += none ? "持ち帰った項目はありませんでした。" : "持ち帰りました。";
    return text;
}

std::vector<int> AddBroughtRows(store::ListSet& lists, const common::AccountTable& accounts,
                                BringBackResult& result, const store::SendItemFileEnv& env) {
    std::vector<int> changed;
    const store::MailRowContext context = store::MakeMailRowContext(lists, accounts);
    for (BroughtFolder& folder : result.folders) {
        // A brought folder without a pane in use gets no rows here, though its files are already
        // home.
        store::ListPane* pane = lists.folders().FindFolderByPath(folder.folder.string());
        if (!pane || !pane->inUse || folder.mails.empty())
            continue;
        store::AddArrivedRows(*pane, folder.mails, context);
        changed.push_back(pane->listId);
    }
    for (const BroughtItem& item : result.items) {
        store::ListPane* pane = lists.FindList(item.listId);
        if (!pane)
            continue;
        common::SendItemRecord record;
        // The record is read from its path at home, which the item now names.
        store::ReadSendItemRecord(item.recordPath, record, env);
        record.recordPath = item.recordPath;
        record.listId = item.listId;
        store::AddSendItemRow(*pane, record, false);
        // Each list id appears once in the returned list, even when folders and items both changed
        // it.
        if (std::find(changed.begin(), changed.end(), item.listId) == changed.end())
            changed.push_back(item.listId);
    }
    return changed;
}

struct BringBackMailEnvironment::RunState {
    const std::atomic<bool>* cancel = nullptr;
    BringBackResult result;
    std::optional<TakeOutManifest> manifest;
    fs::path source;     // resolved
    fs::path sourceMail; // its mail root
    fs::path mailRoot;   // home's

    // A null cancel pointer never cancels.
    bool Cancelled() const { return cancel && cancel->load(); }
    // Returns false so a step can stop with a single "return run.Fail(...)". Run's loop then ends,
    // and the Failed status is not later replaced by Cancelled.
    bool Fail(std::string error) {
        result.error = std::move(error);
        result.status = BringBackStatus::Failed;
        return false;
    }
    const TakeOutManifest* Manifest() const { return manifest ? &*manifest : nullptr; }
    std::string Relative(const fs::path& file) const {
        // The path relative to the resolved source with "/" separators, which is the key
        // ChangedInCopy looks up in the manifest.
        return file.lexically_relative(source).generic_string();
    }
};

BringBackMailEnvironment::BringBackMailEnvironment(BringBackOptions options)
    : m_options(std::move(options)) {}

void BringBackMailEnvironment::Report(const std::string& text, int percent) const {
    if (m_progress)
        m_progress(text, percent);
}

// Every mail folder below the copy's "Recv", each mail whose key neither the home folder's rows
// nor the trash's hold copied under its own name. A folder home lacks is made.
bool BringBackMailEnvironment::BringMail(RunState& run) {
    Report(kMailProgressText, 0);
    struct Folder {
        fs::path relative; // below "Recv"
        std::vector<std::string> mails;
    };
    // Count pass: the folders and their mails, for the progress.
    std::vector<Folder> folders;
    const fs::path sourceRecv = run.sourceMail / common::kRecvFolder;
    std::vector<fs::path> pending;
    for (const std::string& name : SubFolders(sourceRecv))
        pending.push_back(name);
    size_t total = 0;
    while (!pending.empty() && !run.Cancelled()) {
        fs::path relative = std::move(pending.back());
        pending.pop_back();
        const std::vector<std::string> subs = SubFolders(sourceRecv / relative);
        for (auto it = subs.rbegin(); it != subs.rend(); ++it)
            pending.push_back(relative / *it);
        Folder folder{relative, FolderFiles(sourceRecv / relative, ".eml")};
        total += folder.mails.size();
        folders.push_back(std::move(folder));
    }
    const fs::path homeRecv = run.mailRoot / common::kRecvFolder;
    size_t done = 0;
    std::string error;
    for (const Folder& folder : folders) {
        if (run.Cancelled())
            return true;
        const std::string text = std::string(kMailProgressText) + "\r\n" + folder.relative.string();
        // For example, 50 of 200 mails done gives 25 percent. A run with no mails shows 100
        // percent, so the division never sees zero.
        Report(text, total ? static_cast<int>(done * 100 / total) : 100);
        const fs::path target = homeRecv / folder.relative;
        if (!IsRealFolder(target)) {
            // A folder of the copy only: made home with its trash companion.
            if (!MakeFolder(target, error) ||
                !MakeFolder(run.mailRoot / common::kDustFolder / folder.relative, error))
                return run.Fail(error);
            run.result.foldersCreated = true;
        }
        // The key set is held by reference, so keys added during this run also stop later mails
        // with the same key.
        std::unordered_set<std::string>& keys = m_options.home.folderKeys[FolderIndexKey(target)];
        BroughtFolder brought{target, {}};
        for (const std::string& name : folder.mails) {
            if (run.Cancelled())
                break;
            ++done;
            // Within a folder, progress is reported once every 64 mails.
            if (done % 64 == 0)
                Report(text, static_cast<int>(done * 100 / total));
            const std::string key = MailSameKey(name);
            const fs::path from = sourceRecv / folder.relative / name;
            const fs::path to = target / name;
            if (keys.count(key) || m_options.home.trashKeys.count(key)) {
                // Listed home, but maybe cut short by an older run killed while it wrote in place.
                error.clear();
                // FinishCutCopy returns false with an empty error when the home file is whole or
                // the source is unreadable, and that mail is passed over. A non-empty error ends
                // the run.
                if (FinishCutCopy(from, to, error))
                    ++run.result.repaired;
                else if (!error.empty())
                    return run.Fail(error);
                continue;
            }
            switch (CopyNewFile(from, to, error)) {
            case BringCopyResult::Failed:
                return run.Fail(error);
            case BringCopyResult::NameTaken:
                // Another mail of that name keeps its place and this one stays in the copy. The
                // same mail without a row was copied by a run that ended before its rows were
                // written: it gets its row now.
                if (!SameFileBytes(from, to)) {
                    run.result.nameTaken.push_back(from.string());
                    // The key is added so that later mails of the same key in this folder are also
                    // left in the copy.
                    keys.insert(key);
                    continue;
                }
                break;
            case BringCopyResult::Copied:
                break;
            }
            store::ArrivedMail mail;
            // A mail whose header cannot be read is removed again, so no file stays at home
            // without a row.
            if (!store::ReadMailFileHeader(to, mail.header, m_options.otherVersionWrote, &mail.fileTime)) {
                // A file no listing shows (an empty one) does not stay unlisted.
                std::error_code ec;
                fs::remove(to, ec);
                continue;
            }
            keys.insert(key);
            brought.mails.push_back(std::move(mail));
            ++run.result.mails;
        }
        if (!brought.mails.empty())
            run.result.folders.push_back(std::move(brought));
    }
    Report(kMailProgressText, 100);
    return true;
}

// The records of one send list changed in the copy and newer there, each with its item folder;
// the record goes last, so it never names a file not yet home.
bool BringBackMailEnvironment::BringSendItems(RunState& run, int listId) {
    const std::string folderName = store::SendItemFolderName(listId);
    const std::string text = listId == store::kSentListId     ? "送信済みメールを処理中..."
                             : listId == store::kDraftsListId ? "下書きメールを処理中..."
                                                              : "未送信メールを処理中...";
    // A reference to the count of the list in hand, so one increment below serves all three lists.
    int& counter = listId == store::kSentListId     ? run.result.sent
                   : listId == store::kDraftsListId ? run.result.drafts
                                                    : run.result.pending;
    Report(text, 0);
    const fs::path source = run.sourceMail / folderName;
    const fs::path target = run.mailRoot / folderName;
    if (!IsRealFolder(source))
        return true;
    std::string error;
    if (!MakeFolder(target, error))
        return run.Fail(error);
    store::SendItemFileEnv sourceEnv;
    sourceEnv.mailRoot = run.sourceMail;
    sourceEnv.dataFolder = run.source;
    const std::vector<std::string> names = FolderFiles(source, ".txt");
    for (size_t i = 0; i < names.size(); ++i) {
        if (run.Cancelled())
            return true;
        // Progress counts every file seen, skipped ones included. names is not empty here, since
        // the loop would not run.
        Report(text, static_cast<int>((i + 1) * 100 / names.size()));
        const std::string& name = names[i];
        // These two names are not records, so they are never brought.
        if (name == "custom.txt" || name == store::kListFileName)
            continue;
        const fs::path from = source / name;
        const fs::path to = target / name;
        const std::optional<FileStamp> copy = StampOfFile(from);
        const std::optional<FileStamp> home = StampOfFile(to);
        if (!copy || !CopyWins(*copy, home, ChangedInCopy(*copy, run.Manifest(), run.Relative(from))))
            continue;
        common::SendItemRecord record;
        store::ReadSendItemRecord(from.string(), record, sourceEnv);
        // A record with neither a date nor a body is not brought.
        if (record.date.empty() && record.body.empty())
            continue;
        if (!RecordStaysInItemFolder(from, run.sourceMail)) {
            run.result.droppedRecords.push_back(from.string());
            continue;
        }
        const fs::path item = fs::path(name).stem();
        // The item folder is copied before the record, so a record at home never names a missing
        // file. Any failure ends the whole run.
        if (!CopyItemFolder(source / item, target / item, error) || !ReplaceFile(from, to, error))
            return run.Fail(error);
        // Tells AddBroughtRows whether the record replaced one home already had.
        run.result.items.push_back({listId, to.string(), home.has_value()});
        ++counter;
    }
    return true;
}

// The group lists, then the entries, of the copy's address book that changed there and are newer.
bool BringBackMailEnvironment::BringAddressBook(RunState& run) {
    Report("宛先リストを処理中...", 0);
    const fs::path source = run.sourceMail / common::kGroupFolder;
    const fs::path target = addressbook::AddressBookFolder(m_options.dataFolder);
    if (!IsRealFolder(source))
        return true;
    std::string error;
    if (!MakeFolder(target, error))
        return run.Fail(error);
    // The ".txt" files are brought before the ".vcf" files. Each file is judged alone by the same
    // changed-and-newer rule as the send items.
    for (const char* extension : {".txt", ".vcf"}) {
        for (const std::string& name : FolderFiles(source, extension)) {
            if (run.Cancelled())
                return true;
            const fs::path from = source / name;
            const fs::path to = target / name;
            const std::optional<FileStamp> copy = StampOfFile(from);
            if (!copy ||
                !CopyWins(*copy, StampOfFile(to), ChangedInCopy(*copy, run.Manifest(), run.Relative(from))))
                continue;
            if (!ReplaceFile(from, to, error))
                return run.Fail(error);
            ++run.result.addresses;
        }
    }
    return true;
}

BringBackResult BringBackMailEnvironment::Run(const std::atomic<bool>* cancel) {
    RunState run;
    run.cancel = cancel;
    if (BringBackSourceRefused(m_options.source, m_options.dataFolder)) {
        run.result.status = BringBackStatus::Refused;
        return run.result;
    }
    std::error_code ec;
    // If the path cannot be resolved, the absolute, lexically normal path is used instead.
    run.source = fs::weakly_canonical(fs::absolute(m_options.source), ec);
    if (ec)
        run.source = fs::absolute(m_options.source).lexically_normal();
    run.sourceMail = run.source / common::kMailRootName;
    run.mailRoot = common::MailRoot(m_options.dataFolder);
    // Sealed mails of the copy open only under the key they were sealed with.
    if (const std::optional<std::string> key = ReadWhole(run.source / common::SecretBox::kKeyFileName);
        key && key != ReadWhole(m_options.dataFolder / common::SecretBox::kKeyFileName) &&
        HoldsSealedText(run.sourceMail)) {
        run.result.status = BringBackStatus::KeyDiffers;
        return run.result;
    }
    // Without a manifest, ChangedInCopy falls back to birth times.
    if (const std::optional<std::string> manifest = ReadWhole(run.source / kTakeOutManifestName))
        run.manifest = ParseTakeOutManifest(*manifest);
    const int parts = m_options.parts;
    const std::vector<std::function<bool()>> steps = {
        [&] { return !(parts & kBringBackMail) || BringMail(run); },
        [&] { return !(parts & kBringBackSent) || BringSendItems(run, store::kSentListId); },
        [&] {
            // Choosing drafts also brings pending mail, unless the run was cancelled after the
            // drafts.
            return !(parts & kBringBackDrafts) ||
                   (BringSendItems(run, store::kDraftsListId) &&
                    (run.Cancelled() || BringSendItems(run, store::kPendingListId)));
        },
        [&] { return !(parts & kBringBackAddressList) || BringAddressBook(run); },
    };
    for (const auto& step : steps) {
        // Each step returns true when its part is not chosen. The loop ends at a cancel or at the
        // first step that fails.
        if (run.Cancelled() || !step())
            break;
    }
    Report("", 100);
    // A failure keeps its status. Only an otherwise good run that was cancelled is marked
    // Cancelled.
    if (run.result.status != BringBackStatus::Failed && run.Cancelled())
        run.result.status = BringBackStatus::Cancelled;
    return run.result;
}

} // namespace settings
