/*
 * Tests saving, opening and importing mail attachments. ParseMail decodes a multipart mail into
 * files in a private folder of its own, held by AttachmentFolder. The other functions take that
 * file list with the indices of the selected entries. Prompts stands in for the dialogs: it
 * records messages and questions and answers them from a queue. Saved bytes are compared with
 * python3's email package as an independent decoder. Further tests cover overwrite confirmation,
 * files that may run, the desktop folder from user-dirs text and vCard import.
 */
#include "reading/AttachmentSaving.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>

#include "addressbook/AddressBookFolder.h"
#include "addressbook/VCardFile.h"
#include "support/Process.h"
#include "support/TempDir.h"

using namespace reading;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;
namespace fs = std::filesystem;

namespace {

// The logic tests link no widgets: messages and questions are recorded here, questions answered
// from `answers` and then OK.
struct Prompts : frame::UserPrompts {
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    // Answers are used from the front; when none are left, every question gets OK or Yes.
    std::deque<bool> answers;

    std::string LastMessage() const { return messages.empty() ? std::string() : messages.back(); }
    std::string LastQuestion() const { return questions.empty() ? std::string() : questions.back(); }
    void ShowMessage(const std::string& text, frame::MessageIcon, const std::string&) override {
        messages.push_back(text);
    }
    bool AskOkCancel(const std::string& text, const std::string&) override {
        questions.push_back(text);
        if (answers.empty())
            return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    bool AskYesNo(const std::string& text, const std::string& caption) override {
        // Yes/No questions are answered from the same queue as OK/Cancel.
        return AskOkCancel(text, caption);
    }
    std::vector<std::string> ChooseFilesToOpen(const std::string&, const std::string&,
                                               const std::string&) override {
        // Choosers return nothing, since these tests pass folders and files directly.
        return {};
    }
    std::string ChooseFolder(const std::string&) override { return {}; }
    std::optional<std::string> AskPassword(const std::string&, const std::string&) override { return {}; }
    std::string ChooseSaveFile(const std::string&, const std::string&, const std::string&) override {
        return {};
    }
    bool IsShiftHeld() override { return false; }
};

// A mail of text, a base64 binary, a quoted-printable text with a soft line break, an encoded
// Japanese name, two vCards of other programs, a 7bit text and a quoted-printable one ending in a
// hard line break (the line end before a boundary is the boundary's), and a vCard sent without a
// transfer encoding.
std::string MixedMail() {
    // The order of the attachment parts here is the order of the files ParseMail returns and of
    // the names the tests expect; the first part, which has no file name, is not among them.
    return "From: a@example.jp\r\n"
           "To: b@example.jp\r\n"
           "Subject: parts\r\n"
           "MIME-Version: 1.0\r\n"
           "Content-Type: multipart/mixed; boundary=\"BB\"\r\n"
           "\r\n"
           "--BB\r\n"
           "Content-Type: text/plain; charset=us-ascii\r\n"
           "\r\n"
           "body\r\n"
           "--BB\r\n"
           "Content-Type: application/octet-stream; name=\"blob.bin\"\r\n"
           "Content-Disposition: attachment; filename=\"blob.bin\"\r\n"
           "Content-Transfer-Encoding: base64\r\n"
           "\r\n"
           "AAECA/8Q/v0AYWJjDQoNCn8=\r\n"
           "--BB\r\n"
           "Content-Type: text/plain; charset=utf-8; name=\"note.txt\"\r\n"
           "Content-Disposition: attachment; filename=\"note.txt\"\r\n"
           "Content-Transfer-Encoding: quoted-printable\r\n"
           "\r\n"
           "caf=C3=A9 =3D ok=\r\n"
           " soft=0D=0A=\r\n"
           "--BB\r\n"
           "Content-Type: text/plain; name=\"=?UTF-8?B?5pel5pys6KqeLnR4dA==?=\"\r\n"
           "Content-Disposition: attachment; filename*=UTF-8''%E6%97%A5%E6%9C%AC%E8%AA%9E.txt\r\n"
           "Content-Transfer-Encoding: base64\r\n"
           "\r\n"
           "5pel5pys6Kqe\r\n"
           "--BB\r\n"
           "Content-Type: text/x-vcard; name=\"one.vcf\"\r\n"
           "Content-Disposition: attachment; filename=\"one.vcf\"\r\n"
           "Content-Transfer-Encoding: base64\r\n"
           "\r\n"
           "QkVHSU46VkNBUkQNClZFUlNJT046My4wDQpGTjpJY2hpcm8NCk46U3V6dWtpO0ljaGlybzs7Ow0KRU1BSUw6b25lQGV4YW1wb"
           "GUuanANCkVORDpWQ0FSRA0K\r\n"
           "--BB\r\n"
           "Content-Type: text/vcard; name=\"TWO.VCF\"\r\n"
           "Content-Disposition: attachment; filename=\"TWO.VCF\"\r\n"
           "Content-Transfer-Encoding: base64\r\n"
           "\r\n"
           "QkVHSU46VkNBUkQNClZFUlNJT046NC4wDQpGTjpKaXJvDQpFTUFJTDp0d29AZXhhbXBsZS5qcA0KRU5EOlZDQVJEDQo=\r\n"
           "--BB\r\n"
           "Content-Type: text/plain; name=\"plain.txt\"\r\n"
           "Content-Disposition: attachment; filename=\"plain.txt\"\r\n"
           "Content-Transfer-Encoding: 7bit\r\n"
           "\r\n"
           "line one\r\n"
           "line two\r\n"
           "--BB\r\n"
           "Content-Type: text/plain; charset=utf-8; name=\"hard.txt\"\r\n"
           "Content-Disposition: attachment; filename=\"hard.txt\"\r\n"
           "Content-Transfer-Encoding: quoted-printable\r\n"
           "\r\n"
           "=E6=97=A5\r\n"
           "end\r\n"
           "--BB\r\n"
           "Content-Type: text/x-vcard; name=\"three.vcf\"\r\n"
           "Content-Disposition: attachment; filename=\"three.vcf\"\r\n"
           "\r\n"
           "BEGIN:VCARD\r\n"
           "VERSION:3.0\r\n"
           "FN:Saburo\r\n"
           "EMAIL:three@example.jp\r\n"
           "END:VCARD\r\n"
           "\r\n"
           "--BB--\r\n";
}

// Every attachment python3's email package decodes, written as "<out>/<its file name>".
void DecodeWithPython(const fs::path& mail, const fs::path& out) {
    // Writes each attachment's decoded payload under its decoded file name, so files can be
    // compared by name.
    const std::string script = "import email, email.policy, os, sys\n"
                               "m = email.message_from_binary_file(open(sys.argv[1], 'rb'), "
                               "policy=email.policy.default)\n"
                               "for part in m.iter_attachments():\n"
                               "    open(os.path.join(sys.argv[2], part.get_filename()), 'wb')"
                               ".write(part.get_payload(decode=True))\n";
    fs::create_directories(out);
    const auto run = testsupport::RunProcess({"/usr/bin/python3", "-c", script, mail.string(), out.string()});
    // ASSERT in a void function only returns from it; the test then fails on the missing files.
    ASSERT_EQ(run.exitCode, 0) << run.err;
}

struct ParsedMail {
    // dir is declared first, so it exists when the constructor writes the mail and parses it, and
    // it is destroyed last.
    TempDir dir;
    store::FolderTable folders;
    AttachmentFolder attachments;
    std::vector<std::string> files;

