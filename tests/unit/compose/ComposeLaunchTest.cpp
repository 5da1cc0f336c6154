// The record a compose window starts from: subjects, recipients of replies, quoting, signatures,
// the sending account, and header values from a mail kept to one line.

#include "compose/ComposeLaunch.h"

#include <gtest/gtest.h>

#include "store/ListIds.h"

using namespace compose;

namespace {

// A prefix is added only when the subject does not already start with "Re:" in any letter case.
// "Re : x" has a space before the colon, so it gets another prefix. An empty subject still becomes
// "Re: ".
TEST(ComposeLaunchTest, ReplySubjects) {
    struct Row {
        const char* subject;
        const char* reply;
    } rows[] = {
        {"Hello", "Re: Hello"}, {"RE: Hello", "RE: Hello"}, {"re:x", "re:x"}, {"Re : x", "Re: Re : x"},
        {"", "Re: "},
    };
    for (const Row& row : rows)
        EXPECT_EQ(compose::ReplySubject(row.subject), row.reply) << row.subject;
}

// Every line is marked, including the empty line after a final break. So text that ends in a line
// break yields a trailing "> ", and a lone "\n" gives two marks.
TEST(ComposeLaunchTest, QuotingMarksEveryLine) {
    EXPECT_EQ(compose::QuoteText("a\r\nb\r\n"), "> a\r\n> b\r\n> ");
    EXPECT_EQ(compose::QuoteText("one"), "> one");
    EXPECT_EQ(compose::QuoteText("\n"), "> \n> ");
}

// Twelve addresses give four lines of three, each line ending in a comma and CRLF, except the
// last. The second check shows three more rules: semicolons also separate addresses, empty entries
// are dropped, and a comma inside a quoted name does not split it.
TEST(ComposeLaunchTest, QuotedAddressListsBreakAfterEveryThird) {
    std::string list;
    for (int i = 1; i <= 12; ++i)
        list += (i > 1 ? ", " : "") + std::string("u") + std::to_string(i) + "@example.jp";
    EXPECT_EQ(compose::FormatQuoteAddressList(list), "u1@example.jp,u2@example.jp,u3@example.jp,\r\n"
                                                     "u4@example.jp,u5@example.jp,u6@example.jp,\r\n"
                                                     "u7@example.jp,u8@example.jp,u9@example.jp,\r\n"
                                                     "u10@example.jp,u11@example.jp,u12@example.jp");
    EXPECT_EQ(compose::FormatQuoteAddressList("\"Doe, Jane\" <jane@example.jp>; ,Bob <bob@example.jp>"),
              "\"Doe, Jane\" <jane@example.jp>,Bob <bob@example.jp>");
}

// Account 0 ("home") has signature number -2 and account 1 ("work") has number 0. The one folder
// entry shares its name with account 1's identName.
class ComposeRecordTest : public ::testing::Test {
protected:
    ComposeRecordTest() {
        common::CMailAccount& home = accounts[0];
        home.identName = "home";
        home.senderName = "Home User";
        home.senderAddress = "me@home.example";
        home.smtpServer = "smtp.home.example";
        home.options = common::kAccountReceives;
        home.signatureNumber = -2;
        common::CMailAccount& work = accounts[1];
        work.identName = "work";
        work.senderAddress = "me@work.example";
        work.smtpServer = "smtp.work.example";
        work.signatureNumber = 0;
        signatures.texts = {"sig one\r\n", "sig two\r\n", "sig three\r\n"};
        folders.Entry(0).inUse = true;
        folders.Entry(0).ordinal = 0;
        folders.Entry(0).displayName = "work";

        mail.header.fromName = "Sender";
        mail.header.fromAddress = "sender@example.net";
        mail.header.toLine = "To: me@home.example, other@example.net";
        mail.header.ccLine = "Cc: third@example.net";
        mail.header.subject = "Plans";
        mail.header.date = "10:00 01/02/2024";
        mail.header.messageId = "<m1@example.net>";
        mail.header.references = "<m0@example.net>";
        mail.text = "line 1\r\nline 2\r\n";
    }

