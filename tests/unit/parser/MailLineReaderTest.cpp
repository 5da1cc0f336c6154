// The line reader cuts the same lines, at the same offsets, from a file read in steps of any size
// as from the text in memory: a CR LF split between two reads is one line end, not two.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "parser/MailLineReader.h"
#include "support/TempDir.h"

namespace {

struct Cut {
    std::vector<std::string> lines;
    std::vector<std::size_t> offsets;
};

Cut ReadAll(parser::MailLineReader& reader) {
    Cut cut;
    std::string_view line;
    while (reader.Next(line)) {
        cut.lines.emplace_back(line);
        cut.offsets.push_back(reader.lineOffset());
    }
    return cut;
}

} // namespace

TEST(MailLineReader, FileInAnyStepsCutsAsTheText) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a\r\nbc\r\n\r\nd", {"a", "bc", "", "d"}},
        {"a\nbc\n\nd\n", {"a", "bc", "", "d"}},
        {"a\rbc\r\rd\r", {"a", "bc", "", "d"}},
        {"a\r\r\nb\n\rc", {"a", "", "b", "", "c"}},
        {"\r\n\r\n", {"", ""}},
        {"no line end at all", {"no line end at all"}},
        {"x\r", {"x"}},
        {"", {}},
    };
    testsupport::TempDir dir;
    const std::filesystem::path path = dir.path() / "mail.eml";
    for (const Case& c : cases) {
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << c.text;
        }
        parser::MailLineReader fromText{std::string_view(c.text)};
        const Cut expected = ReadAll(fromText);
        EXPECT_EQ(expected.lines, c.lines) << c.text;
        for (std::size_t firstChunk : {1, 2, 3, 5, 8192}) {
            // Read to the end, and up to the size the file had when it was opened.
            for (bool sized : {false, true}) {
                parser::MailLineReader fromFile(path, firstChunk);
                ASSERT_TRUE(fromFile.ok());
                if (sized)
                    fromFile.EndAt(std::string_view(c.text).size());
                const Cut got = ReadAll(fromFile);
                EXPECT_EQ(got.lines, expected.lines) << c.text << " in steps from " << firstChunk << sized;
                EXPECT_EQ(got.offsets, expected.offsets)
                    << c.text << " in steps from " << firstChunk << sized;
            }
        }
    }
}

// A file that grew after it was opened is read up to its size then; one cut shorter meanwhile
// ends where it ends.
TEST(MailLineReader, SizeGivenEndsTheRead) {
    testsupport::TempDir dir;
    const std::filesystem::path path = dir.path() / "mail.eml";
    {
        std::ofstream out(path, std::ios::binary);
        out << "head\r\nbody\r\nappended later\r\n";
    }
    for (std::size_t firstChunk : {1, 4, 8192}) {
        parser::MailLineReader grown(path, firstChunk);
        grown.EndAt(14);
        EXPECT_EQ(ReadAll(grown).lines, (std::vector<std::string>{"head", "body", "ap"})) << firstChunk;
        parser::MailLineReader shrunk(path, firstChunk);
        shrunk.EndAt(1000);
        EXPECT_EQ(ReadAll(shrunk).lines, (std::vector<std::string>{"head", "body", "appended later"}))
            << firstChunk;
    }
}

TEST(MailLineReader, LineLongerThanAnyReadComesWhole) {
    testsupport::TempDir dir;
    const std::filesystem::path path = dir.path() / "mail.eml";
    const std::string longLine(3 * parser::MailLineReader::kChunk + 7, 'q');
    {
        std::ofstream out(path, std::ios::binary);
        out << "head\r\n" << longLine << "\r\ntail";
    }
    parser::MailLineReader reader(path, 16);
    const Cut got = ReadAll(reader);
    ASSERT_EQ(got.lines.size(), 3u);
    EXPECT_EQ(got.lines[1], longLine);
    EXPECT_EQ(got.offsets[2], 6 + longLine.size() + 2);
    EXPECT_EQ(got.lines[2], "tail");
}
