#pragma once
// One personal mail of a broadcast: the body file's record with one recipient put into To, the
// subject and the body, then built as every outgoing mail is (OutgoingMail). No window and no
// shared state: the send worker calls it for each row from its own thread, velm-tool too.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "addressbook/BroadcastRoster.h"
#include "common/MailRecords.h"
#include "compose/OutgoingMail.h"
#include "mime/CMailMessage.h"

namespace compose {

// A body file read once for a whole run.
struct BroadcastTemplate {
    common::SendItemRecord record;
    // The body file: an HTML body's inline images lie in the folder named after its title beside it.
    std::filesystem::path bodyPath;
};

// Reads the body file `bodyPath` (a send-item record) of the data folder `dataFolder`; nothing
// when it cannot be read.
std::optional<BroadcastTemplate> LoadBroadcastTemplate(const std::filesystem::path& bodyPath,
                                                       const std::filesystem::path& dataFolder);

// The attachment paths of the body that name no readable file: asked about once, before a run.
std::vector<std::string> MissingBroadcastAttachments(const BroadcastTemplate& body,
                                                     const OutgoingMailSettings& settings);

struct BroadcastMailOptions {
    OutgoingMailSettings mail;
    // "様" after the name, also after an empty one; where the subject or body writes "様" right
    // after "<NAME>" itself, the name goes in bare there, so the honorific stands once.
    bool honorific = false;
    bool withCopies = false;             // this mail carries the body's Cc and Bcc
    bool dropMissingAttachments = false; // the user chose to send without the files that are gone
    std::string messageId;               // "<...>", fixed by broadcast and row; empty: a fresh one
    std::optional<uint32_t> seed;        // the HTML body's boundaries; none: random
};

struct BroadcastMail {
    // Formatted and ready for CSMTP::Transmit; null when the row cannot be sent.
    std::unique_ptr<mime::CMailMessage> message;
    std::string bytes;                   // header and body as they go after DATA, before dot-stuffing
    std::string envelopeSender;          // MAIL FROM
    std::vector<std::string> recipients; // RCPT TO, in the order the SMTP session sends them
    std::string address;                 // the row's address as sent (controls removed)
    std::string name;                    // the name as put in (cleaned, widened, honorific): for the log
    std::string errorText;               // why the row cannot be sent; empty on success
};

// The mail of one row. A row whose address fails CheckMailAddress, or whose mail cannot be built
// (an attachment that does not read), gives no message and an error text: that row fails alone.
BroadcastMail BuildBroadcastMail(const BroadcastTemplate& body, const addressbook::BroadcastRow& row,
                                 const BroadcastMailOptions& options);

// What the preview shows for one row: the body record with the recipient as To ("name <address>"),
// the name in the subject and the body (an HTML body gets it escaped, for both placeholders), a
// plain body wrapped as sending wraps it. The name is cleaned, widened and given the honorific as
// for sending; the address is not checked.
common::SendItemRecord BuildBroadcastPreview(const BroadcastTemplate& body,
                                             const addressbook::BroadcastRow& row, bool honorific,
                                             const OutgoingMailSettings& settings);

} // namespace compose
