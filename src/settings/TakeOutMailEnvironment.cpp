/*
 * Takes the mail environment out into a product folder. Run refuses a target that overlaps the
 * data or program folder, holds a link, or whose lock is taken, and then runs the copy steps in a
 * fixed order over one shared RunState. Each file a step writes or keeps goes through a Writer,
 * which updates the counts, the sealed-mail flag and, for listed files, a manifest of size and
 * time. A failing step records its error and stops the run. Afterwards the key file follows any
 * sealed mail, and the pruned manifest is written back.
 */
#include "settings/TakeOutMailEnvironment.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include <sys/stat.h>

#include "addressbook/AddressBookFolder.h"
#include "addressbook/BroadcastRosterFiles.h"
#include "common/AtomicFile.h"
#include "common/DataFolder.h"
#include "common/SecretBox.h"
#include "platform/DataFolderLock.h"
#include "platform/ProgramPath.h"
#include "platform/ShellEntries.h"
#include "reading/Favorites.h"
#include "reading/WebHistoryFile.h"
#include "settings/TakeOutCopy.h"
#include "store/FolderSettings.h"
#include "store/ListFilePaths.h"
#include "store/OutsideFolders.h"
#include "store/PaneSettings.h"
#include "store/SearchHistory.h"

namespace settings {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFolderSettingsName = "custom.txt";

// weakly_canonical resolves links in the existing part of the path, so two spellings of one folder
// compare equal. On an error, the absolute path is only normalised as text.
fs::path Resolved(const fs::path& path) {
    std::error_code ec;
    fs::path result = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? fs::absolute(path).lexically_normal() : result;
}

// True when `inner` is `outer` or lies below it.
bool IsWithin(const fs::path& inner, const fs::path& outer) {
    // For inner /a/b and outer /a the result is "b", which is true. For inner /a and outer /a/b it
    // is "..", which is false. Equal paths give ".", which is true. An empty result, as for paths
    // with no common root, is false.
    const fs::path relative = inner.lexically_relative(outer);
    if (relative.empty())
        return false;
    const auto first = *relative.begin();
    return first != "..";
}

CopyRewrite FolderFileRewrite(std::string_view name) {
    // Only the folder settings file is rewritten, losing its FtpPass line; every other name is
    // copied byte for byte.
    return name == kFolderSettingsName ? &StripFtpPassword : nullptr;
}

std::string Relative(const fs::path& path, const fs::path& base) {
    return path.lexically_relative(base).generic_string();
}

bool IsRealFolder(const fs::path& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a link to a folder is not a real folder, and an
    // error also gives false. IsRealFile below works the same way for files.
    return fs::symlink_status(path, ec).type() == fs::file_type::directory;
}

bool IsRealFile(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() == fs::file_type::regular;
}

} // namespace

fs::path TakeOutProductFolder(const fs::path& chosen) {
    // One trailing slash is dropped so that filename() sees the last folder: "/media/x/" becomes
    // "/media/x". A lone "/" keeps its slash. A chosen folder already named as the product folder
    // is used as it is; any other gets that name appended.
    std::string text = chosen.string();
    if (text.size() > 1 && text.back() == '/')
        text.pop_back();
    const fs::path folder(text);
    return folder.filename() == kProductFolderName ? folder : folder / kProductFolderName;
}

bool FoldersOverlap(const fs::path& target, const fs::path& folder) {
    // An empty folder, such as an unset program folder, overlaps nothing.
    if (folder.empty())
        return false;
    const fs::path a = Resolved(target);
    const fs::path b = Resolved(folder);
    // Both directions count: a target inside the data or program folder, or that folder inside the
    // target.
    return IsWithin(a, b) || IsWithin(b, a);
}

std::string TakeOutSummary(const TakeOutResult& result) {
    std::string text;
    // Refused, LinkInTarget and InUse return their message alone. Done, Failed and Cancelled get
    // an extra line when the program was skipped.
    switch (result.status) {
    case TakeOutStatus::Done:
        text = kTakeOutDoneMessage;
        break;
    case TakeOutStatus::Failed:
        text = kTakeOutFailedMessage;
        break;
    case TakeOutStatus::Cancelled:
        text = kTakeOutCancelledMessage;
        break;
    case TakeOutStatus::Refused:
        return std::string(kTakeOutOverlapMessage);
    case TakeOutStatus::LinkInTarget:
        return std::string(kTakeOutLinkMessage);
    case TakeOutStatus::InUse:
        return std::string(kTakeOutInUseMessage);
    }
    if (result.programSkipped)
        text.append("\n").append(kTakeOutProgramSkippedMessage);
    return text;
}

