/*
 * Turns the compose window's fields into a SendItemRecord and resolves the account to fill in the
 * envelope sender. In HTML mode it also runs BuildMimeBody and splits the output into the kept
 * MIME header and the MIME body, which BuildOutgoingMail later sends unchanged.
 */
#include "compose/SendItemCollect.h"

#include "compose/MimeBody.h"
#include "store/AccountResolve.h"
#include "store/FolderTable.h"

namespace compose {

std::string PriorityLine(Importance importance) {
    switch (importance) {
    case Importance::High:
        return "X-Priority: 2";
    case Importance::Low:
        return "X-Priority: 4";
    case Importance::Normal:
        break;
    }
    // Normal gives an empty line, which FillHeader still copies into the message's extra header
    // line.
    return {};
}

CollectedSendItem CollectSendItem(const ComposeFields& fields, const common::AccountTable& accounts) {
    CollectedSendItem out;
    common::SendItemRecord& record = out.record;
    record.from = fields.from;
    record.replyTo = fields.replyTo;
    record.server = fields.accountName;
    record.to = fields.to;
    record.cc = fields.cc;
    record.bcc = fields.bcc;
    record.subject = fields.subject;
    record.attachments = fields.attachments;
    record.body = fields.body;
    record.priority = PriorityLine(fields.importance);
    record.forward = fields.forward;
    // The account name is looked up by name only (kind 2): no folder table is needed for it.
    const int slot = store::ResolveAccountIndex(fields.accountName, 2, accounts, store::FolderTable());
    record.accountIndex = slot;
    record.mailFrom = accounts[static_cast<std::size_t>(slot)].senderAddress;
    record.mailFile = fields.mailFile;
    record.textFile = fields.textFile;
    record.saveHeader = fields.saveHeader;
    record.startFile = fields.startFile;
    record.addressBookFiles = fields.addressBookFiles;
    // Address book files, when given, take the place of the group list.
    record.groupList = fields.addressBookFiles.empty() ? fields.groupList : fields.addressBookFiles;
    record.replyKind = fields.mode;
    record.listId = fields.listId;
    record.flagWord = fields.flagWord;
    record.htmlFlag = fields.html ? 1 : 0;
    record.inReplyTo = fields.inReplyTo;
    record.references = fields.references;
    // A text item is complete at this point; EncodePlainBody encodes its body later.
    if (!fields.html)
        return out;

    MimeBodyInput input;
    input.html = fields.body;
    input.folder = fields.itemFolder;
    input.attachments = fields.attachments;
    input.headerLine1 = record.priority;
    input.insertedImages = fields.insertedImages;
    input.seed = fields.seed;
    input.mimeTypesFile = fields.mimeTypesFile;
    MimeBodyResult built = BuildMimeBody(input);
    out.missingAttachments = std::move(built.missingAttachments);
    out.embeddedImages = std::move(built.embeddedImages);
    // Trace: 'A: 1\r\n\r\nbody' gives cut 4, SaveHeader 'A: 1\r\n' with its last CR-LF kept, and
    // MIME body 'body'. With no empty line, everything is header and the MIME body is empty, which
    // BuildOutgoingMail then treats as a plain item.
    const std::size_t cut = built.text.find("\r\n\r\n");
    if (cut == std::string::npos) {
        record.saveHeader = built.text;
        record.mimeBody.clear();
    } else {
        record.saveHeader = built.text.substr(0, cut + 2);
        record.mimeBody = built.text.substr(cut + 4);
    }
    return out;
}

} // namespace compose
