// The fixture mails of tests/fixtures/mail (made by real mail tools, see
// scripts/make-mail-fixtures.sh) parsed with `velm-tool parse` and held against other readers of
// the same files: the attachment bytes against munpack and ripmime, the subject and the sender
// against Python's email package, and the header flags against the parser's own rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/Process.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;

namespace {

const char* const kPython = "/usr/bin/python3"; // Debian's: its email package is the reference
const char* const kMunpack = "/usr/bin/munpack";
const char* const kRipmime = "/usr/bin/ripmime";

// The header flag bits the parser itself sets; other bits of the word belong to other code.
constexpr uint32_t kParserFlagBits =
    0x10 | 0x20 | 0x40 | 0x80 | 0x100 | 0x800 | 0x1000 | 0x1000000 | 0x10000000 | 0x20000000 | 0x40000000;

struct MailCase {
    const char* file;
    uint32_t flags;           // after a full parse (mode 0x20, plain text)
    uint32_t headerOnlyFlags; // after a header-only parse (mode 0x60): the read stops at the first body line
    int attachments;          // entries of AttachmentNames
    int inlineImages;         // files saved for cid: images, not listed as attachments
    bool wholeMessagePart;    // a message/rfc822 part is kept whole, which the tools do not do
    const char* bodyPhrase;   // text the decoded text file must hold (UTF-8)
};

// Flags: 0x10 a part stored as a file, 0x20 an HTML part not stored as a file, 0x40 X-Priority 1
// or 2, 0x80 X-Priority above 3, 0x800 Disposition-Notification-To, 0x1000 a Reply-To. In the
// header-only mode a multipart mail whose first part is text shows nothing of its later parts.
const MailCase kCases[] = {
    // ISO-2022-JP text, an attachment named by an RFC 2231 ISO-2022-JP parameter.
    {"py-jis-rfc2231.eml", 0x10, 0, 1, 0, false, "見積書を添付します。"},
    {"py-jis-rfc2231-lf.eml", 0x10, 0, 1, 0, false, "見積書を添付します。"},
    // The name in four numbered segments; X-Priority 1 and a receipt request.
    {"py-jis-rfc2231-segments.eml", 0x10 | 0x40 | 0x800, 0x40 | 0x800, 1, 0, false, "売上報告書を送ります。"},
    // A base64 UTF-8 body with an emoji (nothing may be lost on the way to UTF-8), a PDF, a Reply-To.
    {"py-utf8-attachment.eml", 0x10 | 0x1000, 0x1000, 1, 0, false, "絵文字 🎉 も入ります。"},
    {"py-alternative.eml", 0x20, 0, 0, 0, false, "今週は特にありません。"},
    // The image of a multipart/related carries a disposition and a name: it is an attachment.
    {"py-html-cid.eml", 0x10 | 0x20, 0, 1, 0, false, "See the new logo"},
    {"py-html-cid-lf.eml", 0x10 | 0x20, 0, 1, 0, false, "See the new logo"},
    // A Content-ID only: saved under its id for the page, not listed; the HTML part is the first.
    {"py-html-cid-nodisp.eml", 0x20, 0x20, 0, 1, false, "inline only"},
    {"py-forward-rfc822.eml", 0x10, 0, 1, 0, true, "元のメールを転送します。"},
    // The delivery-status part ends the read: the returned mail behind it is not stored.
    {"py-dsn.eml", 0, 0, 0, 0, false, "could not be delivered"},
    // Both attachments named memo.txt survive.
    {"py-same-name.eml", 0x10, 0, 2, 0, false, "Two files, one name."},
    {"py-qp-sjis.eml", 0, 0, 0, 0, false, "機種依存文字: ①②③"},
    {"py-eucjp.eml", 0x80, 0x80, 0, 0, false, "EUC-JPの本文です。"},
    {"py-latin1.eml", 0, 0, 0, 0, false, "Café crème à 10h, déjà vu."},
    // mpack's boundary is "-": its separators are "---" and its end "-----".
    {"mpack.eml", 0x10, 0, 1, 0, false, "The data file is attached."},
    {"mpack-crlf.eml", 0x10, 0, 1, 0, false, "The data file is attached."},
    {"swaks.eml", 0x10, 0, 2, 0, false, "Two files attached."},
    {"swaks-lf.eml", 0x10, 0, 2, 0, false, "Two files attached."},
    // neomutt's text attachment has no Content-Transfer-Encoding line: still a file (7bit).
    {"neomutt-jis.eml", 0x10, 0, 2, 0, false, "資料を添付します。"},
    {"neomutt-jis-crlf.eml", 0x10, 0, 2, 0, false, "資料を添付します。"},
    {"nkf-jis.eml", 0, 0, 0, 0, false, "議事録をお送りします。"},
};

// Line-end variants made from a fixture; each must parse exactly like the fixture it came from.
struct LineEndVariant {
    const char* file;
    const char* original;
};
const LineEndVariant kVariants[] = {
    {"py-jis-rfc2231-lf.eml", "py-jis-rfc2231.eml"},
    {"py-html-cid-lf.eml", "py-html-cid.eml"},
    {"swaks-lf.eml", "swaks.eml"},
    {"neomutt-jis-crlf.eml", "neomutt-jis.eml"},
    {"mpack-crlf.eml", "mpack.eml"},
};

void PrintTo(const MailCase& c, std::ostream* os) {
    *os << c.file;
}

// Where the parser's rules give another value than Python's email package, by design.
struct PrescribedValue {
    const char* file;
    const char* field;
    const char* value;
    const char* reason;
};
const PrescribedValue kPrescribed[] = {
    {"neomutt-jis.eml", "Subject", "資料の送付(neomutt)",
     "blanks right after an encoded word's \"?=\" vanish"},
    {"neomutt-jis-crlf.eml", "Subject", "資料の送付(neomutt)",
     "blanks right after an encoded word's \"?=\" vanish"},
    {"py-dsn.eml", "FromName", "(Mail Delivery System)",
     "an address without \"<\": the text behind the address is the name, the comment included"},
    // Attachment names, joined by "|"; "*" stands for any name the list does not hold yet. An
    // RFC 2231 name in a charset other than ISO-2022-JP ("utf-8''...") is decoded, as Python does,
    // not kept with its charset prefix: no entry here.
    {"py-forward-rfc822.eml", "Attachments", "Temp4.txt",
     "a part without a name is saved as \"Temp\" and the number of parts met so far: part 0, the part "
     "before the first boundary, the text and this one"},
    {"py-same-name.eml", "Attachments", "memo.txt|*", "both attachments of one name survive under two names"},
};

// Fields that legitimately differ between two parses of the same mail in another file: the
// received date is the time of the parse when the mail has no first "Received: " line, and the
// size and path are those of the file.
const std::set<std::string> kRunDependentFields = {"ReceivedDate", "Size", "FilePath"};

// ---- running programs ---------------------------------------------------------------------------

struct ProgramRun {
    int exitCode = -1;
    std::string output;
    std::string errors;
};

ProgramRun RunProgram(const std::vector<std::string>& args, const fs::path& scratch,
                      const std::map<std::string, std::string>& env = {}, const fs::path& workingDir = {}) {
    const fs::path out = scratch / "stdout", err = scratch / "stderr";
    testsupport::Process process(args, {.env = env, .output = out, .errors = err, .workingDir = workingDir});
    ProgramRun run;
    if (!process.started()) {
        run.errors = "cannot start " + args[0];
        return run;
    }
    // A parser that hangs on a fixture fails the test instead of holding up the run.
    const std::optional<int> exitCode = process.WaitExit(testsupport::kHangTimeoutMs);
    if (!exitCode) {
        run.errors = "timed out: " + args[0];
        return run;
    }
    run.exitCode = *exitCode;
    run.output = ReadFile(out);
    run.errors = ReadFile(err);
    return run;
}

// "Name: value" lines up to the first empty line.
std::map<std::string, std::string> ParseRecord(const std::string& text) {
    std::map<std::string, std::string> record;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            break;
        size_t colon = line.find(": ");
        if (colon == std::string::npos)
            colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        size_t valueStart = std::min(line.size(), colon + (line.compare(colon, 2, ": ") == 0 ? 2 : 1));
        record[line.substr(0, colon)] = line.substr(valueStart);
    }
    return record;
}