namespace {

// The first link among the entries of `folder`, below them too when `deep`; links are never
// followed.
fs::path FirstLinkIn(const fs::path& folder, bool deep) {
    std::error_code ec;
    // A folder that is itself a link is the answer; a missing path or a file holds no links.
    if (fs::symlink_status(folder, ec).type() == fs::file_type::symlink)
        return folder;
    if (!IsRealFolder(folder))
        return {};
    // The iterator does not descend through links to folders, so only real sub-folders are walked.
    // An error ends the walk with no link reported.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_symlink(ec))
            return it->path();
        if (!deep)
            it.disable_recursion_pending();
    }
    return {};
}

} // namespace

fs::path FindLinkInTakeOutTarget(const fs::path& productFolder) {
    const fs::path mail = productFolder / common::kMailRootName;
    // The product folder and the mail root are checked one level down; the folders listed below
    // are checked at every depth. The first link found wins, and no further folder is searched.
    fs::path link = FirstLinkIn(productFolder, false);
    if (link.empty())
        link = FirstLinkIn(mail, false);
    // The folders a take-out fills, whole.
    const fs::path filled[] = {addressbook::AddressBookFolder(productFolder),
                               mail / common::kRecvFolder,
                               mail / common::kYsndFolder,
                               mail / common::kResvFolder,
                               mail / common::kSendFolder,
                               addressbook::BroadcastFolder(productFolder),
                               common::GetHelpFolder(productFolder),
                               reading::FavoritesFolder(productFolder)};
    for (const fs::path& folder : filled)
        if (link.empty())
            link = FirstLinkIn(folder, true);
    return link;
}

std::string FormatTakeOutManifest(const TakeOutManifest& manifest) {
    std::string out;
    // Each row reads "size TAB time TAB relative path" and ends with LF, for example 5 TAB
    // 10000000005 TAB the path.
    for (const auto& [path, entry] : manifest)
        out.append(std::to_string(entry.size))
            .append("\t")
            .append(std::to_string(entry.mtimeNs))
            .append("\t")
            .append(path)
            .append("\n");
    return out;
}

TakeOutManifest ParseTakeOutManifest(std::string_view bytes) {
    TakeOutManifest manifest;
    size_t pos = 0;
    // Lines are cut at LF. A last line without one still counts, and pos then passes the end.
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos)
            end = bytes.size();
        const std::string_view line = bytes.substr(pos, end - pos);
        pos = end + 1;
        const size_t tab1 = line.find('\t');
        const size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        // A line without two tabs, or with nothing after the second tab, is skipped, so a cut-off
        // last row is dropped rather than misread.
        if (tab2 == std::string_view::npos || tab2 + 1 >= line.size())
            continue;
        ManifestEntry entry;
        const auto sizeEnd = line.data() + tab1;
        const auto timeEnd = line.data() + tab2;
        // from_chars must consume each number field whole, so "12x" or an empty field skips the
        // row. A path listed twice keeps its last row.
        if (std::from_chars(line.data(), sizeEnd, entry.size).ptr != sizeEnd ||
            std::from_chars(line.data() + tab1 + 1, timeEnd, entry.mtimeNs).ptr != timeEnd)
            continue;
        manifest[std::string(line.substr(tab2 + 1))] = entry;
    }
    return manifest;
}

// State the steps share during one Run: the cancel flag, the result, the manifest being built, and
// the source and product mail roots.
struct TakeOutMailEnvironment::RunState {
    const std::atomic<bool>* cancel = nullptr;
    TakeOutResult result;
    TakeOutManifest manifest;
    fs::path mailRoot;
    fs::path productMail;
    bool failed = false;

    bool Cancelled() const { return cancel && cancel->load(); }
    // Stores the error, marks the run as failed and returns false, so a step can end with return
    // run.Fail(...). A later call replaces the text, which is why Run checks failed before its own
    // late calls.
    bool Fail(std::string error) {
        result.error = std::move(error);
        failed = true;
        return false;
    }
};

