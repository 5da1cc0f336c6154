// The address-book editors against Python's own readers: a group list made from a mail written by
// Python's email package holds the people email.utils.getaddresses finds in it, and cards saved by
// the entry editor read back in python3-vobject with their Japanese names. A machine without
// Debian's python3 or python3-vobject skips its case. (A note is quoted-printable bytes of CP932,
// which vobject takes for UTF-8, and its soft line breaks vobject does not join: only a one-line
// ASCII note is compared.)

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "addressbook/EntryEditor.h"
#include "integration/VelmToolRun.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ProcessRun;
using testsupport::RunProcess;
using testsupport::RunVelmTool;
using testsupport::TempDir;
using testsupport::WriteFile;

// The interpreter is named by a fixed path, and PythonHas looks for that file before asking it to
// run anything.
constexpr const char* kPython = "/usr/bin/python3";

// True only when the interpreter exists and a one-line "import <module>" exits with 0. A machine
// without python3-vobject fails the import, gets a non-zero code, and its case is skipped.
bool PythonHas(const char* module) {
    return fs::exists(kPython) && RunProcess({kPython, "-c", std::string("import ") + module}).exitCode == 0;
}

// The member lines velm-tool prints, without the group line.
std::string MemberLines(const std::string& out) {
    // Drops everything up to and including the first newline. If there is no newline, find gives
    // npos, npos + 1 wraps to 0, and the whole output comes back.
    return out.substr(out.find('\n') + 1);
}

TEST(AddressEditorsPython, AGroupFromAMailHoldsWhatGetaddressesFinds) {
    if (!PythonHas("email"))
        GTEST_SKIP() << "no /usr/bin/python3";
    TempDir dir;
    // The mail, then the addresses the standard library reads from it: names decoded, an address
    // met again left at its first place.
    WriteFile(dir / "mail.py", R"(import sys, email, email.policy, email.utils
from email.header import decode_header, make_header
from email.message import EmailMessage
m = EmailMessage(policy=email.policy.compat32)
m['From'] = email.utils.formataddr(('送信者', 'sender@example.jp'), charset='iso-2022-jp')
m['To'] = '"Yamada, Taro" <a@example.jp>, ' + email.utils.formataddr(('山田 花子', 'hanako@example.jp'), charset='iso-2022-jp')
m['Cc'] = 'c1@example.jp, Cee Two <c2@example.jp>, c3@example.jp, sender@example.jp'
m['Subject'] = 'people'
m.set_payload('body')
open(sys.argv[1], 'wb').write(m.as_bytes())
read = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.compat32)
seen = set()
for name, address in email.utils.getaddresses([read['From'], read['To'], read['Cc']]):
    if address in seen:
        continue
    seen.add(address)
    print('member\t%s\t%s' % (address, str(make_header(decode_header(name)))))
)");
    // The script's one argument is the mail path: it writes the mail there, then reads it back
    // from the same file.
    const ProcessRun python = RunProcess({kPython, (dir / "mail.py").string(), (dir / "mail.eml").string()});
    ASSERT_EQ(python.exitCode, 0) << python.err;
    // Both names are checked in Python's output first, so the later comparison cannot pass on two
    // outputs that both lack them. The quoted "Yamada, Taro" holds a comma that must not split the
    // address.
    ASSERT_NE(python.out.find("山田 花子"), std::string::npos) << python.out;
    ASSERT_NE(python.out.find("Yamada, Taro"), std::string::npos) << python.out;
    // The mail file must hold the names as encoded words, so velm-tool has to decode them to match
    // Python's output.
    ASSERT_NE(testsupport::ReadFile(dir / "mail.eml").find("=?iso-2022-jp?b?"), std::string::npos)
        << "the names travel encoded";

    const ProcessRun made = RunVelmTool(
        {"group-list", (dir / "data").string(), "from-mail", "people", (dir / "mail.eml").string()});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    EXPECT_EQ(made.out.substr(0, made.out.find('\n')), "group\tpeople.txt\tpeople\t6");
    // Every member line must equal Python's output byte for byte, so order, addresses and decoded
    // names all have to agree.
    EXPECT_EQ(MemberLines(made.out), python.out);
}