std::vector<std::string> SplitBar(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (!text.empty()) {
        size_t bar = text.find('|', start);
        parts.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    return parts;
}

std::vector<fs::path> FilesUnder(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file())
            files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

bool Inside(const fs::path& folder, const fs::path& file) {
    fs::path base = fs::weakly_canonical(folder), target = fs::weakly_canonical(file);
    auto mismatch = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
    return mismatch.first == base.end() && mismatch.second != target.end();
}

std::string FixturePath(const std::string& name) {
    return (fs::path(VELM_FIXTURES) / "mail" / name).string();
}

// One parse of one mail by velm-tool: the header record and the folder it wrote.
struct Parse {
    bool ok = false;
    std::string diagnostics;
    std::map<std::string, std::string> record;
    fs::path folder;

    uint32_t flags() const {
        auto it = record.find("Flags");
        return it == record.end() ? 0 : static_cast<uint32_t>(std::stoul(it->second, nullptr, 16));
    }
    std::string field(const std::string& name) const {
        auto it = record.find(name);
        return it == record.end() ? std::string() : it->second;
    }
    std::vector<fs::path> attachments() const {
        std::vector<fs::path> paths;
        for (const std::string& entry : SplitBar(field("AttachmentNames"))) {
            fs::path p(entry);
            paths.push_back(p.is_absolute() ? p : folder / p);
        }
        return paths;
    }
};

Parse ParseWithTool(const std::string& mail, const char* mode, const fs::path& outDir) {
    fs::create_directories(outDir);
    Parse parse;
    ProgramRun run =
        RunProgram({VELM_TOOL, "parse", "--mode", mode, outDir.string(), mail}, outDir.parent_path());
    parse.diagnostics = "velm-tool parse --mode " + std::string(mode) + " " + mail + ": exit " +
                        std::to_string(run.exitCode) + "\n" + run.output + run.errors;
    parse.ok = run.exitCode == 0;
    parse.record = ParseRecord(run.output);
    parse.folder = outDir / "1";
    return parse;
}

// What another extractor wrote: file name -> bytes.
using Extracted = std::map<std::string, std::string>;

Extracted ReadAll(const fs::path& folder, const std::string& tool) {
    Extracted files;
    for (const fs::path& file : FilesUnder(folder))
        files[tool + ": " + fs::relative(file, folder).string()] = ReadFile(file);
    return files;
}

Extracted RunMunpack(const std::string& mail, const fs::path& scratch) {
    fs::path out = scratch / "munpack", tmp = scratch / "munpack-tmp";
    fs::create_directories(out);
    fs::create_directories(tmp);
    RunProgram({kMunpack, "-q", "-C", out.string(), mail}, scratch, {{"TMPDIR", tmp.string()}}, out);
    return ReadAll(out, "munpack");
}

Extracted RunRipmime(const std::string& mail, const fs::path& scratch) {
    fs::path out = scratch / "ripmime";
    fs::create_directories(out);
    RunProgram({kRipmime, "-i", mail, "-d", out.string()}, scratch);
    return ReadAll(out, "ripmime");
}

// Python's email package's decoded attachments. A part it does not decode from base64 comes with
// LF line ends, which the parser writes as CR LF. Both leave out the line end in front of a
// boundary, which belongs to the boundary; ripmime keeps it.
Extracted RunPythonParts(const std::string& mail, const fs::path& scratch) {
    static const char* const script = R"PY(
import email, email.policy, os, sys
m = email.message_from_binary_file(open(sys.argv[1], "rb"), policy=email.policy.compat32)
for n, part in enumerate(m.walk()):
    if part.is_multipart() or part.get_content_maintype() == "message":
        continue
    data = part.get_payload(decode=True)
    if data is None:
        continue
    if part.get("Content-Transfer-Encoding", "").strip().lower() != "base64":
        data = data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
    open(os.path.join(sys.argv[2], "part%d" % n), "wb").write(data)
)PY";
    fs::path out = scratch / "python-parts";
    fs::create_directories(out);
    RunProgram({kPython, "-c", script, mail, out.string()}, scratch);
    return ReadAll(out, "python");
}