TakeOutOptions TakeOutOptionsOfThisProgram(const fs::path& dataFolder, int parts, const fs::path& program) {
    TakeOutOptions options;
    options.dataFolder = dataFolder;
    options.parts = parts;
    // The running module is read first, since it is also the last choice for the program and a
    // candidate for the tool file.
    const fs::path running = platform::GetModulePath();
    // An AppImage names itself here; its mount folder is gone once the program ends.
    const char* image = std::getenv("APPIMAGE");
    // An explicit program wins, then the file named by APPIMAGE when it is a regular file, then
    // the running module.
    fs::path file = !program.empty()                       ? program
                    : image && *image && IsRealFile(image) ? fs::path(image)
                                                           : running;
    // The file itself is copied, never a link to it.
    std::error_code ec;
    // If canonical fails, the path stays as given, and IsRealFile decides below.
    if (const fs::path real = fs::canonical(file, ec); !ec)
        file = real;
    // Without a real program file, programFile stays empty, which CopyProgram reports as skipped.
    // The folder then comes from the platform's program folder.
    if (IsRealFile(file)) {
        options.programFile = file;
        options.programFolder = file.parent_path();
    } else {
        options.programFolder = platform::GetProgramFolder();
    }
    const fs::path folder = options.programFolder;
    // The tool is looked for beside the program. When it is not there but the running module is
    // the tool itself, that module is used.
    if (IsRealFile(folder / kTakeOutToolName))
        options.toolFile = folder / kTakeOutToolName;
    else if (running.filename() == kTakeOutToolName)
        options.toolFile = running;
    options.helpFolder = common::GetHelpFolder(folder);
    // helpStartPage stays empty when the program folder has no help.htm; CopyHelp then takes
    // help.htm from the data folder.
    if (IsRealFile(folder / "help.htm"))
        options.helpStartPage = folder / "help.htm";
    return options;
}

TakeOutMailEnvironment::TakeOutMailEnvironment(TakeOutOptions options, fs::path productFolder)
    : m_options(std::move(options)), m_product(std::move(productFolder)) {}

void TakeOutMailEnvironment::Report(const std::string& text, int percent) const {
    // Without a progress callback, nothing is reported.
    if (m_progress)
        m_progress(text, percent);
}

namespace {

using RunCounter = int TakeOutResult::*;

// Every file the steps write is noted here, so the counts, the manifest and the sealed-mail check
// see them all.
struct Writer {
    TakeOutResult& result;
    TakeOutManifest& manifest;
    const fs::path& product;

    void Note(const CopiedFile& copied, RunCounter counter, bool listed) {
        // Counting goes through a member pointer: &TakeOutResult::mails adds one to result.mails.
        // keyCopied only ever turns on. A listed file gets a manifest row under its path relative
        // to the product folder, and a second note for the same path replaces the row.
        ++(result.*counter);
        result.keyCopied = result.keyCopied || copied.sealed;
        if (listed)
            manifest[Relative(copied.target, product)] = {copied.size, copied.mtimeNs};
    }
};

// Makes a folder of the copy; one that is a link (put there while the take-out ran) is refused,
// so nothing is written through it.
bool MakeFolder(const fs::path& folder, std::string& error) {
    // The error from create_directories is kept only for the message. The check below decides, so
    // an existing folder passes and a link at the path is refused.
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!IsRealFolder(folder)) {
        error = folder.string() + "\n" + (ec ? ec.message() : std::string("symbolic link"));
        return false;
    }
    return true;
}

// Copies one optional file: a missing source is skipped.
bool CopyOptional(Writer& writer, const fs::path& source, const fs::path& target, RunCounter counter,
                  bool listed, std::string& error, CopyRewrite rewrite = nullptr) {
    // IsRealFile also passes over a source that is a link, without an error and without counting
    // it.
    if (!IsRealFile(source))
        return true;
    CopiedFile copied;
    if (!CopyFileKeepingTimes(source, target, copied, error, rewrite))
        return false;
    writer.Note(copied, counter, listed);
    return true;
}

