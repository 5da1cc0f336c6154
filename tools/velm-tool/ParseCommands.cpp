// velm-tool parse: each mail through the mail parser, its text file and attachments written into
// OUTDIR/1, OUTDIR/2, ..., its header record printed one field a line.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <system_error>

#include "Commands.h"
#include "ToolText.h"
#include "common/MailRecords.h"
#include "parser/MailParser.h"

namespace tool {

namespace {

// The folder of one mail: a single mkdir where OUTDIR is there, as it is from the second mail on.
bool MakeMailFolder(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), 0777) == 0)
        return true;
    std::error_code ec;
    return std::filesystem::create_directories(folder, ec) ||
           (!ec && std::filesystem::is_directory(folder, ec));
}

void PrintHeader(const common::CMailHeader& h) {
    char flags[16];
    std::snprintf(flags, sizeof flags, "0x%x", static_cast<unsigned>(h.flags));
    PrintField("Flags", flags);
    PrintField("ParserWord", std::to_string(h.parserWord));
    PrintField("Size", std::to_string(h.size));
    PrintField("Mark", std::to_string(h.mark));
    PrintField("ReplyState", std::to_string(h.replyState));
    PrintField("MarkText", h.markText);
    PrintField("Date", h.date);
    PrintField("ReceivedDate", h.receivedDate);
    PrintField("From", h.fromAddress);
    PrintField("FromName", h.fromName);
    PrintField("WorkText1", h.workText1);
    PrintField("WorkText2", h.workText2);
    PrintField("ToLine", h.toLine);
    PrintField("CcLine", h.ccLine);
    PrintField("ReplyTo", h.replyTo);
    PrintField("Subject", h.subject);
    PrintField("ReceivedLines", h.receivedLines);
    PrintField("FilePath", h.filePath);
    PrintField("AttachmentNames", h.attachmentNames);
    PrintField("ThreadTopic", h.threadTopic);
    PrintField("ThreadIndex", h.threadIndex);
    PrintField("OtherLines", h.otherLines);
    PrintField("Mailer", h.mailer);
    PrintField("CallerText", h.callerText);
    PrintField("MessageId", h.messageId);
    PrintField("References", h.references);
}

int RunParse(const Arguments& args) {
    int mode = parser::LMF_RAWTEXT;
    std::size_t first = 0;
    if (!args.empty() && args[0] == "--mode") {
        if (args.size() < 2) {
            std::fprintf(stderr, "usage: velm-tool parse [--mode HEX] OUTDIR MAIL...\n");
            return 2;
        }
        char* end = nullptr;
        mode = static_cast<int>(std::strtol(args[1].c_str(), &end, 16));
        if (args[1].empty() || *end != '\0') {
            std::fprintf(stderr, "not a hexadecimal mode: %s\n", args[1].c_str());
            return 2;
        }
        first = 2;
    }
    if (args.size() < first + 2) {
        std::fprintf(stderr, "usage: velm-tool parse [--mode HEX] OUTDIR MAIL...\n");
        return 2;
    }
    const std::filesystem::path outDir = args[first];
    int failures = 0;
    for (std::size_t i = first + 1; i < args.size(); ++i) {
        std::filesystem::path folder = outDir / std::to_string(i - first);
        if (!MakeMailFolder(folder)) {
            std::fprintf(stderr, "cannot create %s\n", folder.c_str());
            return 1;
        }
        parser::MailParseRequest request;
        request.mode = mode;
        request.mailPath = args[i];
        request.textPath = (folder / "Temp.txt").string();
        request.attfPath = folder.string();
        common::CMailHeader header;
        // A mail that was read answers its text file's path; only one that answered nothing
        // (or was read for its header alone) is looked at again.
        std::error_code ec;
        if (parser::LoadMailFile(request, header).empty() && !std::filesystem::is_regular_file(args[i], ec)) {
            std::fprintf(stderr, "cannot read %s\n", args[i].c_str());
            ++failures;
        }
        PrintHeader(header);
        std::fputc('\n', stdout);
    }
    return std::fflush(stdout) == 0 && failures == 0 ? 0 : 1;
}

const Command kParse{
    "parse", "parse [--mode HEX] OUTDIR MAIL... parse mails (mode default 20) into OUTDIR/1, OUTDIR/2, ...",
    RunParse};

} // namespace
} // namespace tool