// The body of the message/rfc822 part as it stands in the mail, each line ended by CR LF, without
// the line end in front of the closing boundary: the parser keeps such a part whole as a text
// file, line by line; munpack and ripmime open it up.
std::string WholeMessagePart(const std::string& mail) {
    std::string lower = mail;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    size_t type = lower.find("content-type: message/rfc822");
    if (type == std::string::npos)
        return {};
    size_t separator = lower.rfind("\n--", type);
    if (separator == std::string::npos)
        return {};
    size_t separatorEnd = mail.find_first_of("\r\n", separator + 1);
    std::string boundaryLine = "\n" + mail.substr(separator + 1, separatorEnd - separator - 1);
    size_t bodyStart = mail.find("\n\n", type);
    size_t crlfStart = mail.find("\r\n\r\n", type);
    if (crlfStart != std::string::npos && (bodyStart == std::string::npos || crlfStart < bodyStart))
        bodyStart = crlfStart + 4;
    else if (bodyStart != std::string::npos)
        bodyStart += 2;
    else
        return {};
    size_t bodyEnd = mail.find(boundaryLine, bodyStart);
    if (bodyEnd == std::string::npos)
        return {};
    std::string body = mail.substr(bodyStart, bodyEnd - bodyStart);
    if (!body.empty() && body.back() == '\r')
        body.pop_back();
    std::string crlf;
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '\n' && (i == 0 || body[i - 1] != '\r'))
            crlf += '\r';
        crlf += body[i];
    }
    return crlf;
}

