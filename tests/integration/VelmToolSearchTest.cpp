// `velm-tool search` over a store of real mails (ISO-2022-JP, UTF-8 base64, quoted-printable,
// HTML only, attachments, sealed mails, send items, an address list, backup months) against the
// hits python's email package finds in the same store.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/AtomicFile.h"
#include "common/SecretBox.h"
#include "integration/VelmToolRun.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

const std::string kScript = (fs::path(VELM_FIXTURES).parent_path() / "integration/search_store.py").string();

// The store, made once: python writes it, and the mails named as sealed are sealed here.
class SearchStore {
public:
    SearchStore() {
        const testsupport::ProcessRun made =
            testsupport::RunProcess({"/usr/bin/python3", kScript, "make", data()});
        EXPECT_EQ(made.exitCode, 0) << made.err;
        const common::SecretBox box(data());
        for (const auto& entry : fs::recursive_directory_iterator(data() + "/Mail")) {
            const std::string name = entry.path().filename().string();
            if (!entry.is_regular_file() || !name.ends_with("_00100000.eml"))
                continue;
            const std::string plain = *common::ReadFileBytes(entry.path());
            const std::string sealed = box.ScrambleText(plain);
            EXPECT_TRUE(common::SecretBox::IsScrambledText(sealed));
            testsupport::WriteFile(entry.path(), sealed);
            ++sealedCount;
        }
    }
    std::string data() const { return (m_dir / "data").string(); }
    int sealedCount = 0;

private:
    testsupport::TempDir m_dir;
};

const SearchStore& Store() {
    static const std::unique_ptr<SearchStore> store = std::make_unique<SearchStore>();
    return *store;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    fields.push_back(line.substr(start));
    return fields;
}

std::string WithoutBlanks(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// One hit as both sides can state it: a folder's list id depends on its load order, an address
// list cell on the address book's columns, and a decoded header field's blanks around encoded
// words on the decoder; the rest must agree exactly.
std::string Comparable(const std::string& line) {
    std::vector<std::string> f = Fields(line);
    if (f.size() != 7)
        return "malformed: " + line;
    const int listId = std::atoi(f[4].c_str());
    if (listId >= 21000 && listId <= 21049)
        f[4] = "folder";
    if (f[0] == "宛先リスト")
        f[2] = "*";
    if (f[1] == "Cc:" || f[1] == "To:")
        f[2] = WithoutBlanks(f[2]);
    std::string out;
    for (const std::string& field : f)
        out += field + "|";
    return out;
}

std::vector<std::string> Comparables(const std::string& output) {
    std::vector<std::string> out;
    for (const std::string& line : Lines(output))
        out.push_back(Comparable(line));
    std::sort(out.begin(), out.end());
    return out;
}

struct SearchCase {
    const char* name;
    std::vector<std::string> args; // the word and the options
    int minimumHits;               // guards against a truth that found nothing by mistake
};

class VelmToolSearchTest : public testing::TestWithParam<SearchCase> {};

TEST_P(VelmToolSearchTest, FindsWhatPythonFinds) {
    const SearchStore& store = Store();
    ASSERT_EQ(store.sealedCount, 2);
    std::vector<std::string> tool = {"search", store.data()};
    tool.insert(tool.end(), GetParam().args.begin(), GetParam().args.end());
    const testsupport::ProcessRun run = testsupport::RunVelmTool(tool);
    std::vector<std::string> python = {"/usr/bin/python3", kScript, "truth", store.data()};
    python.insert(python.end(), GetParam().args.begin(), GetParam().args.end());
    const testsupport::ProcessRun truth = testsupport::RunProcess(python);
    ASSERT_EQ(truth.exitCode, 0) << truth.err;

    if (truth.out == "refused\n") {
        EXPECT_EQ(run.exitCode, 3);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("検索文字列に誤りがあります"), std::string::npos) << run.err;
        return;
    }
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Comparables(run.out), Comparables(truth.out)) << run.out;
    EXPECT_GE(static_cast<int>(Lines(run.out).size()), GetParam().minimumHits);
    EXPECT_EQ(run.out.find("/Dust/"), std::string::npos) << "the trash is never searched";
}

INSTANTIATE_TEST_SUITE_P(
    Words, VelmToolSearchTest,
    testing::Values(
        SearchCase{"Contains", {"kiwi"}, 8}, SearchCase{"ContainsWithCase", {"KIWI", "--case"}, 1},
        SearchCase{"ContainsJapanese", {"林檎"}, 3}, SearchCase{"MixedCase", {"Mango"}, 4},
        SearchCase{"MixedCaseWithCase", {"Mango", "--case"}, 2}, SearchCase{"Exact", {"Kiwi", "--exact"}, 1},
        SearchCase{"ExactWithCase", {"Kiwi", "--exact", "--case"}, 0},
        SearchCase{"ExactMango", {"mango", "--exact"}, 2}, SearchCase{"InnerStar", {"red*apple"}, 1},
        SearchCase{"CcName", {"鈴木"}, 1}, SearchCase{"ToField", {"tanaka"}, 1},
        SearchCase{"ToName", {"花子"}, 1}, SearchCase{"Cc", {"suzuki"}, 3},
        SearchCase{"SubjectCell", {"papaya"}, 2}, SearchCase{"Backups", {"kiwi", "--backup"}, 16},
        SearchCase{"BackupRange", {"basket", "--backup", "202306", "202402"}, 9},
        SearchCase{"TwoStars", {"ki**wi"}, 0}, SearchCase{"TwoInnerStars", {"k*i*wi"}, 0},
        SearchCase{"TrailingStar", {"kiwi*"}, 0}),
    [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

} // namespace
