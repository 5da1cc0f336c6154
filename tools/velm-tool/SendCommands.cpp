// velm-tool format-message and send: an outgoing mail built as the program builds it, printed as
// formatted (from a small description file), or sent through an account's send server (from a
// send-item record file, as the program keeps a pending item; POP before SMTP and the password
// prompt included; a missing password is read from standard input, one line). Options for tests
// come before the positional arguments, as for `receive`.

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "Commands.h"
#include "DataStore.h"
#include "ToolText.h"
#include "WriteLock.h"
#include "common/DataFolder.h"
#include "common/PathUtil.h"
#include "common/StoredPath.h"
#include "common/TextUtil.h"
#include "compose/AttachmentRules.h"
#include "compose/OutgoingMail.h"
#include "compose/SendService.h"
#include "store/SendItemRecordFile.h"
#include "transport/SendServerHost.h"

namespace tool {

namespace {

namespace fs = std::filesystem;

// Printed after the usage when format-message is not given exactly one description file;
// ReadDescription is what reads these keys.
constexpr const char* kDescriptionHelp =
    "DESCRIPTION_FILE (UTF-8) holds one \"Key: value\" a line; empty lines and lines beginning with\n"
    "\"#\" are skipped. Keys: From, To, Cc, Bcc (each may repeat; the lists are joined), Subject,\n"
    "Body (a file whose text is the body), Attach (a file to attach; may repeat), and optionally\n"
    "Reply-To, In-Reply-To, References, Priority (2 high, 4 low). Relative file names are taken\n"
    "from the description file's folder.\n";

// Printed after the usage when send does not get exactly three positional arguments.
constexpr const char* kRecordHelp =
    "RECORD_FILE is a send-item record file as the program keeps pending items: CP932 (or UTF-8 after\n"
    "a byte-order mark), CR-LF, one \"Key: value\" a line (To, Cc, Bcc, Subject, From, Reply-To,\n"
    "InReplyTo, Reference, Priority ...). The body is the file named by TextFile or the lines after\n"
    "\"Text: \"; attachments are the names in Attfr, in the record's item folder (the record's path\n"
    "without \".txt\"). Paths outside the item folder and the data folder's mail root are ignored.\n"
    "`send` takes From and Reply-To from the account when the file has none, and refuses a record\n"
    "whose attachment file is gone (exit status 1, the file named on standard error).\n";

constexpr const char* kFormatUsage =
    "usage: velm-tool format-message [--wrap N] [--remove-blank-lines] DESCRIPTION_FILE\n";
constexpr const char* kSendUsage =
    "usage: velm-tool send [--tls-port N] [--timeout-ms N] [--deadline-ms N] [--log] [--count N] "
    "DATA_DIR ACCOUNT RECORD_FILE\n";

// Appends an address list to a list, joined by ",".
void AppendList(std::string& list, const std::string& more) {
    // An empty value adds nothing, so a "To:" with no address leaves the list as it was; "a@x" and
    // then "b@y" give "a@x,b@y".
    if (more.empty())
        return;
    if (!list.empty())
        list += ",";
    list += more;
}

// The send item a description file describes; nothing (with a message on standard error) when the
// file or a file it names cannot be read or a line is not understood.
std::optional<common::SendItemRecord> ReadDescription(const fs::path& file, bool& hasFrom, bool& hasReplyTo) {
    const std::optional<std::string> text = common::ReadWholeFile(file);
    if (!text) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return std::nullopt;
    }
    // Relative Body and Attach names are resolved against the description file's absolute folder:
    // "Body: body.txt" in /m/d.txt gives /m/body.txt.
    const fs::path folder = fs::absolute(file).parent_path();
    auto resolve = [&folder](const std::string& name) {
        const fs::path path(name);
        return path.is_absolute() ? path : folder / path;
    };
    common::SendItemRecord record;
    record.replyKind = 4; // a new mail
    // Both flags are cleared first, so they report only keys found in this file.
    hasFrom = hasReplyTo = false;
    std::size_t start = 0;
    // Counts every line, skipped ones included, so the numbers in error messages match the file's
    // own lines.
    int lineNumber = 0;
    while (start < text->size()) {
        std::size_t end = text->find('\n', start);
        // The last line need not end in a newline.
        if (end == std::string::npos)
            end = text->size();
        std::string line = text->substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // A trailing CR is dropped so CR-LF files parse like LF ones.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Only a "#" in the first column marks a comment; an indented one is read as a key line
        // and needs a colon.
        if (common::TrimSpaces(line).empty() || line.starts_with("#"))
            continue;
        // The first colon splits key from value, so "Subject: Re: hi" gives the key "subject" and
        // the value "Re: hi".
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) {
            std::fprintf(stderr, "%s:%d: no \"Key: value\"\n", file.c_str(), lineNumber);
            return std::nullopt;
        }
        // Keys are trimmed and lower-cased, so "SUBJECT" and "subject" match alike.
        const std::string key = common::LowerCaseDbcs(common::TrimSpaces(line.substr(0, colon)));
        const std::string value = common::TrimSpaces(line.substr(colon + 1));
        // From, Reply-To, Subject, In-Reply-To and References keep the last value given, while the
        // address lists are joined.
        if (key == "from") {
            record.from = value;
            hasFrom = true;
        } else if (key == "to") {
            AppendList(record.to, value);
        } else if (key == "cc") {
            AppendList(record.cc, value);
        } else if (key == "bcc") {
            AppendList(record.bcc, value);
        } else if (key == "reply-to") {
            record.replyTo = value;
            hasReplyTo = true;
        } else if (key == "subject") {
            record.subject = value;
        } else if (key == "in-reply-to") {
            record.inReplyTo = value;
        } else if (key == "references") {
            record.references = value;
        } else if (key == "priority") {
            // Priority 3 gives an empty priority text and so no header line; 2 or 4 becomes the
            // header text "X-Priority: 2" or "X-Priority: 4".
            if (value != "2" && value != "4" && value != "3") {
                std::fprintf(stderr, "%s:%d: Priority is 2 (high), 3 or 4 (low)\n", file.c_str(), lineNumber);
                return std::nullopt;
            }
            record.priority = value == "3" ? "" : "X-Priority: " + value;
        } else if (key == "body") {
            const fs::path body = resolve(value);
            std::optional<std::string> bodyText = common::ReadWholeFile(body);
            // Only a path that is not a regular file is an error; a regular file that cannot be
            // read gives an empty body.
            if (!bodyText && !fs::is_regular_file(body)) {
                std::fprintf(stderr, "%s:%d: cannot read the body %s\n", file.c_str(), lineNumber,
                             body.c_str());
                return std::nullopt;
            }
            record.body = bodyText.value_or("");
        } else if (key == "attach") {
            const fs::path attachment = resolve(value);
            // Only existence is checked here; attachments are joined by "|" in the order given.
            if (!common::FileExists(attachment)) {
                std::fprintf(stderr, "%s:%d: cannot read the attachment %s\n", file.c_str(), lineNumber,
                             attachment.c_str());
                return std::nullopt;
            }
            if (!record.attachments.empty())
                record.attachments += "|";
            record.attachments += attachment.string();
        } else {
            std::fprintf(stderr, "%s:%d: unknown key %s\n", file.c_str(), lineNumber, key.c_str());
            return std::nullopt;
        }
    }
    return record;
}

