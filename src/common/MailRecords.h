#pragma once
// The value records that carry one mail between the parts of the program: the header of a stored
// mail, a send item (draft, template, pending, sent or address-list item), the header of one MIME
// part and the state of one parse.

#include <cstdint>
#include <string>
#include <vector>

namespace common {

// Header flag bits the parser sets (other bits belong to the code that tests them).
enum MailHeaderFlag : uint32_t {
    kHeaderHasAttachment = 0x10,
    kHeaderHasHtml = 0x20,
    kHeaderHighPriority = 0x40,
    kHeaderLowPriority = 0x80,
    kHeaderEncrypted = 0x100,
    kHeaderReceiptRequested = 0x800,
    kHeaderHasReplyTo = 0x1000,
    kHeaderAllAscii = 0x800000,
    kHeaderSigned = 0x1000000,
    kHeaderLinkMismatch = 0x40000000,
};

// The parsed header of one stored mail, filled by the mail parser or from a list row.
struct CMailHeader {
    uint32_t flags = 0;
    int parserWord = 0;
    int64_t size = 0;
    int mark = 0;       // list mark 0-8
    int replyState = 0; // 0-6, as in the file-name flags

    std::string markText;
    std::string date;         // sent date in the list form "%02d:%02d %02d/%02d/%04d"
    std::string receivedDate; // received date in the list form; survives Reset()
    std::string fromAddress;
    std::string fromName;
    std::string workText1; // working texts of the parser
    std::string workText2;
    std::string toLine; // the whole To line, "To: " included, continuation lines joined
    std::string ccLine; // the whole Cc line, "Cc: " included
    std::string replyTo;
    std::string subject;
    std::string rawSubject;    // the Subject as it came, encoded words undecoded (the junk tests read it)
    std::string receivedLines; // all Received lines joined with CR-LF
    std::string filePath;
    std::string attachmentNames; // separated by "|"
    std::string threadTopic;
    std::string threadIndex;
    std::string otherLines; // header lines no other field takes, joined with CR-LF
    std::string mailer;     // X-Mailer, else User-Agent
    std::string callerText; // kept for the caller; survives Reset()
    std::string messageId;
    std::string references;

    // Zeroes the integers and empties every text except the received date and the caller's text.
    void Reset();
};

// A draft, template, pending, sent, broadcast-body or address-list item in memory. Its record file
// keeps the texts that have a key; the others are filled while composing or sending.
struct SendItemRecord {
    int replyKind = 0;    // "Reply: "
    int listId = 0;       // list the item belongs to
    int accountIndex = 0; // account slot 0-49
    int htmlFlag = 0;     // 1 when the body is HTML
    int flagWord = 0;     // the redirect page flag
    int mark = 0;         // "Mark: "
    int composeWords[5] = {0, 0, 0, 0, 0};

    std::string server;     // "Server: " (also read as "Svr: "): account used to send
    std::string recordPath; // the record's own file
    std::string textFile;   // "TextFile: ": whole content is the body when the body is empty
    std::string exportPath; // when set, the finished mail is written into this file instead of sent
    std::string from;       // "From: "
    std::string fromHeader;
    std::string fromQuoted;
    std::string mailFrom; // "MailFrom: ": envelope sender
    std::string priority; // "Priority: "
    std::string caption;
    std::string workText11;
    std::string workText12;
    std::string date;    // "Date: "
    std::string replyTo; // "Reply-To: "
    std::string to;      // "To: "
    std::string toHeader;
    std::string cc; // "Cc: "
    std::string ccHeader;
    std::string pcc; // "pCc: "
    std::string bcc; // "Bcc: "
    std::string bccHeader;
    std::string replyToHeader;
    std::string attachments; // "Attf: ", "Attfr: "; paths joined by "|"
    std::string subject;     // "Subject: "
    std::string body;        // "Text: " and the lines after it
    std::string signature;
    std::string quoteHeader;
    std::string quotedText;
    std::string workText29;
    std::string saveHeader; // "SaveHeader: "
    std::string forward;    // "Forward: "
    std::string mimeBody;   // the built MIME text after its first empty line
    std::string mailFile;   // "MailFile: "
    std::string startFile;  // "StartFile: "
    std::string groupList;  // "GroupList: "
    std::string addressBookFiles;
    std::string ftpName;    // "FtpName: "
    std::string inReplyTo;  // "InReplyTo: "
    std::string references; // "Reference: "
    // The compose window opens restricted: only its edit menu, no tool bar or optional areas.
    bool restrictedWindow = false;
};

// The header of one MIME part, and its body while the part is parsed.
struct SubHeader {
    // Part kinds.
    static constexpr int kKindUnset = 0, kKindText = 1, kKindAttachmentLike = 2, kKindHtml = 3,
                         kKindDeliveryStatus = 4;
    // Charsets the parser names; other charsets keep their name in `charsetName`.
    static constexpr int kCharsetUnset = 0, kCharsetIso2022Jp = 1, kCharsetShiftJis = 2, kCharsetUtf8 = 3,
                         kCharsetUsAscii = 4, kCharsetUtf7 = 5;
    // Part flags.
    static constexpr int kPartStoredAsFile = 0x01, kPartSignedData = 0x02, kPartFlowed = 0x08,
                         kPartEnvelopedData = 0x10;
    // Transfer encodings.
    static constexpr int kEncodingUnset = 0, kEncoding7bit = 1, kEncodingBase64 = 2,
                         kEncodingQuotedPrintable = 3;

    std::string name;            // from "name=" (decoded, file-name safe); for inline images the saved path
    std::string fileName;        // from "filename=" (decoded, file-name safe)
    std::string nameSegments[8]; // RFC 2231 "filename*N" pieces (decoded, file-name safe)
    std::string savedPath;       // the file the part was written to
    bool counted = false;        // an attachment only counted, not saved (see countAttachmentsOnly)
    std::string boundary;
    std::string contentId;  // without "<" and ">"
    std::string headerText; // the part's collected header lines, joined by blanks
    std::string body;       // the part's body as collected (raw or decoded, by kind)
    bool hasBody = false;
    int kind = kKindUnset;
    int charset = kCharsetUnset;
    std::string charsetName; // the "charset=" value as written (lower case)
    int partFlags = 0;
    int transferEncoding = kEncodingUnset;
    int priority = 0;         // "X-Priority: " (top part header only)
    int receiptRequested = 0; // "Disposition-Notification-To: " seen (top part header only)
};

// The state of one parse: the header being filled, the top part and every part met.
struct CParsedMail {
    CMailHeader* header = nullptr; // not owned
    SubHeader top;
    std::vector<SubHeader> parts; // part 0 is the mail's own header and body
    int current = -1;             // index into parts; none at start
    bool multipart = false;
    int mode = 0;
    std::string attachmentFolder; // where this parse writes its attachment files
    std::string smimePayloadPath;
};

} // namespace common
