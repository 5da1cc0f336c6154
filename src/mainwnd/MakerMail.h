#pragma once
// The texts about the program and its maker: the About box's lines, the farewell text and the two
// prepared mails to the maker (an opinion, a bug report). The maker's address and home page are
// fixed when the program is built and empty unless the build names them; without an address no
// mail to the maker is offered.

#include <filesystem>
#include <string>
#include <vector>

#include "common/MailRecords.h"
#include "platform/KernelVersion.h"
#include "platform/ShellEntries.h"

namespace common {
struct CMailAccount;
}

namespace mainwnd {

struct MakerLinks {
    std::string supportAddress;
    std::string homePage;
    std::string onlineHelp;
};
// The values of this build.
MakerLinks BuiltMakerLinks();

// "OS(6.1)".
std::string SystemVersionText(const platform::KernelVersion& version);
// The About box's caption and its name-and-version line.
std::string AboutCaption();
std::string AboutVersionLine();
// The About box's line naming what this build has none of (the maker's address, home page,
// online help); empty when it has all.
std::string MissingLinksText(const MakerLinks& links);

enum class MakerMailKind { kFeedback, kBugReport };
// The record a prepared mail opens the compose window with: to the maker's address, high
// priority, from the first account's sender, with the kind's subject, body and window title; the
// opinion mail's window is restricted.
common::SendItemRecord MakeMakerMail(MakerMailKind kind, const std::string& supportAddress,
                                     const platform::KernelVersion& version,
                                     const common::CMailAccount& sender);

// The farewell dialog's text: how to remove the program (its folder, and what it wrote outside
// it, listed), and the request for an opinion when the build has an address for it.
std::string FarewellText(const std::filesystem::path& programFolder, const platform::KernelVersion& version,
                         const std::string& supportAddress,
                         const std::vector<platform::OutsideFile>& outside);

} // namespace mainwnd