// Writes all of `bytes` to standard output; false on a write failure.
bool WriteOut(const std::string& bytes) {
    // fwrite returns the number of bytes written, so any short write counts as a failure.
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
}

// Exit status: 2 for bad options or arguments, 1 when reading the description, building,
// formatting or output fails, else 0.
int RunFormatMessage(const Arguments& args) {
    compose::OutgoingMailSettings settings;
    std::size_t i = 0;
    // Options are read only before the description file; the first argument not starting with "--"
    // ends them.
    for (; i < args.size() && args[i].starts_with("--"); ++i) {
        if (args[i] == "--remove-blank-lines") {
            settings.removeBlankLines = true;
        } else if (args[i] == "--wrap" && i + 1 < args.size() &&
                   ParsePositive(args[i + 1], 1000, settings.wrapWidth)) {
            // Reached only when --wrap has a valid width right after it; a missing or bad width
            // falls to the usage.
            settings.autoWrap = true;
            ++i;
        } else {
            std::fputs(kFormatUsage, stderr);
            return 2;
        }
    }
    // Exactly one argument must remain; with none or several, the key help is printed after the
    // usage.
    if (args.size() != i + 1) {
        std::fprintf(stderr, "%s%s", kFormatUsage, kDescriptionHelp);
        return 2;
    }
    bool hasFrom = false, hasReplyTo = false;
    std::optional<common::SendItemRecord> record = ReadDescription(args[i], hasFrom, hasReplyTo);
    if (!record)
        return 1;
    // There are two failure points: BuildOutgoingMail may give no message, with its own errorText,
    // and FormatMessage may fail afterwards, with the message's error text.
    compose::OutgoingMail mail = compose::BuildOutgoingMail(*record, settings);
    if (!mail.message) {
        std::fprintf(stderr, "%s\n", OneLine(mail.errorText).c_str());
        return 1;
    }
    if (!mail.message->FormatMessage()) {
        std::fprintf(stderr, "%s\n", OneLine(mail.message->m_errorText).c_str());
        return 1;
    }
    // The header and then the body are written as bytes, with nothing added between them; a failed
    // write or flush gives status 1.
    if (!WriteOut(mail.message->m_header) || !WriteOut(mail.message->m_body) || std::fflush(stdout) != 0)
        return 1;
    return 0;
}

