// List files and their settings files from outside: a mail folder's list and each special list's
// (trash, junk, drafts, sent, queued, junk senders, address book, backup, other programs) read
// with its columns and sorted, without a fault. The bytes before the first form feed are the
// lists' settings files ("custom.txt" and its twins), the rest their list files.

#include <cstdint>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "common/AccountRecords.h"
#include "common/DisplayItems.h"
#include "common/SecretBox.h"
#include "store/ListFileLoad.h"
#include "store/ListFilePaths.h"
#include "store/ListIds.h"
#include "store/ListSet.h"
#include "store/PaneSettings.h"
#include "store/StartLists.h"

namespace {

struct Lists {
    Lists() : box(fuzzcheck::Scratch()) {
        lists.paths().dataFolder = fuzzcheck::Scratch();
        lists.paths().mailRoot = fuzzcheck::Scratch() / "Mail";
        store::InitListPanes(lists, catalogue);
        store::ListPane& folder = lists.folders().Entry(0);
        folder.inUse = true;
        folder.folderPath = (lists.paths().mailRoot / "Recv" / "inbox").string();
        folder.folderKind = store::kFolderUser;
    }
    common::DisplayItemCatalogue catalogue;
    common::SecretBox box;
    common::AccountTable accounts;
    store::ListSet lists;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Lists state;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t formFeed = bytes.find('\f');
    const std::string_view settings =
        formFeed == std::string_view::npos ? std::string_view() : bytes.substr(0, formFeed);
    const std::string_view rows = formFeed == std::string_view::npos ? bytes : bytes.substr(formFeed + 1);
    std::vector<int> ids(store::kSpecialListIds.begin(), store::kSpecialListIds.end());
    ids.push_back(store::kFirstFolderListId);
    for (int id : ids) {
        if (!store::HasListFile(id))
            continue;
        store::ListPane* pane = state.lists.FindFolderList(id);
        if (!pane)
            continue;
        const std::filesystem::path settingsFile = store::PaneSettingsFile(state.lists, *pane);
        const std::filesystem::path listFile = store::GetListFilePath(state.lists, id);
        if (!settingsFile.empty())
            fuzzcheck::WriteBytes(settingsFile, settings);
        if (!listFile.empty())
            fuzzcheck::WriteBytes(listFile, rows);
        store::LoadListFile(state.lists, id, state.accounts, state.box);
    }
    return 0;
}