// Subject, From and FromName as Python's email package (policy=default) reads them, and the
// names of the parts that have one. The names come through compat32: the default policy fails on
// an ISO-2022-JP name whose RFC 2231 segments split a character, which compat32 joins first.
const char* const kPythonReader = R"PY(
import email, email.policy, sys
with open(sys.argv[1], "rb") as f:
    msg = email.message_from_binary_file(f, policy=email.policy.default)
def line(name, value):
    value = value.replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n")
    sys.stdout.buffer.write((name + ": " + value + "\n").encode("utf-8"))
subject = msg["subject"]
line("Subject", "" if subject is None else str(subject))
sender = msg["from"]
first = sender.addresses[0] if sender is not None and sender.addresses else None
line("From", "" if first is None else first.addr_spec)
line("FromName", "" if first is None else first.display_name)
with open(sys.argv[1], "rb") as f:
    old = email.message_from_binary_file(f, policy=email.policy.compat32)
line("Attachments", "|".join(p.get_filename() for p in old.walk() if p.get_filename() is not None))
)PY";

// Python's reading of a fixture with the prescribed values put in.
std::map<std::string, std::string> PythonReading(const std::string& file, const std::string& mail,
                                                 const fs::path& scratch, std::string* errors) {
    ProgramRun python = RunProgram({kPython, "-c", kPythonReader, mail}, scratch);
    *errors = python.exitCode == 0 ? std::string() : "python: " + python.errors;
    auto values = ParseRecord(python.output);
    for (const PrescribedValue& p : kPrescribed)
        if (file == p.file) {
            std::cout << "[ rule ] " << p.file << " " << p.field << ": \"" << p.value
                      << "\" where Python reads \"" << values[p.field] << "\" (" << p.reason << ")\n";
            values[p.field] = p.value;
        }
    return values;
}

std::string TestName(const char* file) {
    std::string name = fs::path(file).stem().string();
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

class ParserFixture : public ::testing::TestWithParam<MailCase> {
protected:
    std::string mail() const { return FixturePath(GetParam().file); }
    Parse parse(const char* mode, const std::string& folder) {
        return ParseWithTool(mail(), mode, m_dir / folder);
    }

    TempDir m_dir;
};

} // namespace