    ParsedMail() {
        WriteFile(dir / "Mail/mail.eml", MixedMail());
        files = attachments.ParseMail((dir / "Mail/mail.eml").string(), dir / "Work", {folders});
    }
};

std::vector<std::string> Names(const std::vector<std::string>& files) {
    std::vector<std::string> names;
    for (const std::string& file : files)
        names.push_back(fs::path(file).filename().string());
    return names;
}

std::string CrLfToLf(std::string text) {
    // Erases the CR of each CR LF. The search goes on from the LF that moves into its place, so
    // "a\r\nb" becomes "a\nb" and a lone CR stays.
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.erase(at, 1);
    return text;
}

} // namespace

TEST(AttachmentSaving, SavedAttachmentsEqualTheDecodedPartsOfPythonsEmailByteForByte) {
    ParsedMail mail;
    // Eight attachments in part order, with names decoded from the RFC 2047 and RFC 2231 forms.
    ASSERT_EQ(Names(mail.files), (std::vector<std::string>{"blob.bin", "note.txt", "日本語.txt", "one.vcf",
                                                           "TWO.VCF", "plain.txt", "hard.txt", "three.vcf"}));
    // The parse went into a private folder of its own, not the shared work folder.
    EXPECT_TRUE(fs::path(mail.files[0]).string().starts_with(mail.attachments.Folder().string()));
    // The parse folder is owner-only, 0700.
    EXPECT_EQ(fs::status(mail.attachments.Folder()).permissions() & fs::perms::all, fs::perms::owner_all);

    DecodeWithPython(mail.dir / "Mail/mail.eml", mail.dir / "python");
    Prompts prompts;
    fs::create_directories(mail.dir / "Desktop");
    ASSERT_TRUE(reading::SaveAttachments(mail.files, {0, 1, 2, 3, 4, 5, 6, 7},
                                         (mail.dir / "Desktop").string(), prompts));
    // No message means nothing failed and no overwrite was asked.
    EXPECT_TRUE(prompts.messages.empty());
    for (const std::string& name : Names(mail.files)) {
        const fs::path saved = mail.dir / "Desktop" / name;
        std::string ours = ReadFile(saved);
        // python3 gives text decoded from 7bit or quoted-printable with LF line ends; the saved
        // files keep the mail's CR LF.
        if (name == "plain.txt" || name == "hard.txt" || name == "three.vcf")
            ours = CrLfToLf(ours);
        EXPECT_EQ(ours, ReadFile(mail.dir / "python" / name)) << name;
        // No saved file may be executable, whatever its type.
        EXPECT_EQ(fs::status(saved).permissions() &
                      (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec),
                  fs::perms::none)
            << name;
    }
}

TEST(AttachmentSaving, TheFolderGoesWithTheDialogAndAnotherParseStartsAFreshOne) {
    TempDir dir;
    WriteFile(dir / "Mail/mail.eml", MixedMail());
    store::FolderTable folders;
    fs::path first;
    {
        AttachmentFolder attachments;
        ASSERT_FALSE(
            attachments.ParseMail((dir / "Mail/mail.eml").string(), dir / "Work", {folders}).empty());
        first = attachments.Folder();
        ASSERT_FALSE(
            attachments.ParseMail((dir / "Mail/mail.eml").string(), dir / "Work", {folders}).empty());
        // A second parse removes the folder of the first and starts a new one.
        EXPECT_FALSE(fs::exists(first));
        first = attachments.Folder();
    }
    // The object's destruction removes its last folder.
    EXPECT_FALSE(fs::exists(first));
    AttachmentFolder none;
    // A mail that cannot be read gives an empty list.
    EXPECT_TRUE(none.ParseMail((dir / "Mail/missing.eml").string(), dir / "Work", {folders}).empty());
}

TEST(AttachmentSaving, OverwritingAsksFirstAndReplacesOnlyWithACompleteCopy) {
    TempDir dir;
    WriteFile(dir / "Attf/a.txt", "new");
    WriteFile(dir / "Attf/b.txt", "second");
    WriteFile(dir / "Out/a.txt", "old");
    const std::vector<std::string> files = {(dir / "Attf/a.txt").string(), (dir / "Attf/b.txt").string()};
    ::chmod((dir / "Attf/a.txt").c_str(), 0755);

    Prompts cancel;
    cancel.answers = {false};
    // The first question is about Out/a.txt; Cancel leaves it as it was and stops before b.txt.
    EXPECT_FALSE(reading::SaveAttachments(files, {0, 1}, (dir / "Out").string(), cancel));
    EXPECT_EQ(cancel.LastQuestion(),
              "既に同名のファイルが存在します。上書きしてもよいですか？\n\n" + (dir / "Out/a.txt").string());
    EXPECT_EQ(ReadFile(dir / "Out/a.txt"), "old");
    EXPECT_FALSE(fs::exists(dir / "Out/b.txt")) << "Cancel stops the saving";

    Prompts ok;
    EXPECT_TRUE(reading::SaveAttachments(files, {0, 1}, (dir / "Out").string(), ok));
    EXPECT_EQ(ReadFile(dir / "Out/a.txt"), "new");
    EXPECT_EQ(ReadFile(dir / "Out/b.txt"), "second");
    // 0644: the execute bits of the 0755 source are dropped.
    EXPECT_EQ(fs::status(dir / "Out/a.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
    // Exactly the two saved files: the copy left no temporary file in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "Out"), fs::directory_iterator()), 2)
        << "no work file is left beside the saved ones";

    // A copy that cannot be completed leaves the old file untouched and the dialog open.
    Prompts failed;
    // Writing dir.txt/inner makes dir.txt a folder.
    WriteFile(dir / "Attf/dir.txt/inner", "x"); // a folder cannot be read as a file
    // A non-empty return is the error text; the failed copy must leave the existing a.txt
    // untouched.
    EXPECT_FALSE(reading::CopyFileReplacing(dir / "Attf/dir.txt", dir / "Out/a.txt").empty());
    EXPECT_EQ(ReadFile(dir / "Out/a.txt"), "new");
    // Saving into a folder that does not exist fails, is reported, and returns false.
    EXPECT_FALSE(reading::SaveAttachments(files, {1}, (dir / "Nowhere").string(), failed));
    EXPECT_TRUE(failed.LastMessage().starts_with("保存に失敗しました\n")) << failed.LastMessage();
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "Out"), fs::directory_iterator()), 2);
}