const Command kFormatMessage{
    "format-message",
    "format-message [--wrap N] [--remove-blank-lines] DESCRIPTION_FILE   print the mail that the "
    "description file describes as it would be sent (header and body, CR-LF); see `velm-tool "
    "format-message` without arguments for the file's keys",
    RunFormatMessage};

// The options of `send` before its positional arguments.
struct SendOptions {
    int tlsPort = 465;
    int timeoutMs = 0;  // 0: the connection's own default
    int deadlineMs = 0; // 0: the session's own bound of a command
    // How many times the mail is sent through one session, and the base of the unsent count that
    // RunSend prints.
    int count = 1;
    bool log = false; // the communication log "Log.txt" of the data folder, as Shift+Ctrl starts it
    // The arguments left after the options: data folder, account name and record file.
    Arguments positional;
};

// False (with the usage on standard error) for an unknown option or a bad value.
bool ParseSendOptions(const Arguments& args, SendOptions& options) {
    std::size_t i = 0;
    for (; i < args.size() && args[i].starts_with("--"); ++i) {
        const std::string& option = args[i];
        if (option == "--log") {
            options.log = true;
            continue;
        }
        // Each numeric option points at its field; an unknown option leaves value null and fails
        // the parse.
        int* value = option == "--tls-port"      ? &options.tlsPort
                     : option == "--timeout-ms"  ? &options.timeoutMs
                     : option == "--deadline-ms" ? &options.deadlineMs
                     : option == "--count"       ? &options.count
                                                 : nullptr;
        // Upper bounds: 65535 for the port, a million sends, and 86400000 milliseconds (one day)
        // for either time.
        const int max = option == "--tls-port" ? 65535 : option == "--count" ? 1000000 : 86400000;
        if (!value || i + 1 == args.size() || !ParsePositive(args[i + 1], max, *value)) {
            std::fputs(kSendUsage, stderr);
            return false;
        }
        ++i;
    }
    // Everything from the first argument not starting with "--" is positional, even later
    // arguments that do.
    options.positional.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    return true;
}

