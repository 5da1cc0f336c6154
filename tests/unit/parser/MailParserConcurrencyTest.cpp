// Two parses at once (the display worker and the user-interface thread) with one attachment
// folder: neither touches the other's files.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/Base64.h"
#include "common/MailRecords.h"
#include "parser/MailParser.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// MailWith builds a multipart/mixed mail with boundary b. It has a text part with the given text,
// then each file base64-encoded in lines of 76 characters, under its given file name.
std::string MailWith(const std::vector<std::pair<std::string, std::string>>& files, const std::string& text) {
    std::string mail = "Subject: " + text +
                       "\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n"
                       "--b\r\nContent-Type: text/plain\r\n\r\n" +
                       text + "\r\n";
    for (const auto& [name, bytes] : files) {
        std::string encoded = common::Base64Encode(bytes);
        mail +=
            "--b\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\"" +
            name + "\"\r\nContent-Transfer-Encoding: base64\r\n\r\n";
        for (std::size_t pos = 0; pos < encoded.size(); pos += 76)
            mail += encoded.substr(pos, 76) + "\r\n";
    }
    return mail + "--b--\r\n";
}

// Each seed gives a different but repeatable byte pattern, so a file written by the other thread
// would not match.
std::string Bytes(char seed, std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(seed + i * 13);
    return bytes;
}

} // namespace

TEST(MailParserConcurrency, TwoParsesWithOneAttachmentFolderKeepTheirFiles) {
    testsupport::TempDir dir;
    // Both mails name their attachments alike, as "Temp.txt" and "Attf" files would clash.
    const std::vector<std::pair<std::string, std::string>> filesA = {{"data.bin", Bytes('a', 300000)},
                                                                     {"data.bin", Bytes('b', 1000)}};
    const std::vector<std::pair<std::string, std::string>> filesB = {{"data.bin", Bytes('c', 200000)},
                                                                     {"other.bin", Bytes('d', 5000)}};
    WriteFile(dir / "a.eml", MailWith(filesA, "mail A"));
    WriteFile(dir / "b.eml", MailWith(filesB, "mail B"));

    // Each worker parses its own mail 25 times into its own text file, with the shared Attf
    // folder. It collects failures in its own vector, and these are checked after both threads
    // join.
    auto worker = [&](const char* mail, const char* text,
                      const std::vector<std::pair<std::string, std::string>>& files,
                      std::vector<std::string>& failures) {
        for (int round = 0; round < 25; ++round) {
            parser::MailParseRequest request;
            request.mailPath = (dir / mail).string();
            request.textPath = (dir / (std::string(mail) + ".txt")).string();
            request.attfPath = (dir / "Attf").string();
            common::CMailHeader header;
            parser::LoadMailFile(request, header);
            std::vector<std::string> paths;
            // attachmentNames is split on '|' into paths. With no bar, the whole string, even an
            // empty one, becomes the single path.
            for (std::size_t start = 0;;) {
                std::size_t bar = header.attachmentNames.find('|', start);
                paths.push_back(header.attachmentNames.substr(start, bar - start));
                if (bar == std::string::npos)
                    break;
                start = bar + 1;
            }
            // If the count is wrong, the names are recorded and the content checks for that round
            // are skipped.
            if (paths.size() != files.size()) {
                failures.push_back(std::string(mail) + ": " + header.attachmentNames);
                continue;
            }
            // Each listed path must hold the bytes of the attachment at the same index, so the
            // order of the list matters.
            for (std::size_t i = 0; i < files.size(); ++i)
                if (ReadFile(paths[i]) != files[i].second)
                    failures.push_back(paths[i] + " is not the attachment");
            // The text file must hold the text part followed by CRLF.
            if (ReadFile(request.textPath) != std::string(text) + "\r\n")
                failures.push_back(std::string(mail) + ": text file");
        }
    };
    std::vector<std::string> failuresA, failuresB;
    // std::cref and std::ref pass the vectors by reference, so the failures each thread records
    // are visible after join.
    std::thread a(worker, "a.eml", "mail A", std::cref(filesA), std::ref(failuresA));
    std::thread b(worker, "b.eml", "mail B", std::cref(filesB), std::ref(failuresB));
    a.join();
    b.join();
    EXPECT_TRUE(failuresA.empty()) << failuresA.front();
    EXPECT_TRUE(failuresB.empty()) << failuresB.front();
}