// Copies a folder's files and below them every sub-folder, links never followed.
bool CopyTree(Writer& writer, const fs::path& source, const fs::path& target, RunCounter counter,
              const FolderCopyContext& context, std::string& error) {
    if (!MakeFolder(target, error))
        return false;
    // The file pass works on a copy of the context so that its notes go to counter and are listed
    // in the manifest. Progress is cleared, while the cancel flag and rewriteFor carry over.
    FolderCopyContext files = context;
    files.copied = [&](const CopiedFile& copied) { writer.Note(copied, counter, true); };
    files.progress = nullptr;
    // This level has no extension filter, and stale files are not deleted.
    if (!CopyFolderFiles(source, target, {}, false, files, error))
        return false;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(source, ec)) {
        if (context.Cancelled())
            return true;
        // Links to folders are passed over; each real sub-folder recurses into the matching target
        // sub-folder. A failure at any depth stops the whole tree.
        if (!entry.is_symlink(ec) && entry.is_directory(ec) &&
            !CopyTree(writer, entry.path(), target / entry.path().filename(), counter, context, error))
            return false;
    }
    return true;
}

} // namespace

// The program, velm-tool and the launcher script that starts the copy from wherever the drive is
// mounted next time. The program takes the folder it lies in as its data folder, so the copy runs
// on the copied settings and mail.
bool TakeOutMailEnvironment::CopyProgram(RunState& run) {
    Report("プログラム環境コピー中...", 50);
    // A missing program file is not a failure: the run goes on, and the summary adds a note.
    if (m_options.programFile.empty() || !IsRealFile(m_options.programFile)) {
        run.result.programSkipped = true;
        return true;
    }
    Writer writer{run.result, run.manifest, m_product};
    std::string error;
    const fs::path program = m_product / kTakeOutProgramName;
    // The program and the tool are counted as other files but not listed in the manifest. A
    // failure on either ends the step with the copy error.
    if (!CopyOptional(writer, m_options.programFile, program, &TakeOutResult::otherFiles, false, error) ||
        (!m_options.toolFile.empty() &&
         !CopyOptional(writer, m_options.toolFile, m_product / kTakeOutToolName, &TakeOutResult::otherFiles,
                       false, error)))
        return run.Fail(error);
    // The tool's module is looked for beside the tool file, and it is copied only when the tool is
    // known and the module exists.
    const fs::path toolModule = m_options.toolFile.parent_path() / kTakeOutToolModuleName;
    if (!m_options.toolFile.empty() && IsRealFile(toolModule) &&
        !CopyOptional(writer, toolModule, m_product / kTakeOutToolModuleName, &TakeOutResult::otherFiles,
                      false, error))
        return run.Fail(error);
    platform::ShellPlaces places;
    places.program = program;
    places.driveRoot = m_product;
    const fs::path launcher = platform::LauncherPath(platform::LauncherPlace::kDriveRoot, places);
    const std::optional<std::string> text =
        platform::LauncherText(platform::LauncherPlace::kDriveRoot, places);
    // The launcher is written only when LauncherText gives text. It is made executable with mode
    // 0755 and counts as one file; a failure names the launcher path.
    if (text && (!common::WriteFileAtomically(launcher, *text) || ::chmod(launcher.c_str(), 0755) != 0))
        return run.Fail(launcher.string());
    run.result.otherFiles += text ? 1 : 0;
    return true;
}

bool TakeOutMailEnvironment::CopySettings(RunState& run) {
    Writer writer{run.result, run.manifest, m_product};
    const fs::path& data = m_options.dataFolder;
    std::string error;
    // A failed copy records its error through run.Fail and yields false, so each call below can
    // end the step with return false.
    auto copy = [&](const fs::path& source, const fs::path& target, CopyRewrite rewrite = nullptr) {
        return CopyOptional(writer, source, target, &TakeOutResult::otherFiles, false, error, rewrite) ||
               run.Fail(error);
    };
    // Settings the caller gives are written straight into the copy.
    auto write = [&](const std::optional<std::string>& bytes, const char* name, CopyRewrite rewrite) {
        // Unset bytes fall back to copying the data folder's own file, with the rewrite applied.
        if (!bytes)
            return copy(data / name, m_product / name, rewrite);
        if (!common::WriteFileAtomically(m_product / name, *bytes))
            return run.Fail((m_product / name).string());
        ++run.result.otherFiles;
        return true;
    };
    Report("プログラム環境コピー中...", 75);
    // The version file is copied without a rewrite; IniFile.txt loses its numbered POP and SMTP
    // password lines.
    if (!write(m_options.versionFile, "IniFilev.txt", nullptr))
        return false;
    Report("プログラム環境コピー中...", 80);
    if (!write(m_options.settingsFile, "IniFile.txt", &StripAccountPasswords))
        return false;
    Report("プログラム環境コピー中...", 85);
    if (!copy(run.mailRoot / store::kSearchHistoryFileName, run.productMail / store::kSearchHistoryFileName))
        return false;
    // Each signature file is optional, and a missing one is skipped.
    for (const char* sign : {"sign0.txt", "sign1.txt", "sign2.txt"})
        if (!copy(run.mailRoot / sign, run.productMail / sign))
            return false;
    // The favourite links travel with the settings.
    const fs::path favorites = reading::FavoritesFolder(data);
    // Only the cancel flag is set. CopyTree notes the favourite files as other files and lists
    // each of them in the manifest.
    FolderCopyContext context;
    context.cancel = run.cancel;
    if (IsRealFolder(favorites) && !CopyTree(writer, favorites, reading::FavoritesFolder(m_product),
                                             &TakeOutResult::otherFiles, context, error))
        return run.Fail(error);
    Report("プログラム環境コピー中...", 90);
    return true;
}

