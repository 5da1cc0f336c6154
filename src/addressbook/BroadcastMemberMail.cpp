/*
 * Builds and rewrites the mail files behind a mail-folder roster. ReplaceMemberFrom walks the
 * header line by line, puts MemberFromLine in place of the first From and drops that From's folded
 * lines. RewriteMemberMailFrom reads the file, opens a sealed one with the SecretBox, and writes
 * the result back atomically. FormatNewMemberMail builds a CP932 mail, and WriteNewMemberMail
 * tries numbered names from the tick through an exclusive create.
 */
#include "addressbook/BroadcastMemberMail.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "addressbook/BroadcastPersonalText.h"
#include "common/AtomicFile.h"
#include "common/Base64.h"
#include "common/MailDate.h"
#include "common/SecretBox.h"
#include "common/TextUtil.h"
#include "platform/Codepage.h"

namespace addressbook {

namespace {

// The end of the given line; empty for a last line that has none.
std::string_view LineEnd(std::string_view line) {
    if (line.ends_with("\r\n"))
        return "\r\n";
    if (line.ends_with('\n'))
        return "\n";
    return {};
}

// Fails with EEXIST when the name exists, which WriteNewMemberMail uses to move on. A short write,
// a failed fsync or a failed close removes the file, so no partial mail stays behind.
bool WriteExclusive(const std::filesystem::path& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ::close(fd);
            ::unlink(path.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    const bool ok = ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok) {
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

// The content with its lines ended by CR LF, as the rest of the file.
std::string WithCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        // Only an LF without a CR before it gets one: "a\nb\r\nc" becomes "a\r\nb\r\nc".
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

} // namespace

std::string MemberFromLine(std::string_view name, std::string_view address) {
    const std::string cleanName = CleanRecipientText(name);
    const std::string cleanAddress = CleanRecipientText(address);
    // A name that is empty once cleaned gives the bare address, with no B-encoded word.
    if (cleanName.empty())
        return "From: " + cleanAddress;
    return "From: =?ISO-2022-JP?B?" + common::Base64EncodeJis(cleanName) + "?= <" + cleanAddress + ">";
}

std::string ReplaceMemberFrom(std::string_view mail, std::string_view name, std::string_view address) {
    std::string out;
    out.reserve(mail.size() + 64);
    size_t pos = 0;
    bool inHeader = true, replaced = false, inFrom = false;
    while (pos < mail.size()) {
        size_t next = mail.find('\n', pos);
        // Each line keeps its own end; the last one may have none.
        next = next == std::string_view::npos ? mail.size() : next + 1;
        const std::string_view line = mail.substr(pos, next - pos);
        pos = next;
        if (!inHeader) {
            out += line;
            continue;
        }
        // The first empty line ends the header; everything after it is copied unchanged.
        if (line == "\r\n" || line == "\n") {
            inHeader = false;
            out += line;
            continue;
        }
        // inFrom is set only just after the replacement, so only the replaced From loses its
        // folded lines.
        if (inFrom && (line.front() == ' ' || line.front() == '\t'))
            continue; // the old From went on here
        inFrom = false;
        // The match ignores case, and only the first From is replaced; later ones are copied.
        if (!replaced && common::StartsWithNoCase(line, "From:")) {
            replaced = inFrom = true;
            out += MemberFromLine(name, address);
            const std::string_view end = LineEnd(line);
            // A From line with no end of its own gets CR LF, so the header does not run into what
            // follows.
            out += end.empty() ? std::string_view("\r\n") : end;
            continue;
        }
        out += line;
    }
    return out;
}

bool RewriteMemberMailFrom(const std::filesystem::path& mailFile, std::string_view name,
                           std::string_view address, const common::SecretBox* box) {
    const std::optional<std::string> bytes = common::ReadFileBytes(mailFile);
    if (!bytes)
        return false;
    // A scrambled file can be rewritten only with a box. An empty result from ScrambleText counts
    // as failure, and the file is left as it was.
    if (common::SecretBox::IsScrambledText(*bytes)) {
        if (!box)
            return false;
        const std::optional<std::string> plain = box->UnscrambleText(*bytes);
        if (!plain)
            return false;
        const std::string sealed = box->ScrambleText(ReplaceMemberFrom(*plain, name, address));
        return !sealed.empty() && common::WriteFileAtomically(mailFile, sealed);
    }
    return common::WriteFileAtomically(mailFile, ReplaceMemberFrom(*bytes, name, address));
}

std::string FormatNewMemberMail(const NewMemberMail& member) {
    // One date is used for both Received and Date.
    const std::string date = common::FormatRfc822Date(true, member.when);
    std::string text;
    text += "Received: " + date + "\r\n";
    text += "To: Velmarquist\r\n";
    text += "Date: " + date + "\r\n";
    text += MemberFromLine(member.name, member.address) + "\r\n";
    text += "Subject: =?ISO-2022-JP?B?" + common::Base64EncodeJis(CleanRecipientText(member.subject)) +
            "?=\r\n\r\n";
    // The content gets CR LF before conversion, so the whole file ends its lines the same way.
    return platform::Utf8ToCp932(text) + platform::Utf8ToCp932(WithCrLf(member.content));
}

std::optional<std::filesystem::path> WriteNewMemberMail(const std::filesystem::path& folder,
                                                        const NewMemberMail& member) {
    const std::string bytes = FormatNewMemberMail(member);
    // Up to 1000 numbers from the tick are tried. A taken name moves on; any other failure stops.
    for (uint64_t number = member.tick; number < member.tick + 1000; ++number) {
        const std::filesystem::path path = folder / (std::to_string(number) + "_10000000.eml");
        if (WriteExclusive(path, bytes))
            return path;
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace addressbook
