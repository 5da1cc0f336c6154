// Records everything the mail parser produces for a set of mails, so a change to the parser can
// be shown to leave every result byte for byte the same: run it before and after, compare the
// two files (cmp), and look at the first differing record.
//
// bench/parser-outputs.sh runs it over the fixtures and 5,000 generated mails.
//
// Usage: parser_outputs OUTFILE WORKDIR < list of mail paths
//        parser_outputs --parse MODE ROUNDS WORKDIR < list of mail paths
//
// For each mail and each mode (full text 0x20, the shown text 0x81B, the shown HTML page 0x880,
// header only 0x60), one record: the answer, every field of the header record, the text written
// and each saved part's name, size and FNV-1a hash. The parse's own attachment folder has a
// random name; it is written as "p-XXXXXX" wherever it shows.
//
// With --parse it only parses the mails ROUNDS times in MODE (a number, 0x.. for hexadecimal) and
// prints the time taken: a loop to run under a profiler.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/MailDate.h"
#include "common/MailRecords.h"
#include "parser/LoadMailMode.h"
#include "parser/MailParser.h"

namespace fs = std::filesystem;

namespace {

constexpr int kModes[] = {parser::LMF_RAWTEXT, 0x81B, parser::LMF_DISPLAY | parser::LMF_HTMLPAGE,
                          parser::LMF_RAWTEXT | parser::LMF_HEADERONLY};

uint64_t Fnv1a(std::string_view bytes) {
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text with each "<attf>/p-XXXXXX" written with X for the random part.
std::string Normalised(std::string text, const std::string& attf) {
    const std::string prefix = attf + "/p-";
    for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1))
        text.replace(at + prefix.size(), std::min<std::size_t>(6, text.size() - at - prefix.size()),
                     "XXXXXX");
    return text;
}

// A field as "name=<size>:bytes", so any byte may stand in it.
void Field(std::string& out, std::string_view name, std::string_view value) {
    out += name;
    out += '=';
    out += std::to_string(value.size());
    out += ':';
    out += value;
    out += '\n';
}

std::string Record(const std::string& mail, int mode, const fs::path& work) {
    const fs::path attf = work / "attf";
    const fs::path text = work / "Temp.txt";
    fs::remove_all(attf);
    fs::remove(text);
    fs::create_directories(attf);
    parser::MailParseRequest request;
    request.mode = mode;
    request.mailPath = mail;
    request.textPath = text.string();
    request.attfPath = attf.string();
    common::CMailHeader header;
    // A mail without a readable Received date gets the time of the parse.
    const std::string before = common::ParseMailDate(common::FormatRfc822Date(true));
    std::string answer = parser::LoadMailFile(request, header);
    const std::string after = common::ParseMailDate(common::FormatRfc822Date(true));
    const bool receivedDateIsNow = header.receivedDate == before || header.receivedDate == after;

    std::string out = "== " + mail + " mode " + std::to_string(mode) + "\n";
    Field(out, "answer", answer);
    out += "flags=" + std::to_string(header.flags) + " parserWord=" + std::to_string(header.parserWord) +
           " size=" + std::to_string(header.size) + " mark=" + std::to_string(header.mark) +
           " replyState=" + std::to_string(header.replyState) + "\n";
    const std::pair<const char*, const std::string*> fields[] = {
        {"markText", &header.markText},
        {"date", &header.date},
        {"receivedDate", receivedDateIsNow ? nullptr : &header.receivedDate},
        {"fromAddress", &header.fromAddress},
        {"fromName", &header.fromName},
        {"workText1", &header.workText1},
        {"workText2", &header.workText2},
        {"toLine", &header.toLine},
        {"ccLine", &header.ccLine},
        {"replyTo", &header.replyTo},
        {"subject", &header.subject},
        {"receivedLines", &header.receivedLines},
        {"filePath", &header.filePath},
        {"attachmentNames", &header.attachmentNames},
        {"threadTopic", &header.threadTopic},
        {"threadIndex", &header.threadIndex},
        {"otherLines", &header.otherLines},
        {"mailer", &header.mailer},
        {"callerText", &header.callerText},
        {"messageId", &header.messageId},
        {"references", &header.references},
    };
    for (const auto& [name, value] : fields)
        Field(out, name, value ? Normalised(*value, attf.string()) : std::string("<now>"));
    Field(out, "text", fs::exists(text) ? Normalised(ReadAll(text), attf.string()) : std::string("<none>"));
    std::vector<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(attf)) {
        if (!entry.is_regular_file())
            continue;
        std::string bytes = ReadAll(entry.path());
        char line[64];
        std::snprintf(line, sizeof line, " %zu %016llx", bytes.size(),
                      static_cast<unsigned long long>(Fnv1a(bytes)));
        files.push_back(entry.path().filename().string() + line);
    }
    std::sort(files.begin(), files.end());
    for (const std::string& file : files)
        out += "part " + file + "\n";
    return out;
}

// Parses every mail `rounds` times in `mode`, the text and the parts under `work`.
int ParseOnly(int mode, int rounds, const fs::path& work) {
    std::vector<std::string> mails;
    for (std::string mail; std::getline(std::cin, mail);)
        if (!mail.empty())
            mails.push_back(mail);
    parser::MailParseRequest request;
    request.mode = mode;
    request.textPath = (work / "Temp.txt").string();
    request.attfPath = (work / "attf").string();
    double seconds = 0;
    double fastest = 1e9;
    for (int round = 0; round < rounds; ++round) {
        fs::remove_all(work / "attf");
        fs::create_directories(work / "attf");
        const auto start = std::chrono::steady_clock::now();
        for (const std::string& mail : mails) {
            request.mailPath = mail;
            common::CMailHeader header;
            parser::LoadMailFile(request, header);
        }
        const double taken = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        seconds += taken;
        fastest = std::min(fastest, taken);
    }
    std::printf("%zu mails, mode 0x%x, %d rounds: %.1f ms a round, the fastest %.1f ms\n", mails.size(), mode,
                rounds, seconds * 1000 / rounds, fastest * 1000);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string_view(argv[1]) == "--parse")
        return ParseOnly(static_cast<int>(std::strtol(argv[2], nullptr, 0)), std::atoi(argv[3]), argv[4]);
    if (argc != 3) {
        std::cerr << "usage: parser_outputs OUTFILE WORKDIR < mail paths\n";
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    const fs::path work = argv[2];
    fs::create_directories(work);
    std::string mail;
    long count = 0;
    while (std::getline(std::cin, mail)) {
        if (mail.empty())
            continue;
        for (int mode : kModes)
            out << Record(mail, mode, work);
        ++count;
    }
    std::cerr << count << " mails recorded\n";
    return out ? 0 : 1;
}
