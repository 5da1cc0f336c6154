/*
 * Builds a data folder that compose tests read, and gives helpers to start a main window over it
 * and select a received mail. The constructor writes the settings through DataFolderBuilder, then
 * writes signature files and four raw ISO-2022-JP mail files. It then adds three send-item records
 * through WriteRecord, plus a vCard and a group list under "Mail/Group". StartComposeMain makes
 * the Qt application before it builds the main window. SelectMailInList needs that started window,
 * because it reads folder panes and list rows from it.
 */
#include "support/ComposeFixture.h"

#include <gtest/gtest.h>

#include <QItemSelectionModel>

#include "addressbook/AddressEntry.h"
#include "addressbook/GroupListFile.h"
#include "addressbook/VCardFile.h"
#include "app/WindowControllers.h"
#include "common/MailItem.h"
#include "common/MailRecords.h"
#include "compose/widgets/ComposeService.h"
#include "frame/widgets/MainWindow.h"
#include "platform/Codepage.h"
#include "store/ListIds.h"
#include "store/SendItemRecordFile.h"
#include "store/widgets/CColorList.h"
#include "support/DataFolderBuilder.h"
#include "support/QtApp.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

namespace testsupport {
namespace fs = std::filesystem;

namespace {

// Encoded words as a mail program writes them (ISO-2022-JP, B encoding).
constexpr const char* kYamada = "=?ISO-2022-JP?B?GyRCOzNFRBsoQiAbJEJCQE86GyhC?=";      // 山田 太郎
constexpr const char* kSuzuki = "=?ISO-2022-JP?B?GyRCTmtMWhsoQiAbJEIyVjtSGyhC?=";      // 鈴木 花子
constexpr const char* kSato = "=?ISO-2022-JP?B?GyRCOjRGIxsoQiAbJEIwbE86GyhC?=";        // 佐藤 一郎
constexpr const char* kMeeting = "=?ISO-2022-JP?B?GyRCMnE1RCRON28kSyREJCQkRhsoQg==?="; // 会議の件について
constexpr const char* kDocuments = "=?ISO-2022-JP?B?GyRCO3FOQSROQXdJVRsoQg==?=";       // 資料の送付
constexpr const char* kParty = "=?ISO-2022-JP?B?GyRCOik/RjJxJE4kKkNOJGkkOxsoQg==?="; // 懇親会のお知らせ
constexpr const char* kNoticeBcc = "=?ISO-2022-JP?B?GyRCJCpDTiRpJDsbKEINCkJjYzogeEBleGFtcGxlLm5ldA==?=";

// ISO-2022-JP bodies.
constexpr const char* kPlainBody = "\x1B"
                                   "$BF|Dx$r3NG'$7$^$7$?!#\x1B"
                                   "(B\r\n\x1B"
                                   "$BMh=5$N2PMKF|$G$*4j$$$7$^$9!#\x1B"
                                   "(B\r\n"; // 日程を確認しました。 / 来週の火曜日でお願いします。
constexpr const char* kDocumentsBody = "\x1B"
                                       "$B;qNA$rAw$j$^$9!#\x1B"
                                       "(B\r\n"; // 資料を送ります。
constexpr const char* kPartyBody = "\x1B"
                                   "$B3'$5$s$X\x1B"
                                   "(B\r\n"; // 皆さんへ
constexpr const char* kShortBody = "\x1B"
                                   "$BK\\J8\x1B"
                                   "(B\r\n"; // 本文

// Puts the caller's header lines between fixed trace lines and MIME lines that declare ISO-2022-JP
// in 7bit. It ends with the empty CR LF line, so the body can be appended directly. Each caller
// line must end in CR LF itself.
std::string Header(const std::string& lines) {
    return "Return-Path: <sender@example.org>\r\n"
           "Received: from mx.example.org (mx.example.org [192.0.2.10])\r\n"
           "\tby mail.example.jp with ESMTP id 4Tq; Mon, 4 Mar 2024 08:59:30 +0900\r\n" +
           lines +
           "MIME-Version: 1.0\r\n"
           "Content-Type: text/plain; charset=ISO-2022-JP\r\n"
           "Content-Transfer-Encoding: 7bit\r\n"
           "\r\n";
}

// The file name is the stem, "_", the flags encoded with kMailFlagRead, then ".eml", so every mail
// here is stored as already read.
fs::path MailFile(const fs::path& folder, const std::string& stem) {
    return folder / (stem + "_" + common::EncodeMailFileNameFlags(common::kMailFlagRead, 0, 0) + ".eml");
}

// Creates the record's folder ("Ysnd" or "Send") before writing; `env` only carries the mail root.
void WriteRecord(const fs::path& path, const fs::path& mailRoot, common::SendItemRecord record, int listId) {
    fs::create_directories(path.parent_path());
    store::SendItemFileEnv env;
    env.mailRoot = mailRoot;
    store::WriteSendItemRecord(path.string(), path.string(), record, listId, env);
}

} // namespace

// homeFolder and workFolder are built from mailRoot, so this relies on the header declaring data
// and mailRoot before them; reordering those members would build paths from an empty mailRoot.
ComposeFixture::ComposeFixture(const fs::path& dataFolder)
    : data(dataFolder), mailRoot(dataFolder / "Mail"), homeFolder(mailRoot / "Recv" / kHomeAccount),
      workFolder(mailRoot / "Recv" / kWorkAccount) {
    DataFolderBuilder folder(data);
    folder.settings.signatureQuotes = 0;
    common::CMailAccount& home = folder.Account(0, kHomeAccount);
    home.smtpServer = "smtp.example.jp";
    home.options = common::kAccountReceives;
    home.senderName = "鈴木 花子";
    home.senderAddress = "hanako@example.jp";
    home.replyAddress = "hanako-reply@example.jp";
    home.signatureNumber = 0;
    common::CMailAccount& work = folder.Account(1, kWorkAccount);
    work.smtpServer = "smtp.work.example.com";
    work.options = common::kAccountReceives;
    work.senderName = "鈴木 花子";
    work.senderAddress = "suzuki@work.example.com";
    work.signatureNumber = 1;
    folder.WriteSettings();
    // Each signature file is CP932 text: one line of its own, then the signature the tests expect
    // (kHomeSignature, kWorkSignature). sign2.txt has only that first line.
    WriteFile(mailRoot / "sign0.txt", platform::Utf8ToCp932(std::string("個人\r\n") + kHomeSignature));
    WriteFile(mailRoot / "sign1.txt", platform::Utf8ToCp932(std::string("仕事\r\n") + kWorkSignature));
    WriteFile(mailRoot / "sign2.txt", platform::Utf8ToCp932("空\r\n"));

    plainMail = MailFile(homeFolder, "m00000001");
    WriteFile(plainMail, Header(std::string("From: ") + kYamada + " <yamada@example.org>\r\n" +
                                "To: " + kSuzuki + " <hanako@example.jp>\r\n" +
                                "Date: Mon, 4 Mar 2024 08:59:00 +0900\r\n"
                                "Subject: " +
                                kMeeting +
                                "\r\n"
                                "Message-ID: <meeting.2@example.org>\r\n"
                                "References: <meeting.1@example.org>\r\n") +
                             kPlainBody);

    // Stored under "work": its Reply-To address differs from From, and To is the work account's
    // own address.
    replyToMail = MailFile(workFolder, "m00000002");
    WriteFile(replyToMail, Header(std::string("From: ") + kSato + " <sato@example.org>\r\n" +
                                  "Reply-To: docs@example.org\r\n"
                                  "To: suzuki@work.example.com\r\n"
                                  "Date: Tue, 5 Mar 2024 10:00:00 +0900\r\n"
                                  "Subject: " +
                                  kDocuments + "\r\nMessage-ID: <docs.1@example.org>\r\n") +
                               kDocumentsBody);

    ccSenderMail = MailFile(homeFolder, "m00000003");
    WriteFile(ccSenderMail, Header(std::string("From: ") + kSato + " <sato@example.org>\r\n" +
                                   "To: hanako@example.jp, jiro@example.net\r\n"
                                   "Cc: " +
                                   kSato +
                                   " <Sato@Example.org>, kana@example.net\r\n"
                                   "Date: Wed, 6 Mar 2024 18:30:00 +0900\r\n"
                                   "Subject: " +
                                   kParty + "\r\nMessage-ID: <party.1@example.org>\r\n") +
                                kPartyBody);

    // Its From is a bare address with no display name, unlike the other three mails.
    crlfSubjectMail = MailFile(homeFolder, "m00000004");
    WriteFile(crlfSubjectMail, Header(std::string("From: notice@example.org\r\n") +
                                      "To: hanako@example.jp\r\n"
                                      "Date: Thu, 7 Mar 2024 07:00:00 +0900\r\n"
                                      "Subject: " +
                                      kNoticeBcc + "\r\nMessage-ID: <notice.1@example.org>\r\n") +
                                   kShortBody);

    common::SendItemRecord item;
    item.replyKind = 4;
    item.server = kHomeAccount;
    item.to = "tanaka@example.net";
    item.subject = "下書きの件名";
    item.body = "書きかけの本文\r\n";
    // The draft and the template both sit in "Ysnd" under the drafts list id; only their file
    // names differ ("N000000" and "L000000").
    draft = mailRoot / "Ysnd" / "N000000.txt";
    WriteRecord(draft, mailRoot, item, store::kDraftsListId);

    // Resetting keeps the draft's fields out of the template; of the three records only the sent
    // item sets `from`.
    item = {};
    item.replyKind = 4;
    item.server = kWorkAccount;
    item.to = "weekly@work.example.com";
    item.subject = "週報";
    item.body = "今週の作業:\r\n";
    templ = mailRoot / "Ysnd" / "L000000.txt";
    WriteRecord(templ, mailRoot, item, store::kDraftsListId);

    item = {};
    item.replyKind = 4;
    item.server = kHomeAccount;
    item.from = kHomeFrom;
    item.to = "kimura@example.net";
    item.subject = "送った件名";
    item.body = "送った本文\r\n";
    // Same file name as the draft, but in "Send" and under the sent list id.
    sent = mailRoot / "Send" / "N000000.txt";
    WriteRecord(sent, mailRoot, item, store::kSentListId);

    const fs::path book = mailRoot / "Group";
    fs::create_directories(book);
    // Both the card and the group list are reset from these defaults, which carry the home account
    // and a timestamp string.
    const addressbook::AddressEntryDefaults defaults{kHomeAccount, "10:00 01/02/2024"};
    addressbook::CAddressEntry entry;
    addressbook::ResetAddressEntry(entry, defaults);
    // The card's path is set to a fixed name in the book folder before writing, so tests can find
    // it through `card`.
    card = book / "V00000000.vcf";
    entry.path = card.string();
    entry.recipientName = "高橋 健";
    entry.familyName = "高橋";
    entry.givenName = "健";
    entry.address = "takahashi@example.net";
    addressbook::WriteVCardItem(entry, book);

    addressbook::CAddressEntry team;
    addressbook::ResetAddressEntry(team, defaults);
    group = book / "チーム.txt";
    team.path = group.string();
    team.members = {{"", "a@example.net", "青木"}, {"", "b@example.net", ""}};
    addressbook::WriteGroupList(team);
}

std::unique_ptr<frame::MainWindow> StartComposeMain(const std::filesystem::path& dataFolder,
                                                    compose::ComposeService& service,
                                                    frame::UserPrompts* prompts) {
    // The application, with web engine support, must exist before MakeMainWindow creates any
    // widget.
    EnsureQtApp(QtAppKind::WithWebEngine);
    frame::StartOptions options;
    options.dataFolder = dataFolder;
    options.prompts = prompts;
    options.services.compose = &service;
    // The service's compose windows take the prompts only when some are given; otherwise its own
    // windowOptions stay as they were.
    if (prompts)
        service.windowOptions.prompts = prompts;
    app::AddAddressDialogs(options.services);
    options.controllers = app::WindowControllers();
    auto main = frame::MakeMainWindow(options);
    testsupport::StartRun(*main);
    return main;
}

void SelectMailInList(frame::MainWindow& main, const std::filesystem::path& mail) {
    // A fatal ASSERT here returns from this void function, so the test stops selecting when the
    // mail's folder has no pane.
    store::ListPane* pane = main.run().lists.folders().FindFolderByPath(mail.parent_path().string());
    ASSERT_NE(pane, nullptr) << mail;
    // The current folder's list id and ordinal are set first, so SwitchToList shows this pane's
    // folder.
    main.run().view.currentFolderListId = pane->listId;
    main.run().view.currentFolderIndex = pane->ordinal;
    main.SwitchToList(store::kViewMailFolder, true, false);
    // A linear search compares each row's file path with the mail's full path and stops at the
    // first match. With no match, row equals Count and the ASSERT below fails.
    int row = 0;
    while (row < pane->rows.Count() && main.GetRowFilePath(pane->listId, row) != mail.string())
        ++row;
    ASSERT_LT(row, pane->rows.Count()) << mail;
    store::CColorList* list = main.ListControl(pane->listId);
    // ClearAndSelect with Rows replaces any earlier selection with the whole row, so exactly this
    // mail is selected.
    list->selectionModel()->select(list->model()->index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

} // namespace testsupport