TEST_P(ParserFixture, AttachmentsAreTheBytesMunpackRipmimeOrPythonExtract) {
    const MailCase& c = GetParam();
    // Some parts only one of the tools extracts (munpack skips text attachments), so all are asked.
    if (!fs::exists(kMunpack) || !fs::exists(kRipmime))
        GTEST_SKIP() << "munpack or ripmime is not installed (packages mpack, ripmime)";

    Parse parsed = parse("20", "parse");
    ASSERT_TRUE(parsed.ok) << parsed.diagnostics;
    Extracted reference = RunMunpack(mail(), m_dir.path());
    reference.merge(RunRipmime(mail(), m_dir.path()));
    reference.merge(RunPythonParts(mail(), m_dir.path()));
    if (c.wholeMessagePart)
        reference["mail: the message-rfc822 part as it stands"] = WholeMessagePart(ReadFile(mail()));

    // Each listed attachment exists inside the parse's folder and is byte for byte a file that
    // munpack or ripmime made of the same mail; two attachments never share one file.
    std::vector<fs::path> listed = parsed.attachments();
    EXPECT_EQ(static_cast<int>(listed.size()), c.attachments) << parsed.diagnostics;
    std::set<std::string> matchedContents;
    for (const fs::path& file : listed) {
        SCOPED_TRACE(file.string());
        ASSERT_TRUE(fs::is_regular_file(file)) << "listed but not written";
        EXPECT_TRUE(Inside(parsed.folder, file)) << "outside " << parsed.folder;
        std::string bytes = ReadFile(file);
        auto match =
            std::find_if(reference.begin(), reference.end(), [&](auto& e) { return e.second == bytes; });
        if (match == reference.end()) {
            std::string names;
            for (const auto& [name, content] : reference)
                names += "\n  " + name + " (" + std::to_string(content.size()) + " bytes)";
            ADD_FAILURE() << file.filename() << " (" << bytes.size()
                          << " bytes) matches no extracted file:" << names;
            continue;
        }
        EXPECT_TRUE(matchedContents.insert(bytes).second) << "two attachments hold the same bytes";
        std::string toolName = fs::path(match->first.substr(match->first.find(": ") + 2)).filename().string();
        if (toolName != file.filename().string())
            std::cout << "[ name ] " << c.file << ": parser \"" << file.filename().string() << "\", "
                      << match->first.substr(0, match->first.find(':')) << " \"" << toolName << "\"\n";
    }

    // Beside the listed files the parse writes its text file and the cid: images (the fixtures'
    // images are PNG), which must be the image bytes as extracted.
    int images = 0;
    for (const fs::path& file : FilesUnder(parsed.folder)) {
        std::string bytes = ReadFile(file);
        if (std::find(listed.begin(), listed.end(), file) != listed.end() || bytes.rfind("\x89PNG", 0) != 0)
            continue;
        ++images;
        EXPECT_TRUE(
            std::any_of(reference.begin(), reference.end(), [&](auto& e) { return e.second == bytes; }))
            << file.filename() << " is not the image as extracted";
    }
    EXPECT_EQ(images, c.inlineImages) << "files saved for cid: images";
}

TEST_P(ParserFixture, TheTextFileHoldsTheDecodedBody) {
    Parse parsed = parse("20", "parse");
    ASSERT_TRUE(parsed.ok) << parsed.diagnostics;
    std::string all;
    for (const fs::path& file : FilesUnder(parsed.folder))
        all += ReadFile(file) + "\n";
    EXPECT_NE(all.find(GetParam().bodyPhrase), std::string::npos)
        << "no file of the parse holds \"" << GetParam().bodyPhrase << "\"";
}

TEST_P(ParserFixture, SubjectAndSenderAgreeWithPythonsEmailPackage) {
    if (!fs::exists(kPython))
        GTEST_SKIP() << kPython << " is not installed";
    std::string errors;
    auto expected = PythonReading(GetParam().file, mail(), m_dir.path(), &errors);
    ASSERT_TRUE(errors.empty()) << errors;

    Parse full = parse("20", "full");
    Parse headerOnly = parse("60", "header");
    ASSERT_TRUE(full.ok) << full.diagnostics;
    ASSERT_TRUE(headerOnly.ok) << headerOnly.diagnostics;
    for (const char* field : {"Subject", "From", "FromName"}) {
        EXPECT_EQ(full.field(field), expected[field]) << field << "\n" << full.diagnostics;
        EXPECT_EQ(headerOnly.field(field), expected[field]) << field << " (header only)";
    }
    for (const char* field : {"ToLine", "CcLine", "ReplyTo", "MessageId"})
        EXPECT_EQ(headerOnly.field(field), full.field(field))
            << field << ": the header-only parse reads the same header";
}

TEST_P(ParserFixture, AttachmentNamesAgreeWithPythonsEmailPackage) {
    if (!fs::exists(kPython))
        GTEST_SKIP() << kPython << " is not installed";
    std::string errors;
    auto expected = PythonReading(GetParam().file, mail(), m_dir.path(), &errors);
    ASSERT_TRUE(errors.empty()) << errors;
    Parse parsed = parse("20", "parse");
    ASSERT_TRUE(parsed.ok) << parsed.diagnostics;

    std::vector<std::string> names;
    for (const fs::path& file : parsed.attachments())
        names.push_back(file.filename().string());
    std::vector<std::string> wanted = SplitBar(expected["Attachments"]);
    ASSERT_EQ(names.size(), wanted.size()) << parsed.field("AttachmentNames");
    for (size_t i = 0; i < names.size(); ++i) {
        if (wanted[i] == "*")
            EXPECT_EQ(std::count(names.begin(), names.begin() + static_cast<long>(i), names[i]), 0)
                << names[i];
        else
            EXPECT_EQ(names[i], wanted[i]) << "attachment " << i + 1;
    }
}

