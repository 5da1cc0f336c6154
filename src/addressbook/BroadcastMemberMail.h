#pragma once
// The mail files behind the members of a mail-folder roster: a member changed has its mail's From
// line rewritten, a member added gets a small mail file of its own.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace common {
class SecretBox;
}

namespace addressbook {

// The From line a member's mail gets, without its line end: "From: " and the address, with the
// name B-encoded in front ("=?ISO-2022-JP?B?...?= <address>") when there is one. CR, LF and other
// controls are taken out of both first, so a value cannot add a header line.
std::string MemberFromLine(std::string_view name, std::string_view address);

// The mail text with the first From header of its header replaced by MemberFromLine, its
// continuation lines dropped and the rest byte for byte. Lines may end in CR LF or in LF alone;
// the new line takes the end of the line it replaces. A header without From gets none.
std::string ReplaceMemberFrom(std::string_view mail, std::string_view name, std::string_view address);

// Rewrites the From line of the mail file through a temporary file of its own in the mail's folder
// and a rename, so no other reader of the folder sees half a file and no shared work file is used.
// A sealed mail is opened and sealed again with `box`. False when the file could not be read,
// opened or written: it then stays as it was.
bool RewriteMemberMailFrom(const std::filesystem::path& mailFile, std::string_view name,
                           std::string_view address, const common::SecretBox* box);

// A member added by hand.
struct NewMemberMail {
    std::string name, address, subject, content; // UTF-8
    std::time_t when = 0;
    uint64_t tick = 0; // the name's number: a new file takes the first free number from here
};
// The mail text of a new member (CP932, CR LF): Received, To "Velmarquist", Date, From, Subject
// (always B-encoded), an empty line and the content.
std::string FormatNewMemberMail(const NewMemberMail& member);
// Writes it as "<number>_10000000.eml" (read, nothing else set) in `folder`, never over an existing
// file. The path written; nothing when no file could be made.
std::optional<std::filesystem::path> WriteNewMemberMail(const std::filesystem::path& folder,
                                                        const NewMemberMail& member);

} // namespace addressbook
