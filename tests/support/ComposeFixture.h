#pragma once
// A data folder to compose from: two accounts with signatures, received mails whose headers are
// ISO-2022-JP encoded words (one with Reply-To, one whose Cc holds the sender, one whose Subject
// decodes to a CR LF and a Bcc line), a draft, a template, a sent item and an address book with
// a card and a group list. The texts a test expects are here beside the files.

#include <filesystem>
#include <memory>
#include <string>

namespace compose {
class ComposeService;
}
namespace frame {
class MainWindow;
class UserPrompts;
} // namespace frame

namespace testsupport {

struct ComposeFixture {
    // Builds the data folder at `dataFolder`.
    explicit ComposeFixture(const std::filesystem::path& dataFolder);

    std::filesystem::path data, mailRoot;
    // Account slot 0 "home" (receives; signature 1) and slot 1 "work" (receives; signature 2).
    static constexpr const char* kHomeAccount = "home";
    static constexpr const char* kWorkAccount = "work";
    static constexpr const char* kHomeFrom = "鈴木 花子 <hanako@example.jp>";
    static constexpr const char* kWorkFrom = "鈴木 花子 <suzuki@work.example.com>";
    static constexpr const char* kHomeSignature = "-- \r\n鈴木 花子\r\nhanako@example.jp\r\n";
    static constexpr const char* kWorkSignature = "-- \r\n株式会社サンプル 鈴木\r\n";
    // The folders of received mail: "Mail/Recv/home" and "Mail/Recv/work".
    std::filesystem::path homeFolder, workFolder;

    // Received mails (in "home" unless said otherwise), the files they are stored in.
    std::filesystem::path plainMail; // from 山田 太郎, subject 会議の件について, with References
    std::filesystem::path replyToMail; // from 佐藤 一郎 with Reply-To, subject 資料の送付 (in "work")
    std::filesystem::path ccSenderMail; // from 佐藤 一郎, whose Cc holds him again, subject 懇親会のお知らせ
    std::filesystem::path crlfSubjectMail; // Subject decodes to "お知らせ\r\nBcc: x@example.net"

    // Stored items: a draft and a template in "Ysnd", a sent item in "Send".
    std::filesystem::path draft, templ, sent;
    // The address book "Mail/Group": a card and a group list of two members.
    std::filesystem::path card, group;
};

// A main window over `dataFolder` whose compose windows come from `service`, started as the
// program starts it (the application made first); `prompts` answers its questions and those of its
// compose windows (none: dialogs).
std::unique_ptr<frame::MainWindow> StartComposeMain(const std::filesystem::path& dataFolder,
                                                    compose::ComposeService& service,
                                                    frame::UserPrompts* prompts = nullptr);

// Shows the folder of `mail` in the main window's list and selects the mail's row, as a click does
// (a test failure when the mail is not listed).
void SelectMailInList(frame::MainWindow& main, const std::filesystem::path& mail);

} // namespace testsupport