bool TakeOutMailEnvironment::CopyAddressList(RunState& run) {
    Writer writer{run.result, run.manifest, m_product};
    std::string error;
    const int parts = m_options.parts;
    // The address book folder goes along with either the address list part or the broadcast part.
    // Stale .txt and .vcf copies are deleted, and every file here is listed in the manifest.
    if (parts & (kTakeOutAddressList | kTakeOutBroadcast)) {
        const fs::path group = addressbook::AddressBookFolder(m_product);
        FolderCopyContext context;
        context.cancel = run.cancel;
        context.copied = [&](const CopiedFile& copied) {
            writer.Note(copied, &TakeOutResult::addressFiles, true);
        };
        if (!MakeFolder(group, error) ||
            !CopyFolderFiles(addressbook::AddressBookFolder(m_options.dataFolder), group, {"txt", "vcf"},
                             true, context, error) ||
            !CopyOptional(writer, run.mailRoot / store::kAddressListFileName,
                          run.productMail / store::kAddressListFileName, &TakeOutResult::addressFiles, true,
                          error))
            return run.Fail(error);
    }
    Report("プログラム環境コピー中...", 95);
    // The address and group settings come only with the address list part.
    if (parts & kTakeOutAddressList)
        for (const char* name : {store::kAddressSettingsFileName, store::kGroupSettingsFileName})
            if (!CopyOptional(writer, run.mailRoot / name, run.productMail / name,
                              &TakeOutResult::addressFiles, true, error))
                return run.Fail(error);
    const fs::path& data = m_options.dataFolder;
    // These three files go along whatever parts are chosen: the outside-folder file and the junk
    // sender list and settings. They are counted as other files and not listed.
    if (!CopyOptional(writer, data / store::kOutsideFolderFileName, m_product / store::kOutsideFolderFileName,
                      &TakeOutResult::otherFiles, false, error) ||
        !CopyOptional(writer, run.mailRoot / store::kJunkSenderListFileName,
                      run.productMail / store::kJunkSenderListFileName, &TakeOutResult::otherFiles, false,
                      error) ||
        !CopyOptional(writer, run.mailRoot / store::kJunkSenderSettingsFileName,
                      run.productMail / store::kJunkSenderSettingsFileName, &TakeOutResult::otherFiles, false,
                      error))
        return run.Fail(error);
    return true;
}

bool TakeOutMailEnvironment::CopyHelp(RunState& run) {
    // Nothing happens without the help part or a known help folder.
    if (!(m_options.parts & kTakeOutHelp) || m_options.helpFolder.empty())
        return true;
    Report("ヘルプファイルコピー中...", 0);
    Writer writer{run.result, run.manifest, m_product};
    FolderCopyContext context;
    context.cancel = run.cancel;
    context.copied = [&](const CopiedFile& copied) {
        writer.Note(copied, &TakeOutResult::otherFiles, false);
    };
    // Progress is only called while files are being copied, so count is at least 1: 3 of 4 files
    // report 75.
    context.progress = [&](int done, int count) { Report("ヘルプファイルコピー中...", done * 100 / count); };
    std::string error;
    const fs::path help = common::GetHelpFolder(m_product);
    // The help folder and its Image sub-folder are each copied one level deep with their own
    // extensions, and stale copies go. The start page comes from the program folder if found
    // there, otherwise from the data folder, and is skipped when neither has it.
    if (!MakeFolder(help, error) ||
        !CopyFolderFiles(m_options.helpFolder, help, {"htm", "gif", "css"}, true, context, error) ||
        !MakeFolder(help / "Image", error) ||
        !CopyFolderFiles(m_options.helpFolder / "Image", help / "Image", {"gif"}, true, context, error) ||
        !CopyOptional(writer,
                      m_options.helpStartPage.empty() ? m_options.dataFolder / "help.htm"
                                                      : m_options.helpStartPage,
                      m_product / "help.htm", &TakeOutResult::otherFiles, false, error))
        return run.Fail(error);
    return true;
}

