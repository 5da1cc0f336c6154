/*
 * Writes a stored mail out as a plain-text file. SaveMailAsText checks that the file exists,
 * parses it in raw-text mode with the body captured into a string, and writes the header lines and
 * body from FormatMailAsText through WriteFileAtomically. Errors come back as message text; an
 * empty answer means the file was written.
 */
#include "reading/MailTextSave.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "common/AtomicFile.h"
#include "common/PathUtil.h"
#include "common/TextUtil.h"
#include "parser/LoadMailMode.h"

namespace reading {

std::string FormatMailAsText(const common::CMailHeader& header, std::string_view bodyText) {
    std::string out;
    // Each call appends both parts and CR LF; the To and Cc lines are written with one argument
    // because they already carry their field name.
    auto line = [&out](std::string_view a, std::string_view b = {}) {
        out.append(a);
        out.append(b);
        out.append("\r\n");
    };
    line("Date: ", header.date);
    line("From: ", common::FormatDisplayAddress(header.fromName, header.fromAddress));
    line(header.toLine);
    if (!header.replyTo.empty())
        line("Reply-To: ", header.replyTo);
    if (!header.ccLine.empty())
        line(header.ccLine);
    if (!header.attachmentNames.empty()) {
        line("添付ファイル:");
        std::string_view names = header.attachmentNames;
        // The names are split at "|" and empty pieces are skipped, so "a.pdf||b.png" writes two
        // lines.
        while (!names.empty()) {
            const std::size_t bar = names.find('|');
            const std::string_view one = names.substr(0, bar);
            if (!one.empty())
                line(common::GetFileNameOfPath(std::string(one)));
            // Once no bar is left, the last piece has been written and the loop ends.
            names = bar == std::string_view::npos ? std::string_view() : names.substr(bar + 1);
        }
    }
    line("Subject: ", header.subject);
    // The empty line ends the header, and the body is appended as it is, with no line ends added.
    line("");
    out.append(bodyText);
    return out;
}

std::string SaveMailAsText(const std::string& mailPath, const std::filesystem::path& target,
                           const std::filesystem::path& attfFolder, const MailParseContext& context) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(mailPath, ec))
        return "メールファイルを読み込めませんでした\n" + mailPath;
    std::string text;
    parser::MailParseRequest request =
        MakeMailParseRequest(parser::LMF_RAWTEXT, mailPath, std::string(), attfFolder.string(), context);
    // With an empty text path, the body goes into `text` instead of a file.
    request.textOut = &text;
    common::CMailHeader header;
    // The result of LoadMailFile is not looked at; whatever header and text it leaves are written.
    parser::LoadMailFile(request, header);
    if (!common::WriteFileAtomically(target, FormatMailAsText(header, text)))
        return "ファイルを作成できませんでした\n" + target.string() + "\n" + std::strerror(errno);
    return {};
}

} // namespace reading
