#pragma once
// What the properties of a list item show: the kind of item, its file and a few details, built
// from the row and the item's file before the property sheet shows them.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/MailRecords.h"
#include "store/PropertyPages.h"

namespace frame {
class UserPrompts;
} // namespace frame

namespace common {
class SecretBox;
}

namespace reading {

struct ItemProperties {
    std::string kindText;
    std::string filePath;
    int listId = 0;
    std::vector<std::pair<std::string, std::string>> details; // label, value, in showing order
    // The pages of the property sheet; a folder-tree row's sheet has the folder page alone.
    store::ItemPropertyPages pages;
    bool folderMode = false;
    std::string folderText;
    // What the sheet's actions need: the run's data folder and secrets (a scrambled mail is
    // opened through a plain copy), and the writer of the chosen addresses into the address list
    // (answers how many entries it wrote; not set where the list takes no entries).
    std::filesystem::path dataFolder;
    const common::SecretBox* secrets = nullptr;
    frame::UserPrompts* prompts = nullptr; // runs the sheet and shows its messages
    std::function<int(const std::vector<store::PropertyAddress>&)> addToAddressList;
    // Opens the attachments dialog of the item; not set when it has no attachments.
    std::function<void()> showAttachments;
};

// The kind of an item by its list: "受信リスト内のメール", "下書きメール" ... A trash row of a
// deleted item names the list it came from; an address-list row tells a group list from an
// entry by its file name. Empty for a list without items.
std::string ItemKindText(int listId, uint32_t rowFlags, std::string_view fileName);

// "1,234 バイト".
std::string ByteCountText(int64_t bytes);

// The details of a mail (its parsed header, and the reply state and mark its row shows) and of a
// stored send item.
std::vector<std::pair<std::string, std::string>> MailDetails(const common::CMailHeader& header,
                                                             int replyState, int mark, int64_t fileSize);
std::vector<std::pair<std::string, std::string>> SendItemDetails(const common::SendItemRecord& record,
                                                                 int64_t fileSize);

} // namespace reading
