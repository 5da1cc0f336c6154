#pragma once
// Broadcast body files: the send-item records in the body folder "Doho/Text" that a broadcast
// sends, as the page lists and shows them.

#include <filesystem>
#include <string>
#include <vector>

#include "common/AccountRecords.h"
#include "common/MailRecords.h"

namespace store {
class FolderTable;
}

namespace addressbook {

// The body files of the folder: every regular file whose name has an extension, by name.
std::vector<std::string> ListBodyFiles(const std::filesystem::path& bodyFolder);

// The index of `lastName` among `names` (compared exactly), else 0; -1 when there are none.
int ChooseBodyIndex(const std::vector<std::string>& names, const std::string& lastName);

// The item to select after item `removed` of `count` items went: the same position, or the one
// before when the last went; -1 when none is left.
int SelectionAfterRemoval(int count, int removed);

struct BodyAttachment {
    std::string name; // the file name, as the list shows it
    std::string path; // the full path
};

// What the page shows of a body file.
struct BroadcastBodyView {
    bool exists = false;
    std::string from, subject;
    std::string body; // an HTML body as its source
    bool html = false;
    std::vector<BodyAttachment> attachments; // also those whose file is gone
};

// Reads the body file of the data folder `dataFolder`; `exists` false and the fields empty when
// the file is not there.
BroadcastBodyView ReadBroadcastBodyView(const std::filesystem::path& bodyPath,
                                        const std::filesystem::path& dataFolder);

// The record the compose window changes a body file through: read from the file, saved back
// into it, in broadcast mode and titled "同報メールの変更", with the account its "Server" names,
// else the one its sender's address belongs to.
common::SendItemRecord BroadcastBodyEditRecord(const std::filesystem::path& bodyPath,
                                               const std::filesystem::path& dataFolder,
                                               const common::AccountTable& accounts,
                                               const store::FolderTable& folders);

} // namespace addressbook
