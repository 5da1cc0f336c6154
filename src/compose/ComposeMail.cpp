/*
 * Keeps the parts of a send-item record that a compose window holds but does not show, and writes
 * them back into the fields the window collects. TakeComposeMail reads the record once, when the
 * window opens. AddMailToFields copies the same values back and turns redirectPage into a flagWord
 * of 1 or 0.
 */
#include "compose/ComposeMail.h"

#include "compose/ComposeMode.h"

namespace compose {

// An empty record path falls back to startFile. When both are empty the path is empty, and no item
// folder is set.
std::filesystem::path StoredFileOf(const common::SendItemRecord& record) {
    return record.recordPath.empty() ? record.startFile : record.recordPath;
}

ComposeMail TakeComposeMail(const common::SendItemRecord& record) {
    ComposeMail mail;
    mail.mailFile = record.mailFile;
    mail.forward = record.forward;
    mail.textFile = record.textFile;
    mail.saveHeader = record.saveHeader;
    mail.startFile = record.startFile;
    mail.groupList = record.groupList;
    mail.addressBookFiles = record.addressBookFiles;
    mail.inReplyTo = record.inReplyTo;
    mail.references = record.references;
    mail.rowNumber = record.composeWords[0];
    mail.mode = record.replyKind;
    mail.listId = record.listId;
    mail.redirectPage = record.flagWord != 0;
    const std::filesystem::path stored = StoredFileOf(record);
    if (mail.mode == kModePendingItem)
        mail.storedItemFile = stored.string();
    // A stored item keeps its images in the folder named after its record file.
    if (!stored.empty())
        mail.itemFolder = stored.parent_path() / stored.stem();
    return mail;
}

void AddMailToFields(const ComposeMail& mail, ComposeFields& fields) {
    fields.forward = mail.forward;
    fields.mailFile = mail.mailFile;
    fields.textFile = mail.textFile;
    fields.saveHeader = mail.saveHeader;
    fields.startFile = mail.startFile;
    fields.groupList = mail.groupList;
    fields.addressBookFiles = mail.addressBookFiles;
    fields.inReplyTo = mail.inReplyTo;
    fields.references = mail.references;
    fields.mode = mail.mode;
    fields.listId = mail.listId;
    fields.flagWord = mail.redirectPage ? 1 : 0;
}

} // namespace compose
