#pragma once
// Taking the mail environment out: the program and the chosen parts of the data folder copied
// into a product folder on another drive, so that the copy runs there as a whole environment.
// Passwords are left out of the copy only; the data folder is read, never written. The copy
// keeps a manifest of the send items and address-book files it wrote, by which bringing mail
// back tells what was changed in the copy.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace settings {

// The parts a take-out copies ("GoFlag"); the settings always go.
inline constexpr int kTakeOutMail = 0x01;
inline constexpr int kTakeOutHelp = 0x02;
inline constexpr int kTakeOutAddressList = 0x04;
inline constexpr int kTakeOutDrafts = 0x08; // drafts and pending items
inline constexpr int kTakeOutSent = 0x10;
inline constexpr int kTakeOutBroadcast = 0x20;

inline constexpr const char* kProductFolderName = "Velmarquist";
inline constexpr const char* kTakeOutManifestName = "takeout.lst";
// The names of the program file and of velm-tool in the copy.
inline constexpr const char* kTakeOutProgramName = "velmarquist";
inline constexpr const char* kTakeOutToolName = "velm-tool";
// The module beside velm-tool that its print-text draws PDF pages with; copied with it.
inline constexpr const char* kTakeOutToolModuleName = "velm-tool-pdf.so";

inline constexpr std::string_view kTakeOutFailedMessage = "指定されたリソースのコピーに失敗しました";
inline constexpr std::string_view kTakeOutCancelledMessage = "メール環境の持ち出しをキャンセルしました";
inline constexpr std::string_view kTakeOutDoneMessage = "メール環境の持ち出しが成功しました";
inline constexpr std::string_view kTakeOutOverlapMessage =
    "持ち出し先にデータフォルダやプログラムのフォルダと重なるフォルダは指定できません";
inline constexpr std::string_view kTakeOutLinkMessage =
    "持ち出し先にシンボリックリンクがあるため、持ち出しを中止しました。リンクを取り除いてからやり直してくださ"
    "い";
inline constexpr std::string_view kTakeOutInUseMessage =
    "持ち出し先のデータフォルダは使用中です。持ち出し先で動いているプログラムを終了してからやり直してくださ"
    "い";
inline constexpr std::string_view kTakeOutProgramSkippedMessage =
    "プログラムのファイルが見つからないため、プログラムはコピーしませんでした";

// The product folder for the chosen folder: the folder itself when its last component is exactly
// "Velmarquist", else its "Velmarquist" sub-folder. One trailing separator is ignored.
std::filesystem::path TakeOutProductFolder(const std::filesystem::path& chosen);

// True when `target` is, lies inside or holds `folder`, both resolved (links, "..") first.
bool FoldersOverlap(const std::filesystem::path& target, const std::filesystem::path& folder);

struct TakeOutOptions {
    std::filesystem::path dataFolder;
    // The folder of the running program, which the copy may not overlap either; empty: none.
    std::filesystem::path programFolder;
    // The program file the copy starts from, copied as "velmarquist" into the product folder,
    // which a program takes as its data folder; beside it a launcher script that starts it by
    // its path relative to the script. Empty: no program is copied.
    std::filesystem::path programFile;
    // velm-tool, copied beside the program; empty: none.
    std::filesystem::path toolFile;
    // The help files beside the program and the help's start page; empty: none to take (the
    // data folder's start page is taken then).
    std::filesystem::path helpFolder;
    std::filesystem::path helpStartPage;
    int parts = 0;
    // The settings files the copy gets, as the running program would save them without the
    // account passwords; unset: the data folder's files, their password lines left out.
    std::optional<std::string> settingsFile;
    std::optional<std::string> versionFile;
};

// The options for a program file: `program` when given, else the AppImage the program runs from
// ($APPIMAGE), else the running program file itself; velm-tool and the help from the program's
// folder (velm-tool itself when it is the one running).
TakeOutOptions TakeOutOptionsOfThisProgram(const std::filesystem::path& dataFolder, int parts,
                                           const std::filesystem::path& program = {});

// Refused: the target overlaps the data or program folder. LinkInTarget: a symbolic link lies
// where the take-out would write or delete (the link is the result's error); nothing was written.
// InUse: the copy's data folder is held (a program running on it, another take-out into it);
// nothing was written but the product folder.
enum class TakeOutStatus { Done, Failed, Cancelled, Refused, LinkInTarget, InUse };

// The first symbolic link where a take-out into `productFolder` writes or deletes: the product
// folder itself, an entry of it or of its mail root, or anything below the folders it fills.
// Empty when there is none.
std::filesystem::path FindLinkInTakeOutTarget(const std::filesystem::path& productFolder);

struct TakeOutResult {
    TakeOutStatus status = TakeOutStatus::Done;
    std::string error; // the failed folder or file and the system's error text
    int mails = 0;     // received mail files
    int sendItems = 0; // files of drafts, pending and sent items
    int addressFiles = 0;
    int otherFiles = 0; // settings, help, broadcast, the program and its launcher
    bool programSkipped = false;
    bool keyCopied = false; // the copy got sealed mails and with them the data folder's key
};

// The summary the user sees at the end.
std::string TakeOutSummary(const TakeOutResult& result);

// One line per file the take-out wrote: its path relative to the product folder, size and
// modification time.
struct ManifestEntry {
    std::uintmax_t size = 0;
    std::int64_t mtimeNs = 0;
};
using TakeOutManifest = std::map<std::string, ManifestEntry>;

std::string FormatTakeOutManifest(const TakeOutManifest& manifest);
TakeOutManifest ParseTakeOutManifest(std::string_view bytes);

class TakeOutMailEnvironment {
public:
    // `productFolder` is the whole destination (TakeOutProductFolder of the chosen folder); it and
    // its missing parents are created.
    TakeOutMailEnvironment(TakeOutOptions options, std::filesystem::path productFolder);

    // The text of the step and its position (0-100); called on the running thread.
    void SetProgress(std::function<void(const std::string& text, int percent)> progress) {
        m_progress = std::move(progress);
    }

    // Runs the steps in order, holding the product folder's data-folder lock (InUse when another
    // holds it); stops after the current step once `cancel` is set.
    TakeOutResult Run(const std::atomic<bool>* cancel = nullptr);

private:
    struct RunState;
    bool CopyProgram(RunState& run);
    bool CopySettings(RunState& run);
    bool CopyAddressList(RunState& run);
    bool CopyHelp(RunState& run);
    bool CopySendList(RunState& run, const char* folder);
    bool CopyReceivedMail(RunState& run);
    bool CopyBroadcast(RunState& run);
    void Report(const std::string& text, int percent) const;

    TakeOutOptions m_options;
    std::filesystem::path m_product;
    std::function<void(const std::string&, int)> m_progress;
};

} // namespace settings
