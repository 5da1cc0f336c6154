#pragma once
// The settings records that live for a whole run: mail accounts, keyword rule lists, junk-mail
// exemptions, a folder's automatic forwarding with its FTP block, and the three signatures.

#include <array>
#include <cstdint>
#include <string>

namespace common {

constexpr int kAccountCount = 50;
// Every account slot carries this guard word; the settings saver refuses to write when the first
// slot's word has changed, since that means the records were overwritten.
constexpr int kAccountGuardWord = 23205;

// Account option bits ("SrvFlag").
enum AccountOption : uint32_t {
    kAccountReceives = 0x1,
    kAccountDeleteReceived = 0x2,
    kAccountKeepDays = 0x8,
    kAccountAuthBeforeSend = 0x10,
    kAccountMarkOwnAddress = 0x20,
    kAccountDeleteWithTrash = 0x100,
    kAccountReplyHeaderInfo = 0x200,
    kAccountExternalFolder = 0x400,
    kAccountExternalFolderOnStartDrive = 0x800,
};

// One of the 50 mail accounts. Passwords are held in clear in memory and sealed on disk.
struct CMailAccount {
    std::string identName; // "SrvIdent": empty marks a free slot
    int guardWord = kAccountGuardWord;
    uint32_t options = 0;  // "SrvFlag"
    uint32_t authKind = 0; // "AuthKind": 0x1 SMTP authentication, 0x2 POP before SMTP on the receive server
    int serverDeleteDays = 0; // "SvrDelDay"
    int signatureNumber = 0;  // "SrvSignNo"
    int popPort = 0;          // "SvrPopPort"
    int smtpPort = 0;         // "SvrSmtpPort"
    int authPort = 0;         // "AuthPortNo"
    int workValue = 0;
    std::string previousName;  // the identifying name before the last edit
    std::string senderName;    // "SrvName"
    std::string senderAddress; // "SrvMail"
    std::string replyAddress;  // "SrvReply"
    std::string popServer;     // "SvrPopName"
    std::string popAccount;    // "SvrPopAcc"
    std::string popPassword;   // "SvrPopPass"
    std::string workText;
    std::string smtpServer;    // "SvrSmtpName"
    std::string authServer;    // "AuthServer"
    std::string authAccount;   // "AuthAcc"
    std::string smtpPassword;  // "SvrSmtpPass"
    std::string receiveFolder; // "SrvFolder"

    bool IsInUse() const { return !identName.empty(); }
};

using AccountTable = std::array<CMailAccount, kAccountCount>;

// The number of slots after `n` (up to slot 49) that have a POP3 server and take part in receiving.
int CountReceiveAccountsAfter(const AccountTable& accounts, int n);
// True when the account's receive port is an IMAP port (143 or 993).
bool IsImapAccount(const AccountTable& accounts, int index);

constexpr int kConditionCount = 100;

// Up to 100 keyword conditions with a flag each: the junk-mail rules, or a folder's sorting rules.
struct CConditionList {
    uint32_t flagWord = 0;
    int kind = 0;
    std::string fromText;
    std::string toText;
    std::string serverText;
    std::array<int, kConditionCount> flags{};
    std::array<std::string, kConditionCount> keywords;
};

// The junk rules' flag word before the settings are read.
constexpr uint32_t kDefaultSpamFlag = 0x1002;

constexpr int kExemptionCount = 10;

// Junk-mail exemptions: sender, To and Cc texts and ten exempt keywords.
struct CSpamExemptions {
    int words[2] = {0, 0};
    std::string fromText; // "NoSpamFrom"
    std::string toText;   // "NoSpamTo"
    std::string ccText;   // "NoSpamCc"
    std::string workText;
    std::array<int, kExemptionCount> flags{};
    std::array<std::string, kExemptionCount> keywords; // "NoSpamKey%02d"
};

// The FTP block of a folder's automatic forwarding.
struct CFtpSettings {
    std::string host;     // "FtpHost"
    std::string account;  // "FtpAccount"
    std::string password; // "FtpPass", sealed on disk
    std::string workText;
    std::string folder;            // "FtpDir"
    std::string anonymousPassword; // sent with the user "anonymous"; nothing stores it
    std::string testUrl;           // "HttpUrl": opened after an upload to test it
    uint32_t options = 0;          // "FtpFlag"
};

// A folder's automatic forwarding.
struct CAutoForwardSettings {
    uint32_t options = 0;                       // "ForwardFlag"
    int countLimit = 20;                        // "ForwardLimitCr"
    int sizeLimit = 200;                        // "ForwardLimitSz"
    std::string forwardTo;                      // "ForwardTo"
    std::string forwardCc;                      // "ForwardCc"
    std::string forwardText = "_auto_forward_"; // "ForwardStr"
    std::string sender;                         // "ForwardFrom"
    CFtpSettings ftp;
    std::string stopKeyword;  // "ForwardStopStr"
    std::string startKeyword; // "ForwardStartStr"
};

constexpr int kSignatureCount = 3;

// Three signatures, each a name and a text whose lines end with CR-LF.
struct CSignatureSet {
    int callerWord = 0;
    int defaultChoice = 0;
    std::array<std::string, kSignatureCount> names;
    std::array<std::string, kSignatureCount> texts;
};

} // namespace common
