#pragma once
// Switching a folder's automatic forwarding from afar: a mail without body text whose Subject is
// one of the folder's keywords starts, stops or toggles the forwarding. Only the folder's own
// people may do that: the sender must be one of the forward addresses or the account's own
// address; anyone else's keyword mail is ordinary mail.

#include <cstdint>
#include <filesystem>
#include <string>

#include "common/MailRecords.h"
#include "common/SecretBox.h"

namespace store {
class ListSet;
}

namespace transport {

// The "ForwardFlag" bit that the keywords change.
inline constexpr uint32_t kForwardingOn = 0x1;

// What the keywords of one folder need, copied so that the receive worker can use it.
struct RemoteControlFolder {
    std::string startKeyword; // "ForwardStartStr"; in toggle mode the toggle keyword
    std::string stopKeyword;  // "ForwardStopStr"
    bool toggle = false;      // "ForwardToggle"
    uint32_t forwardFlag = 0; // "ForwardFlag"
    std::string forwardTo;    // "ForwardTo": the addresses a keyword mail may come from
    std::string ownAddress;   // the address of the folder's account, which may send one too
};

// Tests a received mail against the folder's keywords; call it only for a mail whose body text
// is missing or empty. When the Subject equals a keyword exactly and the sender may switch, the
// forwarding bit of folder.forwardFlag is set, cleared or inverted and the answer is true: the
// mail is then deleted on the server.
bool ApplyRemoteControlKeyword(const common::CMailHeader& header, RemoteControlFolder& folder);

// True when `address` (any case) is one of the forward addresses or the own address.
bool MaySwitchRemotely(const RemoteControlFolder& folder, const std::string& address);

// Sets or clears the forwarding bit in the settings file `settingsFile`, keeping every other
// setting it holds (the FTP password opened and sealed again with `box`). False when the file
// could not be written.
bool SaveForwardingSwitch(const std::filesystem::path& settingsFile, bool forwardingOn,
                          const common::SecretBox& box);

// A keyword mail switched the forwarding of folder `listId`, whose settings file is
// `settingsFile`: the folder's pane takes the bit and its settings are written (the bit as it was
// when they could not be). A folder that went during the run keeps the switch in its file only.
// False when nothing could be written.
bool SaveFolderForwardingSwitch(store::ListSet& lists, int listId, const std::filesystem::path& settingsFile,
                                bool forwardingOn, const common::SecretBox& box);

} // namespace transport