TEST_P(ParserFixture, FlagsFollowTheParserRules) {
    const MailCase& c = GetParam();
    Parse full = parse("20", "full");
    Parse headerOnly = parse("60", "header");
    ASSERT_TRUE(full.ok) << full.diagnostics;
    ASSERT_TRUE(headerOnly.ok) << headerOnly.diagnostics;
    EXPECT_EQ(full.flags() & kParserFlagBits, c.flags) << std::hex << full.diagnostics;
    EXPECT_EQ(headerOnly.flags() & kParserFlagBits, c.headerOnlyFlags) << std::hex << headerOnly.diagnostics;
    for (const fs::path& file : FilesUnder(headerOnly.folder))
        EXPECT_EQ(fs::file_size(file), 0u)
            << file.filename() << ": a header-only parse writes no text and no attachment";
}

INSTANTIATE_TEST_SUITE_P(Mails, ParserFixture, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return TestName(info.param.file); });

class LineEnds : public ::testing::TestWithParam<LineEndVariant> {
protected:
    TempDir m_dir;
};

// The names of a parse's files (the attachment folder of each parse has a fresh name of its own)
// and their bytes with the folder names taken out, as an HTML page names its images by path.
std::map<std::string, std::string> FilesByName(const Parse& parse) {
    std::vector<std::string> folders;
    for (const fs::path& file : FilesUnder(parse.folder))
        folders.push_back(file.parent_path().string());
    std::sort(folders.begin(), folders.end(), [](auto& a, auto& b) { return a.size() > b.size(); });
    std::map<std::string, std::string> files;
    for (const fs::path& file : FilesUnder(parse.folder)) {
        std::string bytes = ReadFile(file);
        for (const std::string& folder : folders)
            for (size_t at; (at = bytes.find(folder)) != std::string::npos;)
                bytes.replace(at, folder.size(), "FOLDER");
        files[file.filename().string()] = bytes;
    }
    return files;
}

TEST_P(LineEnds, ParseExactlyLikeTheOriginal) {
    for (const char* mode : {"20", "60", "80"}) {
        SCOPED_TRACE(std::string("mode ") + mode);
        Parse variant =
            ParseWithTool(FixturePath(GetParam().file), mode, m_dir / (std::string("variant") + mode));
        Parse original =
            ParseWithTool(FixturePath(GetParam().original), mode, m_dir / (std::string("original") + mode));
        ASSERT_TRUE(variant.ok) << variant.diagnostics;
        ASSERT_TRUE(original.ok) << original.diagnostics;
        EXPECT_EQ(variant.record.size(), original.record.size());
        for (const auto& [name, value] : original.record) {
            if (kRunDependentFields.count(name))
                continue;
            if (name == "AttachmentNames") { // the folders differ, the names must not
                auto names = [](const Parse& p) {
                    std::vector<std::string> n;
                    for (const fs::path& f : p.attachments())
                        n.push_back(f.filename().string());
                    return n;
                };
                EXPECT_EQ(names(variant), names(original)) << name;
                continue;
            }
            EXPECT_EQ(variant.field(name), value) << name;
        }
        EXPECT_EQ(FilesByName(variant), FilesByName(original));
    }
}

INSTANTIATE_TEST_SUITE_P(Mails, LineEnds, ::testing::ValuesIn(kVariants),
                         [](const auto& info) { return TestName(info.param.file); });

// Every fixture mail is in the table, so a new one cannot go untested.
TEST(ParserFixtures, EveryFixtureMailHasARow) {
    std::set<std::string> rows;
    for (const MailCase& c : kCases)
        rows.insert(c.file);
    for (const fs::path& file : FilesUnder(fs::path(VELM_FIXTURES) / "mail")) {
        if (file.extension() == ".eml") {
            EXPECT_TRUE(rows.count(file.filename().string())) << file.filename() << " has no row";
        }
    }
}
