#pragma once
// The mail a compose window edits beyond its fields: what it keeps of the record it was opened
// with (the files, the thread headers, its mode and list) and how the fields it collects are
// completed from that.

#include <filesystem>
#include <string>

#include "common/MailRecords.h"
#include "compose/SendItemCollect.h"

namespace compose {

struct ComposeMail {
    std::string mailFile, forward, textFile, saveHeader, startFile, groupList, addressBookFiles;
    std::string inReplyTo, references;
    int mode = 0;
    int listId = 0;
    int rowNumber = 0;                // the address-book row the launcher named; 0: none
    bool redirectPage = false;        // a redirect shows the mail as a page
    std::string storedItemFile;       // a pending item opened again: its record file
    std::filesystem::path itemFolder; // a stored item's own folder (empty for a new mail)
};

// What a window keeps of `record`.
ComposeMail TakeComposeMail(const common::SendItemRecord& record);

// The record's own stored file: its record path, else the file it started from.
std::filesystem::path StoredFileOf(const common::SendItemRecord& record);

// `fields` completed with what the window keeps of its mail.
void AddMailToFields(const ComposeMail& mail, ComposeFields& fields);

} // namespace compose