// A send list: its record files (the folder's settings without the FTP password) and each
// record's item folder with the body and the item's own attachments. Records name the files of
// their item folder relative to the mail root, so byte copies stay valid in the copy.
bool TakeOutMailEnvironment::CopySendList(RunState& run, const char* folder) {
    const fs::path source = run.mailRoot / folder;
    const fs::path target = run.productMail / folder;
    if (!IsRealFolder(source))
        return true;
    Writer writer{run.result, run.manifest, m_product};
    std::string error;
    std::vector<fs::path> items;
    FolderCopyContext context;
    context.cancel = run.cancel;
    context.rewriteFor = &FolderFileRewrite;
    context.copied = [&](const CopiedFile& copied) {
        // A .txt that is neither the list file nor the folder settings is a record, and its stem
        // names its item folder: record 12.txt has folder 12. Kept copies are reported too, so
        // items holds every record.
        const fs::path name = copied.target.filename();
        const bool record = name != store::kListFileName && name != kFolderSettingsName;
        writer.Note(copied, record ? &TakeOutResult::sendItems : &TakeOutResult::otherFiles, true);
        if (record)
            items.push_back(name.stem());
    };
    const std::string text = std::string(folder) == common::kYsndFolder ? "下書きファイルコピー中..."
                             : std::string(folder) == common::kResvFolder ? "未送信ファイルコピー中..."
                                                                          : "送信済みファイルコピー中...";
    Report(text, 0);
    if (!MakeFolder(target, error) || !CopyFolderFiles(source, target, {"txt"}, false, context, error))
        return run.Fail(error);
    // Records without the list file fail the step, and the error names the missing list file.
    if (!items.empty() && !IsRealFile(source / store::kListFileName))
        return run.Fail((source / store::kListFileName).string());
    // Cancelling ends the loop while the step still succeeds; the caller sees the flag.
    for (size_t i = 0; i < items.size() && !run.Cancelled(); ++i) {
        // The item folder copy keeps this context's rewriteFor, so a custom.txt inside it also
        // loses its FtpPass line. CopyTree notes its files as other files, in place of this
        // context's copied callback.
        if (IsRealFolder(source / items[i]) && !CopyTree(writer, source / items[i], target / items[i],
                                                         &TakeOutResult::otherFiles, context, error))
            return run.Fail(error);
        // The percentage follows the items done: 2 of 5 items report 40.
        Report(text, static_cast<int>((i + 1) * 100 / items.size()));
    }
    return true;
}

// The receive folders and the user folders below them, each with its mails and list files. A
// folder reached through a link lies outside the data folder and stays behind.
bool TakeOutMailEnvironment::CopyReceivedMail(RunState& run) {
    const fs::path recv = run.mailRoot / common::kRecvFolder;
    std::string error;
    if (!MakeFolder(run.productMail / common::kRecvFolder, error))
        return run.Fail(error);
    Writer writer{run.result, run.manifest, m_product};
    std::vector<fs::path> folders;
    std::error_code ec;
    // Collects every real folder below the receive folder, at any depth. The iterator does not
    // enter linked folders and stops at the first error.
    for (auto it = fs::recursive_directory_iterator(recv, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_symlink(ec) && it->is_directory(ec))
            folders.push_back(it->path());
    }
    for (const fs::path& folder : folders) {
        // Cancelling is checked once per folder, and inside each folder's copy at every file.
        if (run.Cancelled())
            return true;
        const std::string text = "受信メールファイルコピー中...\r\n" + folder.filename().string();
        Report(text, 0);
        FolderCopyContext context;
        context.cancel = run.cancel;
        context.rewriteFor = &FolderFileRewrite;
        context.copied = [&](const CopiedFile& copied) {
            // .eml files count as mails and the rest as other files; none of them is listed in the
            // manifest.
            const bool mail = copied.target.extension() == ".eml";
            writer.Note(copied, mail ? &TakeOutResult::mails : &TakeOutResult::otherFiles, false);
        };
        context.progress = [&](int done, int count) { Report(text, done * 100 / count); };
        // The copy keeps the folder's place below the mail root: a folder a/b under the source
        // receive folder goes to a/b under the product's receive folder. MakeFolder creates any
        // missing parents.
        const fs::path target = run.productMail / folder.lexically_relative(run.mailRoot);
        // Stale .eml and .txt copies are deleted, so mails removed at the source leave the copy
        // too.
        if (!MakeFolder(target, error) ||
            !CopyFolderFiles(folder, target, {"eml", "txt"}, true, context, error))
            return run.Fail(error);
    }
    return true;
}

