// velm-tool start-mail: the record the main window's compose launcher fills for a mail file (a
// received mail, or a draft or sent item), printed one field a line; --redirect makes the
// pending copy as the program does.

#include <cstdio>
#include <filesystem>
#include <string>

#include "Commands.h"
#include "DataStore.h"
#include "ToolLists.h"
#include "ToolText.h"
#include "common/DataFolder.h"
#include "common/PathUtil.h"
#include "common/Signatures.h"
#include "compose/ComposeLaunch.h"
#include "parser/LoadMailMode.h"
#include "reading/MailParseSetup.h"
#include "store/ListIds.h"
#include "store/ListSet.h"
#include "store/PaneSettings.h"
#include "store/PendingCopy.h"
#include "store/SendItemRecordFile.h"

namespace tool {

namespace {

namespace fs = std::filesystem;

// Options must come before the two positional arguments; this text is printed for an unknown
// option, for "--account" without a value and for a wrong count of positionals.
constexpr const char* kUsage = "usage: velm-tool start-mail [--reply|--reply-all|--forward|--redirect] "
                               "[--account NAME] DATA_DIR MAIL_FILE\n";

// Prints one field a line through PrintField, so line breaks inside values come out escaped;
// Server is the identName of the account table entry at the record's account index.
void PrintRecord(const common::SendItemRecord& r, const common::AccountTable& accounts) {
    PrintField("Reply", std::to_string(r.replyKind));
    PrintField("Caption", r.caption);
    PrintField("ListId", std::to_string(r.listId));
    PrintField("Account", std::to_string(r.accountIndex));
    PrintField("Server", accounts[static_cast<size_t>(r.accountIndex)].identName);
    PrintField("From", r.from);
    PrintField("MailFrom", r.mailFrom);
    PrintField("To", r.to);
    PrintField("Cc", r.cc);
    PrintField("Bcc", r.bcc);
    PrintField("Reply-To", r.replyTo);
    PrintField("Subject", r.subject);
    PrintField("Attf", r.attachments);
    PrintField("InReplyTo", r.inReplyTo);
    PrintField("Reference", r.references);
    PrintField("MailFile", r.mailFile);
    PrintField("StartFile", r.startFile);
    PrintField("GroupList", r.groupList);
    PrintField("Forward", r.forward);
    PrintField("SaveHeader", r.saveHeader);
    // Labelled HtmlView, but prints the record's whole flag word as a decimal number.
    PrintField("HtmlView", std::to_string(r.flagWord));
    PrintField("Signature", r.signature);
    PrintField("QuoteHeader", r.quoteHeader);
    PrintField("QuotedText", r.quotedText);
    PrintField("Text", r.body);
}

// The list and view that show the file: the drafts, sent, trash or junk list by its folder,
// else the mail folder that holds it.
void PlaceInView(const std::string& mailFile, const store::ListSet& lists, const fs::path& mailRoot,
                 compose::ComposeLaunchInput& input) {
    // Takes the first folder below the mail root: with root /d/Mail and file /d/Mail/Send/1.txt,
    // below is "Send" and top is "Send", so the sent view is chosen; below is empty when no
    // relative path exists, and then top stays empty and matches no special folder.
    const fs::path folder = fs::path(mailFile).parent_path();
    const fs::path below = fs::relative(folder, mailRoot);
    const std::string top = below.empty() ? std::string() : below.begin()->string();
    struct Special {
        const char* folder;
        int view;
        int listId;
    } specials[] = {{"Ysnd", store::kViewDrafts, store::kDraftsListId},
                    {"Send", store::kViewSent, store::kSentListId},
                    {"Dust", store::kViewTrash, store::kTrashListId},
                    {"Spam", store::kViewJunk, store::kJunkListId}};
    // The first match returns at once, leaving the shown server and folder accounts at their
    // defaults for the special lists.
    for (const Special& special : specials) {
        if (top == special.folder) {
            input.viewKind = special.view;
            input.listId = special.listId;
            return;
        }
    }
    // Any other file counts as a mail folder's; list id, reply server and accounts are filled only
    // when the folder table holds the file's folder.
    input.viewKind = store::kViewMailFolder;
    if (const store::ListPane* pane = lists.folders().FindFolderByPath(folder.string())) {
        input.listId = pane->listId;
        input.shownListServer = pane->settings.replyServer;
        // An account index at or past kAccountCount is not copied, so the input keeps its default
        // accounts.
        if (pane->accountIndex < common::kAccountCount) {
            input.shownFolderAccount = pane->accountIndex;
            input.selectedFolderAccount = pane->accountIndex;
        }
    }
}

// Parses options, loads the data folder, its lists with their folder settings and the signatures,
// places the file in a view, then builds either a redirect record with a pending copy or a compose
// record, and prints it.
int RunStartMail(const Arguments& args) {
    int mode = compose::kComposeNew;
    std::string account;
    size_t i = 0;
    // The loop ends at the first argument not starting with "--"; a repeated mode option
    // overwrites the earlier one, so the last wins.
    for (; i < args.size() && args[i].starts_with("--"); ++i) {
        if (args[i] == "--reply")
            mode = compose::kComposeReply;
        else if (args[i] == "--reply-all")
            mode = compose::kComposeReplyAll;
        else if (args[i] == "--forward")
            mode = compose::kComposeForward;
        else if (args[i] == "--redirect")
            mode = compose::kComposeRedirect;
        else if (args[i] == "--account" && i + 1 < args.size())
            account = args[++i];
        else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    // Exactly two positionals must follow the options: for "--reply D M", i ends at 1 and 3 - 1 =
    // 2.
    if (args.size() - i != 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    DataStore data(args[i]);
    // Made absolute and lexically normal so PlaceInView's relative path and folder lookup start
    // from a path without "." or "..".
    const std::string mailFile = fs::absolute(args[i + 1]).lexically_normal().string();
    std::error_code error;
    // The error_code form reports a missing or unreadable path as no such file instead of
    // throwing.
    if (!fs::is_regular_file(mailFile, error)) {
        std::fprintf(stderr, "no such mail file: %s\n", mailFile.c_str());
        return 1;
    }
    store::ListSet lists;
    PrepareLists(data, lists);
    // Folder settings are read before PlaceInView, which takes the reply server from a pane's
    // settings.
    for (int n = 0; n < store::kFolderCount; ++n) {
        store::ListPane& entry = lists.folders().Entry(n);
        if (entry.inUse)
            store::LoadPaneSettings(entry, lists, data.settings.accounts, data.secrets);
    }
    const fs::path mailRoot = common::MailRoot(data.folder);
    common::CSignatureSet signatures;
    common::LoadSaveSignatures(common::SignatureMode::Load, signatures, mailRoot);
    const compose::ComposeEnvironment env{data.settings.accounts, lists.folders(), signatures,
                                          data.settings.signatureDefault};
    const reading::MailParseContext parse{lists.folders(), data.settings.optionsWord, &data.secrets};

    compose::ComposeLaunchInput input;
    input.mode = mode;
    input.accountName = account;
    // The mail is passed as the selected row, as when it is chosen in a list.
    input.rowSelected = true;
    input.rowFile = mailFile;
    PlaceInView(mailFile, lists, mailRoot, input);

    if (mode == compose::kComposeRedirect) {
        // A redirect is refused whenever IsReceivedMailView rejects the view PlaceInView chose.
        if (!store::IsReceivedMailView(input.viewKind)) {
            std::fputs("only a received mail is redirected\n", stderr);
            return 1;
        }
        reading::ParsedForCompose parsed =
            reading::ParseMailForCompose(parser::LMF_RAWTEXT, mailFile, data.folder, parse);
        // A mail with neither text nor attachment names has nothing to redirect.
        if (parsed.text.empty() && parsed.header.attachmentNames.empty()) {
            std::fputs("the mail has neither text nor attachments\n", stderr);
            return 1;
        }
        compose::RedirectInput redirect;
        redirect.accountName = account;
        redirect.mailFile = mailFile;
        redirect.mail.header = std::move(parsed.header);
        redirect.mail.text = std::move(parsed.text);
        redirect.listId = input.listId;
        common::SendItemRecord record = compose::BuildRedirectRecord(redirect, env);
        // The pending copy is made only after the record is built, and its path becomes the
        // record's forward field; an empty path means the copy failed, and nothing is printed.
        record.forward = store::CopyToPendingFolder(mailFile, mailRoot);
        if (record.forward.empty()) {
            std::fputs("メール送信の前処理が失敗しました\n", stderr);
            return 1;
        }
        PrintRecord(record, data.settings.accounts);
        return 0;
    }

    // Drafts and sent items: for a new mail nothing is read; for a reply or forward the stored
    // send-item record is read. Any other view parses the mail with its first lines and raw text.
    if (input.viewKind == store::kViewDrafts || input.viewKind == store::kViewSent) {
        if (mode != compose::kComposeNew) {
            store::SendItemFileEnv itemEnv;
            itemEnv.mailRoot = mailRoot;
            itemEnv.dataFolder = data.folder;
            common::SendItemRecord item;
            store::ReadSendItemRecord(mailFile, item, itemEnv);
            input.storedItem = item;
        }
    } else {
        reading::ParsedForCompose parsed = reading::ParseMailForCompose(
            parser::LMF_FIRSTLINES | parser::LMF_RAWTEXT, mailFile, data.folder, parse);
        input.mail = compose::ReceivedMail{std::move(parsed.header), std::move(parsed.text), {}};
    }
    PrintRecord(compose::BuildComposeRecord(input, env), data.settings.accounts);
    return 0;
}

const Command kStartMail{
    "start-mail",
    "start-mail [--reply|--reply-all|--forward|--redirect] [--account NAME] DATA_DIR MAIL_FILE"
    "   the compose record the main window fills for a mail",
    RunStartMail};

} // namespace

} // namespace tool
