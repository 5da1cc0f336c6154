#pragma once
// The record a new compose window starts from: the launcher's rules for recipients, subject,
// quoting, signature, sender and account, as a function of what the window found (the selected
// mail parsed, a stored item read, the address-list selection) so that the main window and
// velm-tool fill the same record.

#include <optional>
#include <string>
#include <string_view>

#include "common/AccountRecords.h"
#include "common/MailRecords.h"
#include "compose/MailtoLink.h"
#include "store/FolderTable.h"

namespace compose {

// Compose modes (the record's "Reply: " kind).
inline constexpr int kComposeReply = 1;
inline constexpr int kComposeReplyAll = 2;
inline constexpr int kComposeForward = 3;
inline constexpr int kComposeNew = 4;
inline constexpr int kComposeTemplate = 6;
inline constexpr int kComposeDraft = 7;
inline constexpr int kComposeBroadcast = 8;
inline constexpr int kComposeRedirect = 9;

// Signature options of the launcher: 0 and 1 the account's default (1: no To from the selected
// mail), 2-4 signature 1-3, 5 the default of the shown folder's account.
inline constexpr int kSignatureWithTo = 0;
inline constexpr int kSignaturePlain = 1;
inline constexpr int kSignatureFirst = 2;
inline constexpr int kSignatureOfShownFolder = 5;

// The window caption of a mode; empty for the modes whose caller names it.
std::string ComposeCaption(int mode);

// A received mail as the launcher reads it: the parsed header, its whole text and the text the
// user selected in the content view.
struct ReceivedMail {
    common::CMailHeader header;
    std::string text;
    std::string selectedText;
};

struct ComposeLaunchInput {
    int mode = kComposeNew;
    int signatureOption = kSignatureWithTo;
    std::string recipientText;
    std::string accountName;            // an account or SMTP server name; empty: chosen by the mail
    std::optional<MailtoFields> mailto; // cc, subject and body of a "mailto:" hand-off

    int viewKind = 0;
    int listId = 0;
    std::string shownListServer;              // the shown list's "Server" setting
    std::optional<int> selectedFolderAccount; // the account of the folder selected in the tree
    std::optional<int> shownFolderAccount;    // the account owning the shown mail folder

    // The last click went into the address list: only its selection counts (new mail only).
    bool addressListClick = false;
    bool rowSelected = false;    // the list that counts has a selected row
    std::string rowFile;         // the shown list's selected row's file
    std::string addressListTo;   // the selected address-list rows as recipients
    std::string addressListFile; // the last entry file looked at for them
    // The sources found for the selected row: a drafts or sent item read, a received mail parsed.
    std::optional<common::SendItemRecord> storedItem;
    std::optional<ReceivedMail> mail;
};

struct ComposeEnvironment {
    const common::AccountTable& accounts;
    const store::FolderTable& folders;
    const common::CSignatureSet& signatures;
    int signatureDefault = 0; // "SigDefault"
};

common::SendItemRecord BuildComposeRecord(const ComposeLaunchInput& input, const ComposeEnvironment& env);

struct RedirectInput {
    std::string recipientText;
    std::string accountName;
    std::string mailFile;
    ReceivedMail mail; // parsed as a whole: its text, header and saved attachments
    int listId = 0;
    bool htmlView = false; // the window shows the mail as an HTML page
};

// The redirect's record without its pending copy ("Forward"), which the caller makes.
common::SendItemRecord BuildRedirectRecord(const RedirectInput& input, const ComposeEnvironment& env);

// The pieces, for their callers and tests.
// "Re: " before a subject unless it begins with "Re:" in any letter case.
std::string ReplySubject(std::string_view subject);
// Every line, a trailing empty one too, begins with "> ".
std::string QuoteText(std::string_view text);
// The addresses of a list, "name <address>" joined by ",", a line break after every third.
std::string FormatQuoteAddressList(std::string_view list);
// An account's signature by its number: 0-2 signature 1-3, -2 the default setting, else none.
std::string AccountSignature(int signatureNumber, const common::CSignatureSet& signatures,
                             int signatureDefault);
// A header value taken from a mail or record, kept to one line: CR, LF and NUL removed.
std::string OneHeaderLine(std::string_view value);

} // namespace compose