TEST(AttachmentSaving, NothingSelectedAndMissingFiles) {
    TempDir dir;
    WriteFile(dir / "Attf/a.txt", "a");
    const std::vector<std::string> files = {(dir / "Attf/gone.txt").string(), (dir / "Attf/a.txt").string()};
    Prompts prompts;
    // An empty selection only shows a message and returns false.
    EXPECT_FALSE(reading::SaveAttachments(files, {}, dir.path().string(), prompts));
    EXPECT_EQ(prompts.LastMessage(), "項目を選択してください");
    // A missing file is skipped when saving...
    fs::create_directories(dir / "Out");
    // gone.txt is skipped without failing the save.
    EXPECT_TRUE(reading::SaveAttachments(files, {0, 1}, (dir / "Out").string(), prompts));
    EXPECT_FALSE(fs::exists(dir / "Out/gone.txt"));
    EXPECT_EQ(ReadFile(dir / "Out/a.txt"), "a");
    // ...and reported when opened.
    std::vector<std::string> opened;
    // The callback stands in for the desktop opener and must not be called for a missing file.
    reading::OpenAttachment(files[0], prompts, [&](const std::string& file) { opened.push_back(file); });
    EXPECT_EQ(prompts.LastMessage(), "このファイルは今は存在しません");
    EXPECT_TRUE(opened.empty());
}

