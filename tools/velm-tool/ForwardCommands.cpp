// velm-tool forward-mail: the automatic forward a mail received into a folder would produce under
// the folder's "custom.txt": the queued record's fields and the message as it would go, or why
// nothing is forwarded. Nothing is written into the data folder and nothing is sent.

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "Commands.h"
#include "DataStore.h"
#include "WriteLock.h"
#include "common/AtomicFile.h"
#include "common/DataFolder.h"
#include "compose/ForwardMail.h"
#include "compose/OutgoingMail.h"
#include "parser/MailParser.h"
#include "store/FolderSettings.h"
#include "store/MailState.h"

namespace tool {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage = "usage: velm-tool forward-mail DATA_DIR FOLDER MAIL_FILE\n"
                               "FOLDER is a mail folder (absolute, or below the data folder's mail root)\n"
                               "whose \"custom.txt\" holds the forwarding settings.\n";

// Empty fields print no line, so only the parts of the record that were filled appear.
void PrintField(const char* key, const std::string& value) {
    if (!value.empty())
        std::printf("%s: %s\n", key, value.c_str());
}

int RunForwardMail(const Arguments& args) {
    if (args.size() != 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::error_code ec;
    if (!fs::is_directory(args[0], ec)) {
        std::fprintf(stderr, "no data folder %s\n", args[0].c_str());
        return 2;
    }
    // The lock lives in `writeLock` until the function returns. If it cannot be taken, the run
    // stops with 1 before anything is read.
    const auto writeLock = LockForWriting(args[0]);
    if (!writeLock)
        return 1;
    DataStore store(args[0]);
    fs::path folderPath = args[1];
    // A FOLDER that is not an existing directory is taken relative to the mail root; for example,
    // "inbox" becomes MailRoot(data)/inbox. The result is not checked here, because
    // LoadFolderSettings below reports a folder without settings.
    if (!fs::is_directory(folderPath, ec))
        folderPath = common::MailRoot(store.folder) / args[1];
    // Making the mail path absolute keeps the header's path, and anything planned from it,
    // independent of the current directory.
    const std::string mailPath = fs::absolute(args[2], ec).string();
    if (!fs::is_regular_file(mailPath, ec)) {
        std::fprintf(stderr, "cannot read %s\n", args[2].c_str());
        return 1;
    }
    store::FolderSettings settings;
    if (!store::LoadFolderSettings(folderPath, settings, store.secrets)) {
        std::fprintf(stderr, "no settings file in %s\n", folderPath.string().c_str());
        return 1;
    }

    // The header as the receive run hands it on: flags for HTML and attachments included.
    parser::MailParseRequest request;
    std::string text;
    request.mode = parser::LMF_RAWTEXT;
    request.mailPath = mailPath;
    request.textOut = &text;
    request.countAttachmentsOnly = true;
    // The parser gets the store's own test for scrambled files, together with the secrets, so
    // scrambled mails are read as the receive run would read them.
    request.isScrambled = [](const std::string& path) { return store::IsMailFileScrambled(path); };
    request.secrets = &store.secrets;
    common::CMailHeader header;
    parser::LoadMailFile(request, header);
    // The path is set after parsing, so the header carries the absolute path whatever the parser
    // filled in.
    header.filePath = mailPath;

    compose::ForwardFolder folder;
    folder.folderPath = folderPath;
    folder.forwarding = settings.forwarding;
    folder.server = settings.replyServer;
    compose::ForwardEnvironment env;
    env.dataFolder = store.folder;
    env.accounts = store.settings.accounts;
    env.optionsWord = store.settings.optionsWord;
    env.secrets = &store.secrets;
    compose::ForwardPlan plan = compose::PlanForwardMail(header, folder, env);
    // A mail the plan declines is a normal outcome: the reason is printed on standard output and
    // the exit code stays 0.
    if (!plan.forwarded) {
        std::printf("not forwarded: %s\n", plan.reason.c_str());
        return 0;
    }
    common::SendItemRecord& record = plan.record;
    std::printf("Kind: %s\n", plan.asIs ? "unchanged" : "text");
    PrintField("To", record.to);
    PrintField("Subject", record.subject);
    PrintField("From", record.from);
    PrintField("Reply-To", record.replyTo);
    PrintField("pCc", record.pcc);
    PrintField("Server", record.server);
    PrintField("MailFrom", record.mailFrom);
    PrintField("MailFile", record.mailFile);
    PrintField("FtpName", record.ftpName);
    // The blank line separates the record's fields from the message printed after them.
    std::printf("\n");

    // The unchanged forward sends a marked copy; it lives in a work file only while printed.
    fs::path copy;
    // For an unchanged forward, `record.forward` points at a marked copy in the temporary
    // directory, named with the process id. The copy is removed right after BuildOutgoingMail,
    // before formatting, whether or not building succeeded.
    if (plan.asIs) {
        const std::optional<std::string> mail = common::ReadFileBytes(mailPath);
        copy = fs::temp_directory_path() / ("velm-forward-" + std::to_string(::getpid()) + ".eml");
        // If the mail cannot be read, the write is skipped by short-circuit, and both failures
        // give the same message and exit 1.
        if (!mail || !common::WriteFileAtomically(copy, compose::MarkAutoForwarded(*mail))) {
            std::fprintf(stderr, "cannot write a work copy\n");
            return 1;
        }
        record.forward = copy.string();
    }
    compose::PrepareForwardForSending(record);
    compose::OutgoingMail mail = compose::BuildOutgoingMail(
        record, compose::MakeOutgoingMailSettings(store.settings, store.folder, &store.secrets));
    if (!copy.empty())
        fs::remove(copy, ec);
    // There are two failure paths: no message object, reported with the result's errorText, or a
    // message whose FormatMessage fails, reported with its own m_errorText.
    if (!mail.message || !mail.message->FormatMessage()) {
        std::fprintf(stderr, "%s\n",
                     mail.message ? mail.message->m_errorText.c_str() : mail.errorText.c_str());
        return 1;
    }
    // The header and body are written as raw bytes, with nothing added between them.
    std::fwrite(mail.message->m_header.data(), 1, mail.message->m_header.size(), stdout);
    std::fwrite(mail.message->m_body.data(), 1, mail.message->m_body.size(), stdout);
    return 0;
}

} // namespace

// This object is static inside namespace tool, so it has internal linkage like the commands in the
// anonymous namespaces of the other files.
static const Command kForwardMail{"forward-mail",
                                  "forward-mail DATA_DIR FOLDER MAIL_FILE   the automatic forward of a mail "
                                  "received into FOLDER",
                                  RunForwardMail};

} // namespace tool
