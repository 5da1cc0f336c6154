/*
 * Lists and reads the broadcast body files and keeps the page's selection steady across loads and
 * removals. Names are sorted so the same folder always lists the same order, and a remembered name
 * or a removed position maps back to an index. A body file is read as a send-item record, either
 * into a display view or into a record set up for the compose window, whose account is resolved
 * from the record's server name or, failing that, its sender address.
 */
#include "addressbook/BroadcastBody.h"

#include <algorithm>

#include "common/AddressSplit.h"
#include "common/DataFolder.h"
#include "common/MailRecords.h"
#include "common/TextUtil.h"
#include "store/AccountResolve.h"
#include "store/SendItemRecordFile.h"

namespace fs = std::filesystem;

namespace addressbook {

namespace {
// The compose mode of a broadcast body.
constexpr int kBroadcastBodyMode = 8;
} // namespace

std::vector<std::string> ListBodyFiles(const fs::path& bodyFolder) {
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code form ends the loop on a missing or unreadable folder instead of throwing,
    // which gives an empty or partial list.
    for (fs::directory_iterator it(bodyFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path name = it->path().filename();
        if (it->is_regular_file(ec) && name.has_extension())
            names.push_back(name.string());
    }
    // This is a byte-wise sort, so the result does not depend on directory order.
    std::sort(names.begin(), names.end());
    return names;
}

int ChooseBodyIndex(const std::vector<std::string>& names, const std::string& lastName) {
    if (names.empty())
        return -1;
    const auto found = std::find(names.begin(), names.end(), lastName);
    // For example, with names {"a.txt", "b.txt"}, "b.txt" gives 1, and an unknown or empty
    // lastName gives 0.
    return found == names.end() ? 0 : static_cast<int>(found - names.begin());
}

int SelectionAfterRemoval(int count, int removed) {
    const int left = count - 1;
    if (left <= 0)
        return -1;
    // For example, with count 3: removed 1 gives 1, removed 2 gives 1 (the new last), and a count
    // of 1 gives -1.
    return removed < left ? removed : left - 1;
}

BroadcastBodyView ReadBroadcastBodyView(const fs::path& bodyPath, const fs::path& dataFolder) {
    BroadcastBodyView view;
    std::error_code ec;
    if (!fs::is_regular_file(bodyPath, ec))
        return view;
    common::SendItemRecord record;
    store::SendItemFileEnv env;
    env.mailRoot = common::MailRoot(dataFolder);
    env.dataFolder = dataFolder;
    store::ReadSendItemRecord(bodyPath.string(), record, env);
    view.exists = true;
    view.from = record.from;
    view.subject = record.subject;
    view.body = record.body;
    view.html = common::IsHtmlDocument(record.body);
    // Attachment paths are bar-separated fields read until the first empty one. The list shows the
    // file name and keeps the full path.
    for (int n = 0;; ++n) {
        const std::string path = common::GetBarField(record.attachments, n);
        if (path.empty())
            break;
        view.attachments.push_back({fs::path(path).filename().string(), path});
    }
    return view;
}

common::SendItemRecord BroadcastBodyEditRecord(const fs::path& bodyPath, const fs::path& dataFolder,
                                               const common::AccountTable& accounts,
                                               const store::FolderTable& folders) {
    common::SendItemRecord record;
    store::SendItemFileEnv env;
    env.mailRoot = common::MailRoot(dataFolder);
    env.dataFolder = dataFolder;
    store::ReadSendItemRecord(bodyPath.string(), record, env);
    record.startFile = bodyPath.string();
    record.replyKind = kBroadcastBodyMode;
    record.caption = "同報メールの変更";
    // A named server is looked up by account name. Otherwise the first address of From is looked
    // up by mail address, and an empty From passes an empty address.
    if (!record.server.empty()) {
        record.accountIndex =
            store::ResolveAccountIndex(record.server, store::kKeyAccountName, accounts, folders);
    } else {
        const std::vector<common::AddressListItem> from = common::SplitAddressList(record.from);
        record.accountIndex = store::ResolveAccountIndex(from.empty() ? std::string() : from.front().address,
                                                         store::kKeyMailAddress, accounts, folders);
    }
    return record;
}

} // namespace addressbook