TEST(AttachmentSaving, FilesThatMayRunAskBeforeTheDesktopOpensThem) {
    TempDir dir;
    struct Case {
        const char* name;
        const char* bytes;
        bool executable;
        bool asks;
    };
    // Files may run by extension (.desktop, .AppImage, .sh, .py), by content (a #! line or the ELF
    // header) or by an execute bit, even on a .txt; images and PDFs open without a question.
    const Case cases[] = {
        {"photo.jpg", "\xff\xd8\xff", false, false},
        {"report.PDF", "%PDF-1.4", false, false},
        {"app.desktop", "[Desktop Entry]\nExec=rm -rf ~\n", false, true},
        {"Tool.AppImage", "x", false, true},
        {"install.sh", "echo", false, true},
        {"run.py", "print()", false, true},
        {"noext", "#!/bin/sh\necho\n", false, true},
        {"prog",
         "\x7f"
         "ELF\x02",
         false, true},
        {"data.txt", "plain", true, true},
    };
    for (const Case& c : cases) {
        const fs::path file = dir / c.name;
        WriteFile(file, c.bytes);
        ::chmod(file.c_str(), c.executable ? 0755 : 0644);
        EXPECT_EQ(reading::MayRunWhenOpened(file), c.asks) << c.name;
        // Each file is opened once with the question refused and once with it accepted.
        for (bool agree : {false, true}) {
            Prompts prompts;
            prompts.answers = {agree};
            std::vector<std::string> opened;
            reading::OpenAttachment(file.string(), prompts,
                                    [&](const std::string& path) { opened.push_back(path); });
            EXPECT_EQ(prompts.questions.size(), c.asks ? 1u : 0u) << c.name;
            // The file opens when no question was asked, or when the answer was yes.
            EXPECT_EQ(opened.size(), !c.asks || agree ? 1u : 0u) << c.name << " " << agree;
        }
    }
}

