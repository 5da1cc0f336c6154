/*
 * Builds the send-item record a new compose window starts from, and the record of a redirect.
 * BuildComposeRecord first takes a subject and a quote source from what the selection offers
 * (address-list rows, a stored drafts or sent item, or a received mail). It then applies the
 * mode's rules for recipients and thread headers, lets a recipient text and a mailto hand-off
 * override them, and chooses the account last; that account's sender and signature replace any
 * From found earlier. Header values taken from a mail or a stored item go through OneHeaderLine
 * first, so none of them can span lines.
 */
#include "compose/ComposeLaunch.h"

#include "common/AddressSplit.h"
#include "common/TextUtil.h"
#include "store/AccountResolve.h"
#include "store/ListIds.h"

namespace compose {

namespace {

// Starts with CRLF, so the marker always begins on a line of its own after whatever precedes it.
constexpr const char* kQuoteHeaderStart = "\r\n----- Original Message -----\r\n";

// A whole "To: " or "Cc: " line without its label.
std::string WithoutLabel(std::string_view line, std::string_view label) {
    // The label is matched without letter case, and a line without it comes back whole. Example:
    // "to:\t a@b" gives "a@b".
    if (common::StartsWithNoCase(line, label)) {
        line.remove_prefix(label.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
    }
    return std::string(line);
}

// Only the bare addresses of the split list are compared, without letter case, so a display name
// never decides the match.
bool ListHoldsAddress(std::string_view list, std::string_view address) {
    for (const common::AddressListItem& item : common::SplitAddressList(list))
        if (common::EqualsNoCase(item.address, address))
            return true;
    return false;
}

// These modes keep the subject unprefixed, never reopen a stored item as their source, and take To
// from the selected mail's sender instead of the reply rules.
bool IsNewMailMode(int mode) {
    return mode == kComposeNew || mode == kComposeTemplate || mode == kComposeDraft;
}

// The header fields the launcher takes over, each kept to one line.
common::CMailHeader CleanHeader(const common::CMailHeader& in) {
    common::CMailHeader h = in;
    for (std::string* field : {&h.date, &h.fromAddress, &h.fromName, &h.toLine, &h.ccLine, &h.replyTo,
                               &h.subject, &h.messageId, &h.references, &h.attachmentNames})
        *field = OneHeaderLine(*field);
    return h;
}

common::SendItemRecord CleanStoredItem(const common::SendItemRecord& in) {
    common::SendItemRecord r = in;
    for (std::string* field : {&r.server, &r.from, &r.mailFrom, &r.date, &r.replyTo, &r.to, &r.cc, &r.pcc,
                               &r.bcc, &r.subject, &r.inReplyTo, &r.references, &r.priority})
        *field = OneHeaderLine(*field);
    return r;
}

std::string SenderOf(const common::CMailHeader& h) {
    return common::FormatDisplayAddress(h.fromName, h.fromAddress);
}

// A line is added only for a non-empty value. To and Cc lose their labels and are re-laid out
// three addresses per line, while Date and Subject are copied as they are.
std::string ReceivedQuoteHeader(const common::CMailHeader& h) {
    std::string out = kQuoteHeaderStart;
    if (!h.date.empty())
        out += "Date: " + h.date + "\r\n";
    if (!h.fromAddress.empty() || !h.fromName.empty())
        out += "From: " + SenderOf(h) + "\r\n";
    const std::string to = WithoutLabel(h.toLine, "To:");
    if (!to.empty())
        out += "To: " + FormatQuoteAddressList(to) + "\r\n";
    const std::string cc = WithoutLabel(h.ccLine, "Cc:");
    if (!cc.empty())
        out += "Cc: " + FormatQuoteAddressList(cc) + "\r\n";
    if (!h.subject.empty())
        out += "Subject: " + h.subject + "\r\n";
    return out;
}

// Date, From and To are written even when empty, with no space after the colon; only Cc is left
// out when empty. The caller passes the copied record, whose From is still the stored sender at
// that point.
std::string StoredQuoteHeader(const common::SendItemRecord& item) {
    std::string out = kQuoteHeaderStart;
    out += "Date:" + item.date + "\r\nFrom:" + item.from + "\r\nTo:" + item.to + "\r\n";
    if (!item.cc.empty())
        out += "Cc:" + item.cc + "\r\n";
    return out;
}

// Options 2-4 index signature texts 0-2 directly. Option 5 uses the default of the shown folder's
// account, or no signature when that account is unknown or outside 0 to kAccountCount-1. Every
// other option, 0 and 1 included, uses the default of the account in `slot`.
std::string SignatureForOption(int option, int slot, const ComposeLaunchInput& input,
                               const ComposeEnvironment& env) {
    const auto defaultOf = [&env](int account) {
        return AccountSignature(env.accounts[static_cast<size_t>(account)].signatureNumber, env.signatures,
                                env.signatureDefault);
    };
    if (option >= kSignatureFirst && option < kSignatureFirst + common::kSignatureCount)
        return env.signatures.texts[static_cast<size_t>(option - kSignatureFirst)];
    if (option == kSignatureOfShownFolder) {
        const std::optional<int> owner = input.shownFolderAccount;
        return owner && *owner >= 0 && *owner < common::kAccountCount ? defaultOf(*owner) : std::string();
    }
    return defaultOf(slot);
}

// A reply or reply-all from a list with its own server setting takes the account that setting
// names. Otherwise the account follows the mail's server, the row's file and the view context.
int ChooseAccount(const ComposeLaunchInput& input, const std::string& server, const ComposeEnvironment& env) {
    const store::ComposeAccountContext context{input.viewKind, input.selectedFolderAccount};
    const auto choose = [&] {
        return store::ChooseComposeAccount(server, input.rowFile, context, env.accounts, env.folders);
    };
    int slot;
    if ((input.mode == kComposeReply || input.mode == kComposeReplyAll) && !input.shownListServer.empty())
        slot = store::ResolveAccountIndex(input.shownListServer, store::kKeyAccountName, env.accounts,
                                          env.folders);
    else
        slot = choose();
    // A name the caller gave wins; one that names no account leaves the choice by the mail.
    if (!input.accountName.empty())
        slot = store::FindAccountByName(env.accounts, input.accountName).value_or(choose());
    return slot;
}

} // namespace

std::string ComposeCaption(int mode) {
    switch (mode) {
    case kComposeReply:
        return "返信";
    case kComposeReplyAll:
        return "全員へ返信";
    case kComposeForward:
        return "転送";
    case kComposeNew:
        return "新規作成";
    case kComposeTemplate:
        return "定型メール";
    case kComposeDraft:
        return "下書きメール";
    case kComposeBroadcast:
        return "同報メール";
    case kComposeRedirect:
        return "回送";
    default:
        return {};
    }
}

// Characters are dropped, not replaced, so "Sub\r\nject" becomes "Subject".
std::string OneHeaderLine(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value)
        if (c != '\r' && c != '\n' && c != '\0')
            out += c;
    return out;
}

// Example: "re: x" stays as it is, while "Fw: x" becomes "Re: Fw: x".
std::string ReplySubject(std::string_view subject) {
    return common::StartsWithNoCase(subject, "Re:") ? std::string(subject) : "Re: " + std::string(subject);
}

// The first line gets its prefix up front and each LF adds the next one, so "a\r\nb\r\n" becomes
// "> a\r\n> b\r\n> ", and an empty text gives "> ".
std::string QuoteText(std::string_view text) {
    std::string out = "> ";
    for (char c : text) {
        out += c;
        if (c == '\n')
            out += "> ";
    }
    return out;
}

// Entries without an address are skipped and not counted. The separator before the 4th, 7th and
// later entries is ",\r\n", so five addresses come out as "1,2,3,\r\n4,5".
std::string FormatQuoteAddressList(std::string_view list) {
    std::string out;
    int n = 0;
    for (const common::AddressListItem& item : common::SplitAddressList(list)) {
        if (item.address.empty())
            continue;
        if (n > 0)
            out += n % 3 == 0 ? ",\r\n" : ",";
        out += common::FormatDisplayAddress(item.name, item.address);
        ++n;
    }
    return out;
}

// -2 defers to the default setting, which must itself be 0-2. Any other number outside 0-2, -1
// included, gives no signature.
std::string AccountSignature(int signatureNumber, const common::CSignatureSet& signatures,
                             int signatureDefault) {
    const int number = signatureNumber == -2 ? signatureDefault : signatureNumber;
    if (number < 0 || number >= common::kSignatureCount)
        return {};
    return signatures.texts[static_cast<size_t>(number)];
}

common::SendItemRecord BuildComposeRecord(const ComposeLaunchInput& input, const ComposeEnvironment& env) {
    const int mode = input.mode;
    // A template always uses the plain option: the account's default signature and no To from the
    // selected mail.
    const int option = mode == kComposeTemplate ? kSignaturePlain : input.signatureOption;
    const bool receivedView = store::IsReceivedMailView(input.viewKind);
    const bool sendItemView = input.viewKind == store::kViewDrafts || input.viewKind == store::kViewSent;

    common::SendItemRecord record;
    const common::CMailHeader header = input.mail ? CleanHeader(input.mail->header) : common::CMailHeader();
    std::string quoteSource;
    bool toFromAddressList = false;
    bool storedSource = false;

    // After a click in the address list the selected mail is ignored. Only a new mail takes the
    // list rows as To, and the flag stops the later new-mail rule from replacing them.
    if (input.addressListClick) {
        if (input.rowSelected && mode == kComposeNew) {
            record.to = input.addressListTo;
            toFromAddressList = !record.to.empty();
            record.groupList = input.addressListFile;
        }
    } else if (input.rowSelected) {
        // Taken only in the drafts or sent view, outside the new, template and draft modes, and
        // only when the item could be read.
        if (sendItemView && !IsNewMailMode(mode) && input.storedItem) {
            // The stored item's fields stay unless a later step replaces them; its body is quoted.
            record = CleanStoredItem(*input.storedItem);
            storedSource = true;
            quoteSource = record.body;
            record.body.clear();
            // The prefix is added unconditionally: "Fwd: " for a forward and "Re: " for every
            // other mode that reaches here.
            record.subject = (mode == kComposeForward ? "Fwd: " : "Re: ") + record.subject;
        }
        if (receivedView && input.mail) {
            // A selection made in the content view narrows the quote to that text.
            quoteSource = input.mail->selectedText.empty() ? input.mail->text : input.mail->selectedText;
            if (!IsNewMailMode(mode))
                record.subject =
                    mode == kComposeForward ? "Fwd: " + header.subject : ReplySubject(header.subject);
        }
        if (input.viewKind == store::kViewAddressList) {
            record.to = input.addressListTo;
            record.groupList = input.addressListFile;
        }
        // The quote header follows the source: a received mail's parsed header, else the copied
        // stored record's own fields.
        if (!quoteSource.empty()) {
            record.quoteHeader = receivedView ? ReceivedQuoteHeader(header) : StoredQuoteHeader(record);
            record.quotedText = QuoteText(quoteSource);
        }
        // A forward of a received mail carries the mail's attachment names along.
        if (mode == kComposeForward && receivedView)
            record.attachments = header.attachmentNames;
    }
    record.replyKind = mode;
    record.caption = ComposeCaption(mode);

    // To is tried in this order: the received header's Reply-To, a stored item's Reply-To, then a
    // sender. In a drafts or sent view that sender is the stored From, still present because the
    // account's sender only replaces it further down.
    if (mode == kComposeReply) {
        record.to = header.replyTo;
        if (storedSource && !input.storedItem->replyTo.empty())
            record.to = OneHeaderLine(input.storedItem->replyTo);
        if (record.to.empty())
            record.to = sendItemView ? record.from : SenderOf(header);
    }
    // In a received view a new-type mail goes to the selected mail's sender, and To is set empty
    // when the plain option asks for no recipient.
    if (IsNewMailMode(mode) && !toFromAddressList) {
        if (receivedView)
            record.to = option == kSignaturePlain ? std::string() : SenderOf(header);
        else if (sendItemView && !record.from.empty())
            record.to = record.from;
    }
    // The original To list is kept, with the sender put in front unless the sender's address
    // already appears in To or Cc; Cc is copied whole. Example: a mail from a@x to b@y with Cc a@x
    // gives To "b@y" and Cc "a@x".
    if (mode == kComposeReplyAll && receivedView) {
        const std::string toList = WithoutLabel(header.toLine, "To:");
        const std::string ccList = WithoutLabel(header.ccLine, "Cc:");
        const bool senderListed =
            ListHoldsAddress(toList, header.fromAddress) || ListHoldsAddress(ccList, header.fromAddress);
        if (senderListed || header.fromAddress.empty())
            record.to = toList;
        else
            record.to = toList.empty() ? SenderOf(header) : SenderOf(header) + "," + toList;
        if (!ccList.empty())
            record.cc = ccList;
    }
    // References grows by the replied-to message's id: "<r1> <r2>" with id "<m>" gives "<r1> <r2>
    // <m>". When either part is missing, the other is used alone, possibly empty.
    if (mode == kComposeReply || mode == kComposeReplyAll) {
        record.inReplyTo = header.messageId;
        if (header.references.empty() || header.messageId.empty())
            record.references = header.references.empty() ? header.messageId : header.references;
        else
            record.references = header.references + " " + header.messageId;
    }
    // A recipient text given by the caller overrides every To rule above, but only for a forward
    // or a new mail.
    if ((mode == kComposeForward || mode == kComposeNew) && !input.recipientText.empty())
        record.to = OneHeaderLine(input.recipientText);
    // Each mailto field overrides only when it is non-empty; the hand-off's To is not read here.
    if (input.mailto) {
        if (!input.mailto->cc.empty())
            record.cc = input.mailto->cc;
        if (!input.mailto->subject.empty())
            record.subject = input.mailto->subject;
        if (!input.mailto->body.empty())
            record.body = input.mailto->body;
    }

    // The account is chosen after all recipients are settled. record.server is non-empty only when
    // a stored item was copied.
    record.accountIndex = ChooseAccount(input, record.server, env);
    const common::CMailAccount& account = env.accounts[static_cast<size_t>(record.accountIndex)];
    record.signature = SignatureForOption(option, record.accountIndex, input, env);
    record.from = common::FormatDisplayAddress(account.senderName, account.senderAddress);
    // Only a received mail records the mail file it came from. Only the drafts list records the
    // start file, which StoredFileOf later falls back on.
    if (receivedView)
        record.mailFile = input.rowFile;
    if (input.listId == store::kDraftsListId)
        record.startFile = input.rowFile;
    record.listId = input.listId;
    return record;
}

// The redirect keeps the original body, attachments and From, and prefixes the subject with
// "_forward_". The chosen account supplies only the envelope sender, mailFrom.
common::SendItemRecord BuildRedirectRecord(const RedirectInput& input, const ComposeEnvironment& env) {
    const common::CMailHeader header = CleanHeader(input.mail.header);
    common::SendItemRecord record;
    record.replyKind = kComposeRedirect;
    record.caption = ComposeCaption(kComposeRedirect);
    record.body = input.mail.text;
    record.subject = "_forward_" + header.subject;
    // The header lines the redirected mail keeps for itself (its MIME lines); one line each.
    record.saveHeader = input.mail.header.otherLines;
    // Only NUL bytes are removed; the line breaks between the kept header lines stay.
    std::erase(record.saveHeader, '\0');
    record.attachments = header.attachmentNames;
    record.to = OneHeaderLine(input.recipientText);
    // Without an account name, the account follows the folder of the mail file.
    record.accountIndex =
        input.accountName.empty()
            ? store::ResolveAccountIndex(input.mailFile, store::kKeyMailFile, env.accounts, env.folders)
            : store::ResolveAccountIndex(input.accountName, store::kKeyAccountName, env.accounts,
                                         env.folders);
    record.mailFrom = env.accounts[static_cast<size_t>(record.accountIndex)].senderAddress;
    record.from = SenderOf(header);
    // TakeComposeMail reads this back as redirectPage.
    record.flagWord = input.htmlView ? 1 : 0;
    record.mailFile = input.mailFile;
    record.listId = input.listId;
    return record;
}

} // namespace compose