// The prompt of this one process: a missing password is read from standard input, one line;
// the save choice is never ticked.
class ToolSendServerHost : public transport::SendServerHost {
public:
    // The prompt goes to standard error so standard output holds only results; end of input
    // answers kClosed, and the save choice is false in either answer.
    transport::PasswordAnswer AskPassword(const std::string& server) override {
        std::fprintf(stderr, "password for %s: ", server.c_str());
        std::fflush(stderr);
        std::string line;
        if (!std::getline(std::cin, line)) {
            std::fputc('\n', stderr);
            return {transport::PasswordAnswer::kClosed, "", false};
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return {transport::PasswordAnswer::kConfirmed, line, false};
    }
    // One typed password is kept for the host's lifetime whatever the int argument, so a password
    // typed once is handed back on later requests within the same send.
    std::string GetTypedPassword(int) override { return m_typed; }
    void KeepTypedPassword(int, const std::string& password) override { m_typed = password; }
    // Saving a POP password does nothing, so a password typed here is not stored by this host.
    void StorePopPassword(int, const std::string&) override {}

private:
    std::string m_typed;
};

// Sends the mail `count` times through one session, as the program sends; the result text (empty
// on success) and the number of mails that went.
std::string SendMails(const SendOptions& options, DataStore& store, int slot,
                      const common::SendItemRecord& record, int& sent) {
    compose::SendEnvironment env;
    env.mail = compose::MakeOutgoingMailSettings(store.settings, store.folder, &store.secrets);
    // RunSend has matched slot to an in-use account, so the index lies inside the account array.
    env.account = store.settings.accounts[static_cast<std::size_t>(slot)];
    env.slot = slot;
    env.tlsPort = options.tlsPort;
    env.connectionTimeout = std::chrono::milliseconds(options.timeoutMs);
    env.commandTime = std::chrono::milliseconds(options.deadlineMs);
    env.repeat = options.count;
    if (options.log)
        env.logFolder = store.folder;
    ToolSendServerHost host;
    const compose::SendResult result = compose::SendMailItem(record, env, host, {}, nullptr);
    // A log that did not start is only reported; the send result is still returned.
    if (options.log && result.logFile.empty())
        std::fprintf(stderr, "cannot start the log in %s\n", store.folder.string().c_str());
    // sent is also set when the send fails, so the caller can count the mails that did not go.
    sent = result.sent;
    return result.errorText;
}

// Exit status: 2 for usage, a missing data folder or an unknown account; 1 for a lock not taken,
// an unreadable record, a missing attachment, a send error or a failed flush; else 0.
int RunSend(const Arguments& arguments) {
    SendOptions options;
    if (!ParseSendOptions(arguments, options))
        return 2;
    const Arguments& args = options.positional;
    if (args.size() != 3) {
        std::fprintf(stderr, "%s%s", kSendUsage, kRecordHelp);
        return 2;
    }
    std::error_code ec;
    if (!fs::is_directory(args[0], ec)) {
        std::fprintf(stderr, "no data folder %s\n", args[0].c_str());
        return 2;
    }
    // The lock object lives until the function returns, so it is held through reading and sending.
    const auto writeLock = LockForWriting(args[0]);
    if (!writeLock)
        return 1;
    DataStore store(args[0]);
    int slot = -1;
    // The first in-use account whose identName equals the argument wins; the loop stops once slot
    // is set.
    for (int i = 0; i < common::kAccountCount && slot < 0; ++i) {
        const common::CMailAccount& account = store.settings.accounts[static_cast<std::size_t>(i)];
        if (account.IsInUse() && account.identName == args[1])
            slot = i;
    }
    if (slot < 0) {
        std::fprintf(stderr, "no account named %s\n", args[1].c_str());
        return 2;
    }
    // The path is made absolute before it is stored in the record, and a failure here counts as
    // unreadable.
    const std::string recordPath = fs::absolute(args[2], ec).string();
    if (ec || !common::FileExists(recordPath)) {
        std::fprintf(stderr, "cannot read %s\n", args[2].c_str());
        return 1;
    }
    store::SendItemFileEnv env;
    env.mailRoot = common::MailRoot(store.folder);
    env.dataFolder = store.folder;
    common::SendItemRecord record;
    record.recordPath = recordPath;
    store::ReadSendItemRecord(recordPath, record, env);
    // The window asks before a mail goes without a file it names; here nobody can be asked.
    bool missing = false;
    // Every missing attachment is named before returning; each listed name is trimmed and mapped
    // against the data folder first.
    for (const std::string& listed : compose::SplitAttachmentList(record.attachments)) {
        const std::string path = common::MapStoredPath(common::TrimSpaces(listed), store.folder);
        if (!common::FileExists(path)) {
            std::fprintf(stderr, "the attachment %s is gone\n", path.c_str());
            missing = true;
        }
    }
    if (missing)
        return 1;
    // What the compose window fills from the account.
    const common::CMailAccount& account = store.settings.accounts[static_cast<std::size_t>(slot)];
    // From and Reply-To come from the account only when the record left them empty; the sender
    // address, server name and slot are always set from it.
    if (record.from.empty())
        record.from = common::FormatDisplayAddress(account.senderName, account.senderAddress);
    if (record.replyTo.empty())
        record.replyTo = account.replyAddress;
    record.mailFrom = account.senderAddress;
    record.server = account.identName;
    record.accountIndex = slot;

    int sent = 0;
    const std::string result = SendMails(options, store, slot, record, sent);
    if (!result.empty()) {
        std::fprintf(stderr, "%s\n", OneLine(result).c_str());
        // The unsent count is count minus sent: with --count 5 and 2 sent, "unsent", a tab and 3
        // are printed.
        std::printf("unsent\t%d\n", options.count - sent);
        std::fflush(stdout);
        return 1;
    }
    // On success, the count sent follows the message after a tab.
    std::printf("ﾒｰﾙ送信しました\t%d\n", sent);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

const Command kSend{
    "send",
    "send [--tls-port N] [--timeout-ms N] [--deadline-ms N] [--log] [--count N] DATA_DIR ACCOUNT "
    "RECORD_FILE   send the "
    "mail of a send-item record file through the account's send server (a missing POP password "
    "is read from standard input); prints \"ﾒｰﾙ送信しました\" and the count, or the error on standard error "
    "and \"unsent\" with the count not sent. --tls-port: the port that means TLS (465); --timeout-ms: the "
    "connection time-out; --deadline-ms: the bound of each SMTP command and its reply; --log: write Log.txt; "
    "--count: send the mail N times through one session",
    RunSend};

} // namespace
} // namespace tool