    // A mail selected in the folder of "work", which is selected in the folder tree.
    compose::ComposeLaunchInput Received(int mode, int option = compose::kSignatureWithTo) const {
        compose::ComposeLaunchInput input;
        input.mode = mode;
        input.signatureOption = option;
        input.viewKind = store::kViewMailFolder;
        input.listId = store::kFirstFolderListId;
        input.rowSelected = true;
        input.rowFile = "/d/Mail/Recv/work/0001.eml"; // not on disk: the selected folder tells the account
        // Account 1 is the selected folder's account, so the reply expects accountIndex 1 and the
        // work sender address.
        input.selectedFolderAccount = 1;
        input.mail = mail;
        return input;
    }

    common::SendItemRecord Build(const compose::ComposeLaunchInput& input) const {
        // Each build sees the fixture's current tables, so a test can change accounts or mail and
        // build again.
        return compose::BuildComposeRecord(input, {accounts, folders, signatures, signatureDefault});
    }

    common::AccountTable accounts;
    store::FolderTable folders;
    common::CSignatureSet signatures;
    // With signatureDefault 1, an account numbered -2 gets texts[1], "sig two", as the signature
    // table below checks.
    int signatureDefault = 1;
    compose::ReceivedMail mail;
};

TEST_F(ComposeRecordTest, ReplyToAReceivedMail) {
    const common::SendItemRecord r = Build(Received(compose::kComposeReply));
    EXPECT_EQ(r.replyKind, compose::kComposeReply);
    EXPECT_EQ(r.caption, "返信");
    // With no Reply-To, the reply goes to the sender, written as "name <address>".
    EXPECT_EQ(r.to, "Sender <sender@example.net>");
    EXPECT_EQ(r.subject, "Re: Plans");
    // In the quote header, the To addresses are rejoined without the space after the comma. The Cc
    // value keeps its spacing. Both lose the "To: "/"Cc: " prefixes of the stored lines and are
    // written under fixed labels.
    EXPECT_EQ(r.quoteHeader, "\r\n----- Original Message -----\r\nDate: 10:00 01/02/2024\r\n"
                             "From: Sender <sender@example.net>\r\n"
                             "To: me@home.example,other@example.net\r\nCc: third@example.net\r\n"
                             "Subject: Plans\r\n");
    EXPECT_EQ(r.quotedText, "> line 1\r\n> line 2\r\n> ");
    EXPECT_EQ(r.inReplyTo, "<m1@example.net>");
    // References holds the old references, a space, then this mail's Message-ID. With no old
    // references (the second build) it is the Message-ID alone.
    EXPECT_EQ(r.references, "<m0@example.net> <m1@example.net>");
    EXPECT_EQ(r.mailFile, "/d/Mail/Recv/work/0001.eml");
    // startFile stays empty for a received mail; only the drafts case further down sets it to the
    // row file.
    EXPECT_TRUE(r.startFile.empty());
    EXPECT_EQ(r.accountIndex, 1) << "the selected folder's account";
    EXPECT_EQ(r.from, "me@work.example");
    // Account 1 has signature number 0, which gives texts[0].
    EXPECT_EQ(r.signature, "sig one\r\n");
    EXPECT_EQ(r.listId, store::kFirstFolderListId);

    // A Reply-To takes the place of the sender for the reply's To.
    mail.header.replyTo = "lists@example.net";
    mail.header.references.clear();
    compose::ComposeLaunchInput input = Received(compose::kComposeReply);
    input.mail->selectedText = "only this";
    const common::SendItemRecord replyTo = Build(input);
    EXPECT_EQ(replyTo.to, "lists@example.net");
    EXPECT_EQ(replyTo.references, "<m1@example.net>");
    // Only the selected text is quoted, with no line break, so there is no trailing "> " line.
    EXPECT_EQ(replyTo.quotedText, "> only this") << "a selection is quoted alone";
}

TEST_F(ComposeRecordTest, ReplyToAll) {
    const common::SendItemRecord added = Build(Received(compose::kComposeReplyAll));
    // Reply to all puts the sender first, then the original To value after its prefix, unchanged
    // and with its spacing. Cc gets the Cc value without its prefix.
    EXPECT_EQ(added.to, "Sender <sender@example.net>,me@home.example, other@example.net");
    EXPECT_EQ(added.cc, "third@example.net");
    EXPECT_EQ(added.caption, "全員へ返信");

    // The sender already appears in Cc, differing only in letter case, so the sender is not added
    // to To.
    mail.header.ccLine = "Cc: third@example.net, SENDER@example.net";
    const common::SendItemRecord listed = Build(Received(compose::kComposeReplyAll));
    EXPECT_EQ(listed.to, "me@home.example, other@example.net") << "the sender is in Cc already";
    EXPECT_EQ(listed.cc, "third@example.net, SENDER@example.net");
}

TEST_F(ComposeRecordTest, ForwardNewTemplateAndDraft) {
    mail.header.subject = "Fwd: Plans";
    mail.header.attachmentNames = "/d/Mail/Attf/1/a.pdf|/d/Mail/Attf/1/b.png";
    compose::ComposeLaunchInput forward = Received(compose::kComposeForward);
    forward.recipientText = "given@example.org";
    const common::SendItemRecord f = Build(forward);
    // Unlike a reply, a forward adds "Fwd: " even when the subject already has it.
    EXPECT_EQ(f.subject, "Fwd: Fwd: Plans");
    EXPECT_EQ(f.attachments, "/d/Mail/Attf/1/a.pdf|/d/Mail/Attf/1/b.png");
    // The given recipient text becomes To, and no In-Reply-To is set.
    EXPECT_EQ(f.to, "given@example.org");
    EXPECT_TRUE(f.inReplyTo.empty());

    // A new mail addresses the selected mail's sender only with kSignatureWithTo. With
    // kSignaturePlain, To stays empty.
    const common::SendItemRecord toSender = Build(Received(compose::kComposeNew, compose::kSignatureWithTo));
    EXPECT_EQ(toSender.to, "Sender <sender@example.net>");
    EXPECT_TRUE(toSender.subject.empty());
    EXPECT_EQ(Build(Received(compose::kComposeNew, compose::kSignaturePlain)).to, "");
    const common::SendItemRecord templ =
        Build(Received(compose::kComposeTemplate, compose::kSignatureWithTo));
    EXPECT_EQ(templ.to, "") << "a template always runs without To";
    EXPECT_EQ(templ.caption, "定型メール");
    EXPECT_EQ(Build(Received(compose::kComposeDraft, compose::kSignaturePlain)).caption, "下書きメール");
}

// The stored item comes from the sent list, so the reply is built from its record instead of a
// parsed mail.
TEST_F(ComposeRecordTest, StoredItemAlwaysGetsAPrefix) {
    common::SendItemRecord sent;
    sent.replyKind = 5;
    sent.from = "Me <me@home.example>";
    sent.to = "friend@example.org";
    sent.cc = "cc@example.org";
    sent.bcc = "hidden@example.org";
    sent.subject = "Re: Plans";
    sent.date = "2024/02/01 10:00";
    sent.body = "sent text\r\n";
    sent.server = "home";
    compose::ComposeLaunchInput input;
    input.mode = compose::kComposeReply;
    input.viewKind = store::kViewSent;
    input.listId = store::kSentListId;
    input.rowSelected = true;
    input.rowFile = "/d/Mail/Send/R000000.txt";
    input.storedItem = sent;
    const common::SendItemRecord r = Build(input);
    // For a stored item, the prefix is added even when the subject already has one.
    EXPECT_EQ(r.subject, "Re: Re: Plans");
    EXPECT_EQ(r.replyKind, compose::kComposeReply) << "the stored kind does not stay";
    EXPECT_EQ(r.to, "Me <me@home.example>") << "no Reply-To: the item's From";
    EXPECT_EQ(r.bcc, "hidden@example.org") << "other fields stay";
    EXPECT_TRUE(r.body.empty());
    // This quote header has no space after each colon and no Subject line, unlike the header built
    // from a received mail.
    EXPECT_EQ(r.quoteHeader, "\r\n----- Original Message -----\r\nDate:2024/02/01 10:00\r\n"
                             "From:Me <me@home.example>\r\nTo:friend@example.org\r\nCc:cc@example.org\r\n");
    EXPECT_EQ(r.quotedText, "> sent text\r\n> ");
    // Only a received mail fills mailFile. Account 0 is the one whose identName equals the item's
    // server, "home".
    EXPECT_TRUE(r.mailFile.empty());
    EXPECT_EQ(r.accountIndex, 0);

    // Opening a row of the drafts list records that row file as startFile, and the forward prefix
    // again stacks onto "Re:".
    input.mode = compose::kComposeForward;
    input.viewKind = store::kViewDrafts;
    input.listId = store::kDraftsListId;
    input.rowFile = "/d/Mail/Ysnd/N000000.txt";
    const common::SendItemRecord forward = Build(input);
    EXPECT_EQ(forward.subject, "Fwd: Re: Plans");
    EXPECT_EQ(forward.startFile, "/d/Mail/Ysnd/N000000.txt");
}

// Account 1's number -2 gives the default texts[1]. Numbers 3 and -1 give no text, with only
// indexes 0 to 2 filled. Option 4 ignores the account's number 0 and gives "sig three". Option 5
// takes the shown folder's account, whose number 2 gives texts[2].
TEST_F(ComposeRecordTest, SignatureByOptionAndAccount) {
    struct Row {
        const char* name;
        int accountSignature;
        int option;
        int view;
        const char* signature;
    } rows[] = {
        {"-2: the default setting", -2, compose::kSignatureWithTo, store::kViewMailFolder, "sig two\r\n"},
        {"3: none", 3, compose::kSignatureWithTo, store::kViewMailFolder, ""},
        {"-1: none", -1, compose::kSignaturePlain, store::kViewMailFolder, ""},
        {"option 4: signature 3", 0, 4, store::kViewMailFolder, "sig three\r\n"},
        {"option 5: the shown folder's", 2, compose::kSignatureOfShownFolder, store::kViewMailFolder,
         "sig three\r\n"},
        {"option 5 in the trash: none", 2, compose::kSignatureOfShownFolder, store::kViewTrash, ""},
    };
    for (const Row& row : rows) {
        accounts[1].signatureNumber = row.accountSignature;
        compose::ComposeLaunchInput input = Received(compose::kComposeNew, row.option);
        input.viewKind = row.view;
        // Only a mail-folder view gets a shown folder account. The trash row leaves it unset, so
        // option 5 finds no signature there.
        if (row.view == store::kViewMailFolder)
            input.shownFolderAccount = 1;
        EXPECT_EQ(Build(input).signature, row.signature) << row.name;
    }
}

TEST_F(ComposeRecordTest, AccountByShownListServerOrName) {
    compose::ComposeLaunchInput input = Received(compose::kComposeReply);
    input.shownListServer = "home";
    EXPECT_EQ(Build(input).accountIndex, 0) << "a reply goes out from the list's \"Server\"";
    // A given account name may match a server name as well as an identName, and it wins over the
    // list's server.
    input.accountName = "smtp.work.example";
    EXPECT_EQ(Build(input).accountIndex, 1) << "a given name wins, also a server name";
    input.accountName = "no such account";
    input.shownListServer.clear();
    // An unknown name with no list server falls back to the selected folder's account.
    EXPECT_EQ(Build(input).accountIndex, 1) << "an unknown name: chosen by the mail";
}

TEST_F(ComposeRecordTest, HeaderValuesFromAMailStayOnOneLine) {
    mail.header.subject = "Hi\r\nBcc: x@example.net";
    mail.header.fromName = "Eve\r\nBcc: y@example.net";
    mail.header.replyTo = "r@example.net\r\nX: 1";
    mail.header.messageId = "<m1@example.net>\r\nBcc: z@example.net";
    mail.header.date = "10:00\n01/02/2024";
    const common::SendItemRecord r = Build(Received(compose::kComposeReply));
    // The set is built with length 3 so that it includes the NUL character; a plain literal would
    // end before it.
    for (const std::string* field : {&r.subject, &r.to, &r.inReplyTo, &r.references})
        EXPECT_EQ(field->find_first_of(std::string("\r\n\0", 3)), std::string::npos) << *field;
    // CR and LF are removed, not turned into spaces, so the parts run together in one line.
    EXPECT_EQ(r.subject, "Re: HiBcc: x@example.net");
    EXPECT_EQ(r.to, "r@example.netX: 1");
    // The quote header gets the same treatment, for the date and the sender's name alike.
    EXPECT_NE(
        r.quoteHeader.find("Date: 10:0001/02/2024\r\nFrom: EveBcc: y@example.net <sender@example.net>\r\n"),
        std::string::npos);

    compose::ComposeLaunchInput link = Received(compose::kComposeNew);
    link.mailto = compose::MailtoFields{"a@example.jp", "c@example.jp", "Subject", "Body\r\ntext"};
    link.recipientText = "a@example.jp\r\nBcc: w@example.net";
    const common::SendItemRecord fromLink = Build(link);
    // The given recipient text wins over the link's To, and it is flattened too.
    EXPECT_EQ(fromLink.to, "a@example.jpBcc: w@example.net");
    EXPECT_EQ(fromLink.cc, "c@example.jp");
    EXPECT_EQ(fromLink.subject, "Subject");
    // The link's body keeps its line breaks; only header values are kept to one line.
    EXPECT_EQ(fromLink.body, "Body\r\ntext");
}

TEST_F(ComposeRecordTest, AddressListSources) {
    compose::ComposeLaunchInput click = Received(compose::kComposeNew);
    click.addressListClick = true;
    // No mail is selected; the recipients and group list come from the address list.
    click.mail.reset();
    click.addressListTo = "Group <g@example.jp>,a@example.jp";
    click.addressListFile = "/d/Mail/Group/Friends.txt";
    const common::SendItemRecord fromClick = Build(click);
    EXPECT_EQ(fromClick.to, "Group <g@example.jp>,a@example.jp") << "kept against option 0";
    EXPECT_EQ(fromClick.groupList, "/d/Mail/Group/Friends.txt");

    compose::ComposeLaunchInput view;
    view.mode = compose::kComposeReply;
    view.viewKind = store::kViewAddressList;
    view.listId = store::kAddressListId;
    view.rowSelected = true;
    view.addressListTo = "a@example.jp";
    // In the address-list view, a reply has no mail to answer and gets an empty To, while a new
    // mail takes the list's addresses.
    EXPECT_EQ(Build(view).to, "") << "a reply from the address list has no sender to answer";
    view.mode = compose::kComposeNew;
    EXPECT_EQ(Build(view).to, "a@example.jp");
}

TEST_F(ComposeRecordTest, Redirect) {
    mail.header.otherLines = "MIME-Version: 1.0\r\nContent-Type: text/plain";
    mail.header.subject = "Plans\r\nBcc: x@example.net";
    mail.header.attachmentNames = "/d/Mail/Attf/2/a.pdf";
    compose::RedirectInput input;
    input.recipientText = "next@example.org";
    input.mailFile = "/d/Mail/Recv/work/0001.eml";
    input.mail = mail;
    input.listId = store::kFirstFolderListId;
    input.htmlView = true;
    const compose::ComposeEnvironment env{accounts, folders, signatures, signatureDefault};
    const common::SendItemRecord r = compose::BuildRedirectRecord(input, env);
    EXPECT_EQ(r.replyKind, compose::kComposeRedirect);
    EXPECT_EQ(r.caption, "回送");
    // The redirect subject gets "_forward_" before it and is flattened like other header values.
    EXPECT_EQ(r.subject, "_forward_PlansBcc: x@example.net");
    EXPECT_EQ(r.body, "line 1\r\nline 2\r\n");
    // The mail's other header lines go to saveHeader as they are.
    EXPECT_EQ(r.saveHeader, "MIME-Version: 1.0\r\nContent-Type: text/plain");
    EXPECT_EQ(r.attachments, "/d/Mail/Attf/2/a.pdf");
    EXPECT_EQ(r.to, "next@example.org");
    EXPECT_EQ(r.accountIndex, 1);
    // The envelope sender is the account's address, while From stays the original sender's.
    EXPECT_EQ(r.mailFrom, "me@work.example");
    EXPECT_EQ(r.from, "Sender <sender@example.net>") << "the redirected mail's sender";
    EXPECT_EQ(r.flagWord, 1);
    EXPECT_EQ(r.mailFile, input.mailFile);

    // A given account name overrides the account chosen from the mail.
    input.accountName = "home";
    EXPECT_EQ(compose::BuildRedirectRecord(input, env).accountIndex, 0);
}

} // namespace