TEST(AddressEditorsPython, CardsSavedByTheEntryEditorReadBackInVobject) {
    if (!PythonHas("vobject"))
        GTEST_SKIP() << "python3-vobject is not installed (scripts/deps.sh installs it)";
    TempDir dir;
    const addressbook::AddressEntryDefaults defaults{"main", "09:05 01/02/2024"};
    addressbook::EntryEditor editor =
        addressbook::EntryEditor::ForNewEntry(defaults, addressbook::EntryFileWriter(dir.path()));
    // The first entry's values come back as FN, N family/given, NICKNAME, EMAIL and NOTE in the
    // expected row below.
    ASSERT_TRUE(editor.SaveEntry({"山田 太郎", "taro@example.jp", "やまだ", "main", "memo"}).ok());
    // With an empty first value, the test expects the third value, which contains a full-width
    // space, to become FN and NICKNAME. N is expected to be split at that space into 鈴木 and 花子.
    ASSERT_TRUE(editor.SaveEntry({"", "hanako@example.jp", "鈴木　花子", "main", ""}).ok());

    // newline='' keeps the CRLFs as stored. Any CRLF inside a note becomes '|' so each card prints
    // as one tab-separated line.
    WriteFile(dir / "read.py", R"(import sys, vobject
for path in sys.argv[1:]:
    card = vobject.readOne(open(path, encoding='cp932', newline='').read())
    note = card.note.value.replace('\r\n', '|') if hasattr(card, 'note') else ''
    print('\t'.join([card.fn.value, card.n.value.family, card.n.value.given, card.nickname.value,
                     card.email.value, note]))
)");
    // The two files are expected to be numbered in save order, from V00000000.vcf.
    const ProcessRun read = RunProcess({kPython, (dir / "read.py").string(), (dir / "V00000000.vcf").string(),
                                        (dir / "V00000001.vcf").string()});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    // The second card has no note, so its row ends in an empty last column.
    EXPECT_EQ(read.out, "山田 太郎\t山田\t太郎\tやまだ\ttaro@example.jp\tmemo\n"
                        "鈴木　花子\t鈴木\t花子\t鈴木　花子\thanako@example.jp\t\n");
}

TEST(AddressEditorsPython, VelmToolMakesAndRenamesListsAsTheDialogDoes) {
    TempDir dir;
    const std::string data = (dir / "data").string();
    const fs::path book = dir / "data/Mail/Group";
    // A hand-written card. The expected member name is its NICKNAME, A-san, not its FN.
    WriteFile(book / "V00000000.vcf",
              "BEGIN:vCard\r\nVERSION:2.1\r\nFN:A\r\nN:A\r\nNICKNAME:A-san\r\n"
              "EMAIL;INTERNET,PREF:a@example.jp\r\nX-SERVER:main\r\nX-USE-COUNTER:0\r\n"
              "X-MARK-NO:0\r\nX-DATE:09:05 01/02/2024\r\nEND:vCard\r\n");
    ProcessRun run = RunVelmTool({"group-list", data, "new", "Team", "V00000000.vcf", "--note=memo"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "group\tTeam.txt\tTeam\t1\nmember\ta@example.jp\tA-san\n");

    // A list with no members prints only its group line, with count 0.
    run = RunVelmTool({"group-list", data, "new", "Empty"});
    EXPECT_EQ(run.out, "group\tEmpty.txt\tEmpty\t0\n");

    // A refused request exits with 1 and writes the message to stderr.
    run = RunVelmTool({"group-list", data, "rename", "Team", "Empty"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "このグループリストは既に存在します。新しいグループリスト名を指定してください\n");
    // A name that climbs out of the Group folder is refused, and no file appears at the place it
    // would have reached.
    run = RunVelmTool({"group-list", data, "new", "../outside"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "このグループリストの作成に失敗しました。不正な文字が含まれているかも知れません\n");
    EXPECT_FALSE(fs::exists(dir / "data/Mail/outside.txt"));

    run = RunVelmTool({"group-list", data, "rename", "Team", "チーム"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "group\tチーム.txt\tチーム\t1\nmember\ta@example.jp\tA-san\n");
    EXPECT_EQ(testsupport::ReadFile(book / "チーム.txt").substr(0, 2), "1 ");
    // The note follows a blank CRLF line in the list file and is carried over by the rename.
    EXPECT_NE(testsupport::ReadFile(book / "チーム.txt").find("\r\n\r\nmemo"), std::string::npos)
        << "the note stays with the renamed list";
    // Without a subcommand the tool exits with 2, apart from the 1 used for a refused request.
    EXPECT_EQ(RunVelmTool({"group-list", data}).exitCode, 2);
}

} // namespace