bool TakeOutMailEnvironment::CopyBroadcast(RunState& run) {
    const fs::path& data = m_options.dataFolder;
    const fs::path source = addressbook::BroadcastFolder(data);
    const fs::path target = addressbook::BroadcastFolder(m_product);
    const fs::path bodies = addressbook::BroadcastBodyFolder(data);
    const fs::path logs = addressbook::BroadcastLogFolder(data);
    Report("同報メール環境コピー中...", 0);
    Writer writer{run.result, run.manifest, m_product};
    FolderCopyContext context;
    context.cancel = run.cancel;
    context.copied = [&](const CopiedFile& copied) {
        writer.Note(copied, &TakeOutResult::otherFiles, false);
    };
    std::string error;
    // The broadcast folder's files of every extension go, with stale ones deleted. The body folder
    // is copied as a tree when it exists, and the log folder contributes its .htm files.
    if (!MakeFolder(target, error) || !CopyFolderFiles(source, target, {}, true, context, error) ||
        (IsRealFolder(bodies) && !CopyTree(writer, bodies, addressbook::BroadcastBodyFolder(m_product),
                                           &TakeOutResult::otherFiles, context, error)) ||
        !MakeFolder(addressbook::BroadcastLogFolder(m_product), error) ||
        !CopyFolderFiles(logs, addressbook::BroadcastLogFolder(m_product), {"htm"}, true, context, error))
        return run.Fail(error);
    // With the mail part chosen, the received-mail step has already copied the receive folders.
    if (m_options.parts & kTakeOutMail)
        return true;
    // Without the mail part, the folders that broadcast rosters come from go along all the same.
    const common::SecretBox box(m_options.dataFolder);
    std::error_code ec;
    // Only the direct sub-folders of the receive folder are checked. A folder goes along when its
    // settings load and mark it as a broadcast roster.
    for (const auto& entry : fs::directory_iterator(run.mailRoot / common::kRecvFolder, ec)) {
        if (run.Cancelled())
            return true;
        store::FolderSettings settings;
        if (entry.is_symlink(ec) || !entry.is_directory(ec) ||
            !store::LoadFolderSettings(entry.path(), settings, box) || !settings.broadcastRoster)
            continue;
        const fs::path folder = run.productMail / common::kRecvFolder / entry.path().filename();
        // Roster folders get the same rewrite and counting as in the received-mail step.
        FolderCopyContext mails = context;
        mails.rewriteFor = &FolderFileRewrite;
        mails.copied = [&](const CopiedFile& copied) {
            const bool mail = copied.target.extension() == ".eml";
            writer.Note(copied, mail ? &TakeOutResult::mails : &TakeOutResult::otherFiles, false);
        };
        if (!MakeFolder(folder, error) ||
            !CopyFolderFiles(entry.path(), folder, {"eml", "txt"}, true, mails, error))
            return run.Fail(error);
    }
    return true;
}

