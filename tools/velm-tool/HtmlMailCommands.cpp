// velm-tool html-mail and html-to-text: the MIME body of an HTML mail and the text part of a page.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Commands.h"
#include "common/PathUtil.h"
#include "compose/HtmlText.h"
#include "compose/MimeBody.h"

namespace fs = std::filesystem;

namespace tool {

namespace {

constexpr const char* kHtmlMailUsage =
    "usage: velm-tool html-mail [--kind N] [--attach PATH]... [--seed N] HTML_FILE\n"
    "  Prints the MIME header lines and body of an HTML mail made of HTML_FILE. Images the page\n"
    "  names relative to the file's folder, or inside it, are embedded (kinds 2 and 3); other local\n"
    "  files are not. --kind 1 or 3 attaches a small text file \"note.txt\" made for the run, so that\n"
    "  the mixed kinds can be shown (the page's images decide between 1 and 3); --attach adds a file\n"
    "  (a missing one is reported). Embedded images and missing attachments are listed on stderr;\n"
    "  the exit code is 1 when an attachment is missing.\n";

// This succeeds only when every byte is written and the flush succeeds, so a closed pipe or a full
// disk gives exit 1.
bool WriteOut(const std::string& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
}

// The entire text must be a base-10 number in [low, high]. "" and "3x" fail the end checks, "-1"
// fails a low of 0, and an overflow clamped by strtol to LONG_MAX fails the high check.
bool ParseNumber(const std::string& text, long low, long high, long& value) {
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return end != text.c_str() && *end == '\0' && value >= low && value <= high;
}

// An option with a bad value falls through to the usage branch. For example, "--kind 5" fails
// ParseNumber, and "--kind" starts with "--", so the run exits 2. A second file argument also
// exits 2.
int RunHtmlMail(const Arguments& args) {
    long kind = 0;
    std::optional<uint32_t> seed;
    std::string attachments;
    std::string file;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        long value = 0;
        if (arg == "--kind" && i + 1 < args.size() && ParseNumber(args[i + 1], 0, 3, value)) {
            kind = value;
            ++i;
        } else if (arg == "--seed" && i + 1 < args.size() && ParseNumber(args[i + 1], 0, 0x7FFFFFFF, value)) {
            seed = static_cast<uint32_t>(value);
            ++i;
        } else if (arg == "--attach" && i + 1 < args.size()) {
            // Attachments are joined with '|'; for example, "--attach a --attach b" gives "a|b".
            attachments += (attachments.empty() ? "" : "|") + args[++i];
        } else if (file.empty() && !arg.starts_with("--")) {
            file = arg;
        } else {
            std::fputs(kHtmlMailUsage, stderr);
            return 2;
        }
    }
    if (file.empty()) {
        std::fputs(kHtmlMailUsage, stderr);
        return 2;
    }
    const std::optional<std::string> page = common::ReadWholeFile(file);
    if (!page) {
        std::fprintf(stderr, "html-mail: cannot read %s\n", file.c_str());
        return 1;
    }
    fs::path noteFolder;
    // Kinds 1 and 3 have bit 0 set. mkdtemp replaces the XXXXXX in `pattern` in place, so
    // `noteFolder` receives the folder's real name.
    if (kind & 1) {
        std::string pattern = (fs::temp_directory_path() / "velm-html-mail-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::fprintf(stderr, "html-mail: cannot make a temporary folder\n");
            return 1;
        }
        noteFolder = pattern;
        const fs::path note = noteFolder / "note.txt";
        if (FILE* out = std::fopen(note.c_str(), "wb")) {
            std::fputs("A small attachment.\r\n", out);
            std::fclose(out);
        }
        // note.txt is put first, so "--kind 3 --attach x" gives "<tmp>/note.txt|x".
        attachments = note.string() + (attachments.empty() ? "" : "|") + attachments;
    }
    compose::MimeBodyInput input;
    input.html = *page;
    // The HTML file's absolute parent folder is the base against which the page's relative image
    // names are resolved.
    input.folder = fs::absolute(fs::path(file)).parent_path();
    input.attachments = attachments;
    // Without --seed, the optional stays empty and is passed on as empty.
    input.seed = seed;
    const compose::MimeBodyResult result = compose::BuildMimeBody(input);
    // The temporary folder is removed once the body is built; an error while removing is ignored.
    if (!noteFolder.empty()) {
        std::error_code error;
        fs::remove_all(noteFolder, error);
    }
    // Diagnostics go to standard error, so standard output holds only the MIME text.
    for (const fs::path& image : result.embeddedImages)
        std::fprintf(stderr, "embedded: %s\n", image.c_str());
    for (const std::string& missing : result.missingAttachments)
        std::fprintf(stderr, "missing attachment: %s\n", missing.c_str());
    // The text is printed even when building reported a missing attachment; the exit code then
    // becomes 1.
    if (!WriteOut(result.text))
        return 1;
    return result.success ? 0 : 1;
}

int RunHtmlToText(const Arguments& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: velm-tool html-to-text HTML_FILE\n");
        return 2;
    }
    const std::optional<std::string> page = common::ReadWholeFile(args[0]);
    if (!page) {
        std::fprintf(stderr, "html-to-text: cannot read %s\n", args[0].c_str());
        return 1;
    }
    // The exit code is 1 only when the file cannot be read or the output cannot be written.
    return WriteOut(compose::HtmlToPlainText(*page)) ? 0 : 1;
}

const Command kHtmlMail{
    "html-mail",
    "html-mail [--kind N] [--attach PATH]... [--seed N] HTML_FILE   MIME body of an HTML mail "
    "(--kind 1/3 adds a note.txt attachment)",
    RunHtmlMail};
const Command kHtmlToText{"html-to-text", "html-to-text HTML_FILE         the text part of an HTML page",
                          RunHtmlToText};

} // namespace

} // namespace tool
