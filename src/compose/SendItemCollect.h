#pragma once
// The compose window's field values turned into the send item that is sent, held or stored. In
// HTML mode the multipart body is built here: its header lines become the item's kept MIME
// header ("SaveHeader"), the rest its MIME body.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/AccountRecords.h"
#include "common/MailRecords.h"

namespace compose {

enum class Importance { Normal, High, Low };

// What the window holds, field by field.
struct ComposeFields {
    std::string from, replyTo, accountName;
    std::string to, cc, bcc, subject;
    std::string attachments; // "|"-joined paths
    std::string body;        // the text, or in HTML mode the page source
    Importance importance = Importance::Normal;
    std::string forward;
    std::string mailFile, textFile, saveHeader, startFile, groupList, addressBookFiles;
    std::string inReplyTo, references;
    int mode = 0;
    int listId = 0;
    int flagWord = 0; // the redirect page flag
    bool html = false;
    // HTML mode: the item folder, the images the user inserted, and for tests a fixed seed.
    std::filesystem::path itemFolder;
    std::set<std::filesystem::path> insertedImages;
    std::optional<uint32_t> seed;
    std::filesystem::path mimeTypesFile;
};

struct CollectedSendItem {
    common::SendItemRecord record;
    std::vector<std::string> missingAttachments;       // HTML mode: attachments that could not be read
    std::vector<std::filesystem::path> embeddedImages; // HTML mode: the images that went as parts
};

// The priority line of an importance: "X-Priority: 2" high, "X-Priority: 4" low, else empty.
std::string PriorityLine(Importance importance);

// The send item of the window's fields. "MailFrom" is the address of the account the account name
// resolves to among `accounts`.
CollectedSendItem CollectSendItem(const ComposeFields& fields, const common::AccountTable& accounts);

} // namespace compose