TakeOutResult TakeOutMailEnvironment::Run(const std::atomic<bool>* cancel) {
    RunState run;
    run.cancel = cancel;
    // The overlap test comes before anything is created, so a refused run writes nothing.
    if (FoldersOverlap(m_product, m_options.dataFolder) ||
        FoldersOverlap(m_product, m_options.programFolder)) {
        run.result.status = TakeOutStatus::Refused;
        return run.result;
    }
    // The link check also comes before any writing, and the first link found becomes the error
    // text.
    if (const fs::path link = FindLinkInTakeOutTarget(m_product); !link.empty()) {
        run.result.status = TakeOutStatus::LinkInTarget;
        run.result.error = link.string();
        return run.result;
    }
    run.mailRoot = common::MailRoot(m_options.dataFolder);
    run.productMail = m_product / common::kMailRootName;
    std::string error;
    if (!MakeFolder(m_product, error)) {
        run.result.error = error;
        run.result.status = TakeOutStatus::Failed;
        return run.result;
    }
    // The copy is a data folder: a program running on it, or a second take-out into it, would
    // write over what this one writes. Its lock is held as a running copy holds its own.
    platform::DataFolderLock productLock(m_product);
    // The lock object lives until Run returns, so the hold covers every step and the manifest
    // write.
    if (productLock.Take() == platform::DataFolderLock::Result::InUse) {
        run.result.status = TakeOutStatus::InUse;
        return run.result;
    }
    if (!MakeFolder(run.productMail, error)) {
        run.result.error = error;
        run.result.status = TakeOutStatus::Failed;
        return run.result;
    }
    {
        std::string old;
        // A missing or unreadable manifest reads as no bytes and gives an empty manifest.
        std::ifstream in(m_product / kTakeOutManifestName, std::ios::binary);
        old.assign(std::istreambuf_iterator<char>(in), {});
        run.manifest = ParseTakeOutManifest(old);
    }
    const int parts = m_options.parts;
    // The steps run in this order. The drafts part covers two folders, and the send lists,
    // received mail and broadcast steps run only when their part is chosen.
    const std::vector<std::function<bool()>> steps = {
        [&] { return CopyProgram(run); },
        [&] { return CopySettings(run); },
        [&] { return CopyAddressList(run); },
        [&] { return CopyHelp(run); },
        [&] { return !(parts & kTakeOutDrafts) || CopySendList(run, common::kYsndFolder); },
        [&] { return !(parts & kTakeOutDrafts) || CopySendList(run, common::kResvFolder); },
        [&] { return !(parts & kTakeOutSent) || CopySendList(run, common::kSendFolder); },
        [&] { return !(parts & kTakeOutMail) || CopyReceivedMail(run); },
        [&] { return !(parts & kTakeOutBroadcast) || CopyBroadcast(run); },
        [&] {
            Writer writer{run.result, run.manifest, m_product};
            const fs::path whist = m_options.dataFolder / reading::kWebHistoryFileName;
            // The web history goes last, whatever parts are chosen, with its password fields
            // emptied; it is not listed.
            return CopyOptional(writer, whist, m_product / reading::kWebHistoryFileName,
                                &TakeOutResult::otherFiles, false, error, &BlankWebPasswords) ||
                   run.Fail(error);
        },
    };
    // A failed step stops the loop, and so does the cancel flag, which is checked after each step
    // as well as inside the steps.
    for (const auto& step : steps) {
        if (!step())
            break;
        if (run.Cancelled())
            break;
    }
    // The sealed mails in the copy open only under the data folder's key. A key that an earlier
    // run left is kept current, since the mails it copied then are not read again.
    run.result.keyCopied = run.result.keyCopied || IsRealFile(m_product / common::SecretBox::kKeyFileName);
    if (run.result.keyCopied) {
        Writer writer{run.result, run.manifest, m_product};
        const char* key = common::SecretBox::kKeyFileName;
        // A failed key copy records its error only when nothing failed before, so the first error
        // stays in the result.
        if (!CopyOptional(writer, m_options.dataFolder / key, m_product / key, &TakeOutResult::otherFiles,
                          false, error) &&
            !run.failed)
            run.Fail(error);
    }
    // Rows of files no longer in the copy go, so that the manifest describes the copy only.
    for (auto it = run.manifest.begin(); it != run.manifest.end();)
        it = IsRealFile(m_product / it->first) ? std::next(it) : run.manifest.erase(it);
    // The manifest is written even after a failure or cancel, keeping the rows of what was copied.
    // A failed write counts only when nothing failed before.
    if (!common::WriteFileAtomically(m_product / kTakeOutManifestName, FormatTakeOutManifest(run.manifest)) &&
        !run.failed)
        run.Fail((m_product / kTakeOutManifestName).string());
    Report("", 100);
    // Failure outranks cancel, which outranks success, and a cancel seen only after the last step
    // still gives Cancelled.
    run.result.status = run.failed        ? TakeOutStatus::Failed
                        : run.Cancelled() ? TakeOutStatus::Cancelled
                                          : TakeOutStatus::Done;
    return run.result;
}

} // namespace settings