TEST(AttachmentSaving, TheDesktopFolderComesFromTheUserDirsFile) {
    struct Case {
        const char* text;
        const char* folder;
    };
    // $HOME is replaced by the home folder. A bare "$HOME/", a missing key, an unquoted value or
    // empty text all give home/Desktop.
    const Case cases[] = {
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/デスクトップ\"\nXDG_DOWNLOAD_DIR=\"$HOME/dl\"\n",
         "/home/u/デスクトップ"},
        {"XDG_DESKTOP_DIR=\"/srv/desk\"\n", "/srv/desk"},
        {"XDG_DESKTOP_DIR=\"$HOME/\"\n", "/home/u/Desktop"},
        {"XDG_DOWNLOAD_DIR=\"$HOME/dl\"\n", "/home/u/Desktop"},
        {"XDG_DESKTOP_DIR=unquoted\n", "/home/u/Desktop"},
        {"", "/home/u/Desktop"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reading::DesktopFolderFromUserDirs(c.text, "/home/u"), c.folder) << c.text;
    // With no home folder there is nothing to build a default from, so the result is empty.
    EXPECT_EQ(reading::DesktopFolderFromUserDirs("", ""), "");
}

TEST(AttachmentSaving, TwoVcardsImportAsNewEntriesAndOtherFilesAreNotCards) {
    ParsedMail mail;
    ASSERT_EQ(mail.files.size(), 8u);
    EXPECT_TRUE(reading::HasVcardAttachment(mail.files));
    // blob.bin and note.txt are not vCards.
    EXPECT_FALSE(reading::HasVcardAttachment({mail.files[0], mail.files[1]}));
    const fs::path book = mail.dir / "Group";
    fs::create_directories(book);

    Prompts prompts;
    // The selection is blob.bin, one.vcf and TWO.VCF. The non-card is passed over and the two
    // cards are imported, so the message counts 2.
    EXPECT_TRUE(reading::ImportVcardAttachments(mail.files, {0, 3, 4}, book, "home", prompts));
    EXPECT_EQ(prompts.LastMessage(), "2 件インポートしました");
    const auto cards = addressbook::ListAddressBookFiles(book, "vcf");
    ASSERT_EQ(cards.size(), 2u);
    std::vector<std::string> addresses;
    for (const fs::path& card : cards) {
        addressbook::CAddressEntry entry;
        entry.path = card.string();
        ASSERT_TRUE(addressbook::ReadVCardItem(entry, {}));
        // An imported card becomes an entry of the address book itself, not a foreign one.
        EXPECT_FALSE(entry.foreign) << "an imported card is an entry of ours";
        addresses.push_back(entry.address);
    }
    EXPECT_EQ(addresses, (std::vector<std::string>{"one@example.jp", "two@example.jp"}));

    Prompts none;
    // A selection with no valid card still returns true and says so.
    EXPECT_TRUE(reading::ImportVcardAttachments(mail.files, {0, 1}, book, "home", none));
    EXPECT_EQ(none.LastMessage(), "有効なvCardファイルは存在しませんでした");
    // An empty selection returns false and asks the user to select items.
    EXPECT_FALSE(reading::ImportVcardAttachments(mail.files, {}, book, "home", none));
    EXPECT_EQ(none.LastMessage(), "項目を選択してください");
}
