#pragma once
// Bringing mail back from a taken-out copy of the mail environment: the received mails that home
// does not have, and the drafts, pending and sent items and address-book files that were changed
// in the copy and are newer there, copied into the data folder. Rows are only added (or, for a
// replaced send item, renewed); nothing of home is removed. The copy is only read, and nothing in
// it is followed out of it: links are never followed and records naming files outside their item
// folder stay behind.

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/AccountRecords.h"
#include "store/ListSet.h"
#include "store/MailImport.h"
#include "store/SendItemRecordFile.h"

namespace settings {

// The parts a bring-back takes ("BackFlag").
inline constexpr int kBringBackMail = 0x01;
inline constexpr int kBringBackAddressList = 0x04;
inline constexpr int kBringBackDrafts = 0x08; // drafts and pending items
inline constexpr int kBringBackSent = 0x10;
inline constexpr int kBringBackEveryPart =
    kBringBackMail | kBringBackAddressList | kBringBackDrafts | kBringBackSent;

inline constexpr std::string_view kBringBackErrorMessage = "エラーが発生しました。";
inline constexpr std::string_view kBringBackKeyDiffersMessage =
    "持ち帰るフォルダの保護用の鍵がこのデータフォルダの鍵と異なるため、持ち帰りできません";

// "%s\nからの持ち帰るフォルダが不正です"
std::string BringBackRefusedText(std::string_view folder);

// The product folder of a chosen folder: the folder itself, or its "Velmarquist" folder when
// only that one holds a mail root (the folder a take-out was pointed at).
std::filesystem::path BringBackSourceFolder(const std::filesystem::path& chosen);

// True when the source cannot be brought back from: no folder, or, paths resolved, the data
// folder itself, a folder inside it or one holding it.
bool BringBackSourceRefused(const std::filesystem::path& source, const std::filesystem::path& dataFolder);

// The mails home has, by the key that tells the same mail (MailSameKey): every row of each mail
// folder, by the folder's path, and every row of the trash. Read once before a run, so the run
// looks each mail up instead of going through the rows. The lists' filters must be off, or the
// hidden rows are missed.
struct BringBackHomeIndex {
    std::unordered_map<std::string, std::unordered_set<std::string>> folderKeys;
    std::unordered_set<std::string> trashKeys;
};
BringBackHomeIndex IndexHomeLists(const store::ListSet& lists, const common::AccountTable& accounts);
// The index key of a folder path (as the folder table keeps it, letters without case).
std::string FolderIndexKey(const std::filesystem::path& folder);

struct BringBackOptions {
    std::filesystem::path dataFolder;
    std::filesystem::path source; // the product folder of the copy
    int parts = kBringBackEveryPart;
    BringBackHomeIndex home;
    bool otherVersionWrote = false; // flag digits 7 and 8 of mail names are not trusted
};

enum class BringBackStatus { Done, Failed, Cancelled, Refused, KeyDiffers };

// The mails that came into one mail folder, with their headers read, for their rows.
struct BroughtFolder {
    std::filesystem::path folder;
    std::vector<store::ArrivedMail> mails;
};

// A send item written home: its record and whether it replaced home's version.
struct BroughtItem {
    int listId = 0;
    std::string recordPath;
    bool replaced = false;
};

struct BringBackResult {
    BringBackStatus status = BringBackStatus::Done;
    std::string error; // the file that failed and the system's error text
    int mails = 0;
    int drafts = 0;
    int pending = 0;
    int sent = 0;
    int addresses = 0; // address-book files added or replaced: one list entry each
    int repaired = 0;  // listed mails home that an older, killed run had left cut short
    std::vector<BroughtFolder> folders;
    std::vector<BroughtItem> items;
    bool foldersCreated = false; // a mail folder of the copy was made home
    // Mails home has a different file of the same name for, without a row: left in the copy.
    std::vector<std::string> nameTaken;
    // Send items of the copy whose records name files outside their item folder: left there.
    std::vector<std::string> droppedRecords;
};

// What the user is told at the end.
std::string BringBackSummary(const BringBackResult& result);

// The rows of what came home put into the lists: each mail folder's new mails sorted in once,
// each send item's row added or renewed. The folder table must know the folders made by the run
// (rebuilt first when `foldersCreated`). Answers the list ids that changed.
std::vector<int> AddBroughtRows(store::ListSet& lists, const common::AccountTable& accounts,
                                BringBackResult& result, const store::SendItemFileEnv& env);

class BringBackMailEnvironment {
public:
    explicit BringBackMailEnvironment(BringBackOptions options);

    // The text of the step and its position (0-100); called on the running thread.
    void SetProgress(std::function<void(const std::string& text, int percent)> progress) {
        m_progress = std::move(progress);
    }

    // Runs the steps in order; stops at the next file once `cancel` is set.
    BringBackResult Run(const std::atomic<bool>* cancel = nullptr);

private:
    struct RunState;
    bool BringMail(RunState& run);
    bool BringSendItems(RunState& run, int listId);
    bool BringAddressBook(RunState& run);
    void Report(const std::string& text, int percent) const;

    BringBackOptions m_options;
    std::function<void(const std::string&, int)> m_progress;
};

} // namespace settings
