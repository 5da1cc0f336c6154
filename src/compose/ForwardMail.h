#pragma once
// Automatic forwarding of received mail: a folder's forwarding settings turn each mail stored in
// it into a queued item of the unsent folder ("Resv/NU000000.txt"), either the mail itself sent on
// unchanged or a text version that may be cut to a number of lines or characters. The queue is
// sent after the receive run (ForwardQueue.h). No window: the receive worker builds forwards.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/AccountRecords.h"
#include "common/MailRecords.h"
#include "common/SecretBox.h"

namespace compose {

// Bits of the forwarding flag word ("ForwardFlag").
inline constexpr uint32_t kForwardOn = 0x1;
inline constexpr uint32_t kForwardFromAccount = 0x4;
inline constexpr uint32_t kForwardRemoveBlankLines = 0x8;
inline constexpr uint32_t kForwardHtmlToText = 0x10;
inline constexpr uint32_t kForwardDropAttachments = 0x20;
inline constexpr uint32_t kForwardLineLimit = 0x40;
inline constexpr uint32_t kForwardSizeLimit = 0x80;
inline constexpr uint32_t kForwardWebCopy = 0x100;

// The limits a negative stored value stands for.
inline constexpr int kDefaultForwardLines = 20;
inline constexpr int kDefaultForwardSize = 200;

// The send-item kind of a queued forward (its letter "U") and the prefix of its record file.
inline constexpr int kForwardItemKind = 10;
inline constexpr const char* kForwardRecordPrefix = "NU";

// The header line every automatic forward carries, so that mail systems (and this program)
// never answer or forward it again.
inline constexpr const char* kAutoForwardedLine = "Auto-Submitted: auto-forwarded";

// The mail with the "Auto-Submitted: auto-forwarded" line as its first header line (an
// "Auto-Submitted" field it had goes): the copy an unchanged forward sends.
std::string MarkAutoForwarded(std::string_view mail);

// A queued forward's record as it is sent: unwrapped, with the "Auto-Submitted" line.
void PrepareForwardForSending(common::SendItemRecord& record);

// True when the mail is forwarded as converted text: false for an HTML mail unless it is to be
// converted; otherwise true when any conversion, removal or limit is asked for.
bool TestForwardOptions(const common::CAutoForwardSettings& settings, const common::CMailHeader& header);

// True when the mail declares itself automatic (any "Auto-Submitted" field other than "no").
bool IsAutoSubmitted(const common::CMailHeader& header);

// Why a mail is not forwarded, or empty when it is: forwarding off, no forward address, the
// loop-guard text in its Subject, or an automatic mail.
std::string ForwardRefusal(const common::CAutoForwardSettings& settings, const common::CMailHeader& header);

// The text of a forward after its cuts.
struct ForwardCut {
    std::string text;
    bool linesCut = false; // "行超削除"
    bool sizeCut = false;  // "サイズ超削除" (replaces the line note)
};

// Cuts UTF-8 text with CR-LF line ends: with the line limit after that many lines (the line
// break of the last kept line goes too), then with the character limit at the first character
// boundary at or past that many half-width units (a double-byte character counts 2 and is kept
// whole). A note is set when text was left out, and for a text of exactly the line limit's
// lines, whose last break goes.
ForwardCut CutForwardText(std::string_view text, uint32_t options, int lineLimit, int sizeLimit);

// What the body of a text forward is made from.
struct ForwardBodyParts {
    std::string text; // the parsed text of the mail
    bool hasHtml = false;
    bool attachmentsDropped = false; // bit 0x20 and the mail had attachments
    std::string webAddress;          // of the full text; empty when none
    std::string accountAddress;      // of the folder's account, for the remote keywords
};

// The body of a text forward: the cut text, the notes behind "★" and, for a cut mail with a web
// copy, its address; then the remote keywords line when the folder has keywords and an account.
// `cut` reports the cut made.
std::string BuildForwardBody(const ForwardBodyParts& parts, const common::CAutoForwardSettings& settings,
                             ForwardCut* cut = nullptr);

// The folder a mail was stored in, as forwarding sees it.
struct ForwardFolder {
    int listId = 0;
    std::filesystem::path folderPath;
    common::CAutoForwardSettings forwarding;
    std::string server;               // the folder's "Server": the account forwards leave from
    std::optional<int> folderAccount; // the account the folder belongs to
};

// The data folder and the accounts forwarding works with.
struct ForwardEnvironment {
    std::filesystem::path dataFolder;
    common::AccountTable accounts;
    uint32_t optionsWord = 0;
    const common::SecretBox* secrets = nullptr;
};

// The forward record of one stored mail (nothing written yet).
struct ForwardPlan {
    bool forwarded = false;
    std::string reason;            // why not, when not
    common::SendItemRecord record; // the queued item's fields
    bool asIs = false;             // the mail goes unchanged (record.forward is set on queueing)
};

// The plan of a forward; a text forward keeping its attachments saves them into
// `attachmentFolder` (none: they are only counted, the plan names none).
ForwardPlan PlanForwardMail(const common::CMailHeader& header, const ForwardFolder& folder,
                            const ForwardEnvironment& env,
                            const std::filesystem::path& attachmentFolder = {});

// Builds the forward of a stored mail and queues it: for an unchanged forward the mail is copied
// into the unsent folder; the record is written as "Resv/NU<number>.txt". The record's path, or
// empty when nothing was queued (`reason`, when given, says why).
std::string BuildForwardMail(const common::CMailHeader& header, const ForwardFolder& folder,
                             const ForwardEnvironment& env, std::string* reason = nullptr);

} // namespace compose
