/*
 * Turns a received mail into a queued forward in the unsent folder. PlanForwardMail runs
 * ForwardRefusal, picks the send account and fills a SendItemRecord. When TestForwardOptions asks
 * for no change, the plan stops there. Otherwise the mail is parsed to text, cut by CutForwardText
 * and given its notes by BuildForwardBody. BuildForwardMail then claims an "NU" record path and
 * reads the mail. For an unchanged forward it copies the mail into the pending folder with
 * MarkAutoForwarded's header. It then writes the record, and any failure after the claim removes
 * what it made. PrepareForwardForSending is applied later, when the queued record is sent.
 */
#include "compose/ForwardMail.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <system_error>

#include "common/AtomicFile.h"
#include "common/DataFolder.h"
#include "common/PathUtil.h"
#include "common/ShiftJis.h"
#include "common/TextUtil.h"
#include "compose/AutoSubmitted.h"
#include "compose/HeaderEncoding.h"
#include "compose/OutgoingMail.h"
#include "parser/BodyText.h"
#include "parser/MailParser.h"
#include "store/AccountResolve.h"
#include "store/ListIds.h"
#include "store/MailState.h"
#include "store/PendingCopy.h"
#include "store/SendItemRecordFile.h"
#include "store/SendRecordNames.h"
#include "store/TrashItemFiles.h"
#include "transport/FtpUpload.h"

namespace compose {

namespace fs = std::filesystem;

namespace {

// Only a negative value means unset; zero is kept and so acts as a real limit of nothing.
int LimitOrDefault(int value, int fallback) {
    return value < 0 ? fallback : value;
}

// The send account of a folder: its "Server" account by name, else the first receiving account.
int SendAccountOf(const std::string& server, const common::AccountTable& accounts) {
    // A folder whose Server names no account falls back to the first receiving account, and to
    // slot 0 when there is none.
    if (std::optional<int> slot = store::FindAccountByName(accounts, server))
        return *slot;
    return store::FirstReceivingAccount(accounts).value_or(0);
}

// The received header block of a mail file (up to its first empty line).
std::string HeaderBlock(const std::string& text) {
    // The block keeps the CR-LF that ends its last line but not the empty line: for "A:
    // 1\r\n\r\nbody" it is "A: 1\r\n". A mail with only LF breaks is cut the same way at its first
    // "\n\n", and a mail with no empty line is returned whole.
    const std::size_t end = text.find("\r\n\r\n");
    if (end != std::string::npos)
        return text.substr(0, end + 2);
    const std::size_t lf = text.find("\n\n");
    return lf == std::string::npos ? text : text.substr(0, lf + 1);
}

std::optional<std::string> ReadMail(const fs::path& path, const common::SecretBox* secrets) {
    std::optional<std::string> text = common::ReadFileBytes(path);
    // The text is unscrambled only when the path is of a scrambled folder and the bytes themselves
    // look scrambled; in that case a missing SecretBox makes the mail unreadable rather than
    // returning it scrambled.
    if (text && store::IsMailFileScrambled(path.string()) && common::SecretBox::IsScrambledText(*text)) {
        if (!secrets)
            return std::nullopt;
        text = secrets->UnscrambleText(*text);
    }
    return text;
}

} // namespace

std::string MarkAutoForwarded(std::string_view mail) {
    // The new field goes before all other header lines; the loop then copies the mail line by
    // line, each line with its own break.
    std::string out = std::string(kAutoForwardedLine) + "\r\n";
    std::size_t start = 0;
    bool inHeader = true;
    bool dropping = false;
    while (start < mail.size()) {
        std::size_t end = mail.find('\n', start);
        end = end == std::string_view::npos ? mail.size() : end + 1;
        const std::string_view line = mail.substr(start, end - start);
        if (inHeader) {
            // The first empty line ends the header; that line and everything after it are copied
            // unchanged, so an Auto-Submitted line in the body stays.
            if (line == "\r\n" || line == "\n") {
                inHeader = false;
            } else if (line.front() == ' ' || line.front() == '\t') {
                // A folded continuation line belongs to the field before it, so it is dropped with
                // a dropped Auto-Submitted field and kept otherwise.
                if (dropping) {
                    start = end;
                    continue;
                }
            } else {
                // Each new field line resets the drop state; only a field named Auto-Submitted is
                // left out, so a field the mail had is replaced by the new first line.
                dropping = FieldNameLength(line, "Auto-Submitted") > 0;
                if (dropping) {
                    start = end;
                    continue;
                }
            }
        }
        out += line;
        start = end;
    }
    return out;
}

void PrepareForwardForSending(common::SendItemRecord& record) {
    record.replyKind = kUnwrappedBodyKind;
    // Answering machines and forwarders see that this mail was sent by a machine.
    record.priority = kAutoForwardedLine;
}

namespace {

// The mail parsed as forwarding reads it: its text, and with `attachmentFolder` its attachments
// saved there.
struct ParsedForward {
    std::string text;
    std::vector<std::string> attachments;
};

ParsedForward ParseForForward(const std::string& mailPath, int listId, const ForwardEnvironment& env,
                              const fs::path& attachmentFolder) {
    ParsedForward out;
    parser::MailParseRequest request;
    request.mode = parser::LMF_RAWTEXT;
    request.mailPath = mailPath;
    request.textOut = &out.text;
    // An empty attachmentFolder makes the parser only count attachments; otherwise the folder is
    // created (a failure is ignored here) and handed to the parser as the save folder.
    if (attachmentFolder.empty()) {
        request.countAttachmentsOnly = true;
    } else {
        std::error_code ec;
        fs::create_directories(attachmentFolder, ec);
        request.attfPath = attachmentFolder.string();
    }
    request.page.listId = listId;
    request.page.optionsWord = env.optionsWord;
    request.isScrambled = [](const std::string& path) { return store::IsMailFileScrambled(path); };
    request.secrets = env.secrets;
    common::CMailHeader header;
    common::CParsedMail parsed;
    parser::LoadMailFile(request, header, parsed);
    // Parts from the second on are taken as attachments, and only those the parser actually saved,
    // with a non-empty savedPath, are listed.
    if (!attachmentFolder.empty())
        for (std::size_t i = 1; i < parsed.parts.size(); ++i)
            if (!parsed.parts[i].savedPath.empty())
                out.attachments.push_back(parsed.parts[i].savedPath);
    return out;
}

// Puts "|" between items: {"a","b"} gives "a|b".
std::string JoinBars(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items)
        out += (out.empty() ? "" : "|") + item;
    return out;
}

} // namespace

bool TestForwardOptions(const common::CAutoForwardSettings& settings, const common::CMailHeader& header) {
    // An HTML mail without the HTML-to-text bit goes unchanged whatever else is set. Any other
    // mail is converted when at least one of the five listed bits is set; kForwardOn,
    // kForwardFromAccount and kForwardWebCopy alone leave it unchanged.
    if ((header.flags & common::kHeaderHasHtml) && !(settings.options & kForwardHtmlToText))
        return false;
    return (settings.options & (kForwardHtmlToText | kForwardRemoveBlankLines | kForwardDropAttachments |
                                kForwardLineLimit | kForwardSizeLimit)) != 0;
}

bool IsAutoSubmitted(const common::CMailHeader& header) {
    return HasAutoSubmittedField(header.otherLines);
}

std::string ForwardRefusal(const common::CAutoForwardSettings& settings, const common::CMailHeader& header) {
    // The checks run in this order and the first that holds gives the reason; a forward address of
    // only blanks counts as none, and an empty loop-guard text never matches.
    if (!(settings.options & kForwardOn))
        return "自動回送が無効です";
    if (common::TrimSpaces(settings.forwardTo).empty())
        return "回送先がありません";
    if (!settings.forwardText.empty() && header.subject.find(settings.forwardText) != std::string::npos)
        return "件名に回送の文字列があります";
    if (IsAutoSubmitted(header))
        return "自動送信されたメールです";
    return {};
}

ForwardCut CutForwardText(std::string_view text, uint32_t options, int lineLimit, int sizeLimit) {
    ForwardCut cut;
    std::string_view kept = text;
    if (options & kForwardLineLimit) {
        const int limit = LimitOrDefault(lineLimit, kDefaultForwardLines);
        int lines = 0;
        // Each CR-LF ends one line, and a lone LF is not counted. With limit 2, "a\r\nb\r\nc"
        // stops at the second break and keeps "a\r\nb"; "a\r\nb\r\n" is also cut to "a\r\nb".
        for (std::size_t pos = 0; (pos = kept.find("\r\n", pos)) != std::string_view::npos; pos += 2) {
            if (++lines < limit)
                continue;
            // The last kept line ends without its break: a bare CR would reach the server. A text
            // of exactly the limit's lines is cut (and noted) at its last break as well.
            kept = kept.substr(0, pos);
            cut.linesCut = true;
            break;
        }
        // With a limit of 0 the loop cuts at the first break and leaves the first line, so this
        // step empties whatever remains, including a text with no break at all.
        if (limit == 0 && !kept.empty()) {
            kept = {};
            cut.linesCut = true;
        }
    }
    if (options & kForwardSizeLimit) {
        const std::size_t limit = static_cast<std::size_t>(LimitOrDefault(sizeLimit, kDefaultForwardSize));
        std::size_t units = 0;
        // The limit is checked before a character's width is added, so the cut falls at the first
        // character start where the units already reached the limit. With limit 3, "aあb" counts
        // a=1 and あ=2 (3 in all), then cuts before b and keeps "aあ".
        for (std::size_t pos = 0; pos < kept.size(); pos += common::Utf8CharLength(kept, pos)) {
            if (units >= limit) {
                // Never between CR and LF: a bare CR would reach the server.
                if (kept[pos] == '\n' && kept[pos - 1] == '\r')
                    --pos;
                kept = kept.substr(0, pos);
                cut.sizeCut = true;
                // The size note replaces the line note, so at most one cut note is shown even when
                // both limits cut.
                cut.linesCut = false;
                break;
            }
            units += common::SjisWidthOfChar(kept, pos);
        }
    }
    cut.text = std::string(kept);
    return cut;
}

std::string BuildForwardBody(const ForwardBodyParts& parts, const common::CAutoForwardSettings& settings,
                             ForwardCut* cutOut) {
    // The cut comes first, so blank-line removal and the notes see only the kept text.
    ForwardCut cut = CutForwardText(parts.text, settings.options, settings.countLimit, settings.sizeLimit);
    std::string body = cut.text;
    bool blankLinesRemoved = false;
    if (settings.options & kForwardRemoveBlankLines) {
        common::BlankLineRemoval removal = common::RemoveBlankLines(body);
        body = std::move(removal.text);
        // The note is added only when at least one CR-LF pair was actually removed, not merely
        // because the bit is set.
        blankLinesRemoved = removal.crlfPairs > 0;
    }
    // Notes appear in this fixed order, joined by "/" after an opening "\r\n★". An HTML mail cut
    // by lines gives "\r\n★テキスト変換/行超削除★".
    const std::pair<bool, const char*> notes[] = {
        {parts.hasHtml, "テキスト変換"},        {blankLinesRemoved, "改行削除"},
        {parts.attachmentsDropped, "添付削除"}, {cut.linesCut, "行超削除"},
        {cut.sizeCut, "サイズ超削除"},
    };
    bool first = true;
    for (const auto& [set, note] : notes) {
        if (!set)
            continue;
        body += first ? "\r\n★" : "/";
        body += note;
        first = false;
    }
    const bool wasCut = cut.linesCut || cut.sizeCut;
    // The web address is added only for a cut body that also has the web-copy bit and a known
    // address, on its own line after the closing ★.
    if (wasCut && (settings.options & kForwardWebCopy) && !parts.webAddress.empty())
        body += "★\r\n" + parts.webAddress;
    else
        body += "★";
    // The keywords line needs at least one keyword and an account address; an empty keyword still
    // leaves its separating blank.
    if ((!settings.startKeyword.empty() || !settings.stopKeyword.empty()) && !parts.accountAddress.empty())
        body += "\r\n★mailto:" + parts.accountAddress + " " + settings.startKeyword + " " +
                settings.stopKeyword + "★";
    if (cutOut)
        *cutOut = std::move(cut);
    return body;
}

ForwardPlan PlanForwardMail(const common::CMailHeader& header, const ForwardFolder& folder,
                            const ForwardEnvironment& env, const fs::path& attachmentFolder) {
    ForwardPlan plan;
    const common::CAutoForwardSettings& settings = folder.forwarding;
    plan.reason = ForwardRefusal(settings, header);
    if (!plan.reason.empty())
        return plan;

    const int slot = SendAccountOf(folder.server, env.accounts);
    const common::CMailAccount& account = env.accounts[static_cast<std::size_t>(slot)];
    common::SendItemRecord& record = plan.record;
    record.replyKind = kForwardItemKind;
    record.listId = store::kPendingListId;
    record.accountIndex = slot;
    // The loop-guard text goes before the original subject; ForwardRefusal refuses a mail whose
    // subject contains it, so a forward that comes back is not forwarded again.
    record.subject = settings.forwardText + header.subject;
    record.to = settings.forwardTo;
    // The first four characters of the stored Cc line are skipped and the rest is encoded; a line
    // of four characters or fewer gives no Cc.
    if (header.ccLine.size() > 4)
        record.pcc = EncodeAddressHeader(std::string_view(header.ccLine).substr(4));
    record.server = folder.server;
    record.mailFrom = account.senderAddress;
    // The forward leaves from the account's own address: a foreign address in From would be
    // refused or marked as forged by the receiving side. The sender is named and answers go to it.
    if (settings.options & kForwardFromAccount) {
        record.from = common::FormatDisplayAddress(account.senderName, account.senderAddress);
    } else {
        // Without the bit, From shows the original sender's name (or its address when it has none)
        // with the account's address, and Reply-To carries the original sender.
        const std::string& name = header.fromName.empty() ? header.fromAddress : header.fromName;
        record.from = common::FormatDisplayAddress(name, account.senderAddress);
        record.replyTo = common::FormatDisplayAddress(header.fromName, header.fromAddress);
    }
    record.mailFile = header.filePath;

    // An unchanged forward needs no parsing: its body stays empty and BuildForwardMail copies the
    // mail itself.
    plan.asIs = !TestForwardOptions(settings, header);
    plan.forwarded = true;
    if (plan.asIs)
        return plan;

    // Attachments stay with the forward unless it leaves them out.
    const bool keepAttachments =
        !(settings.options & kForwardDropAttachments) && (header.flags & common::kHeaderHasAttachment);
    // Attachments are saved only when they are kept and the mail has any; otherwise the parser
    // gets no folder and only counts them.
    ParsedForward parsed =
        ParseForForward(header.filePath, folder.listId, env, keepAttachments ? attachmentFolder : fs::path());
    ForwardBodyParts parts;
    parts.text = parser::NormalizeLineEnds(std::move(parsed.text));
    parts.hasHtml = (header.flags & common::kHeaderHasHtml) != 0;
    parts.attachmentsDropped =
        (settings.options & kForwardDropAttachments) && (header.flags & common::kHeaderHasAttachment);
    // The account address for the keywords line is taken only for a folder account inside the
    // account table's range.
    if (folder.folderAccount && *folder.folderAccount >= 0 && *folder.folderAccount < common::kAccountCount)
        parts.accountAddress = env.accounts[static_cast<std::size_t>(*folder.folderAccount)].senderAddress;
    ForwardCut cut;
    // The web address is only made for a cut mail.
    ForwardCut probe = CutForwardText(parts.text, settings.options, settings.countLimit, settings.sizeLimit);
    // This probe makes the same cut that BuildForwardBody makes next, so an address is made only
    // when that body will show it.
    if ((probe.linesCut || probe.sizeCut) && (settings.options & kForwardWebCopy))
        parts.webAddress = transport::MakeForwardHtmlName(settings.ftp.testUrl).address;
    record.body = BuildForwardBody(parts, settings, &cut);
    // ftpName names the web copy to publish after sending. It stays empty for an uncut mail, and
    // it is also empty when no address was made.
    record.ftpName = (cut.linesCut || cut.sizeCut) ? parts.webAddress : std::string();
    record.attachments = std::move(parsed.attachments.empty() ? std::string() : JoinBars(parsed.attachments));
    return plan;
}

std::string BuildForwardMail(const common::CMailHeader& header, const ForwardFolder& folder,
                             const ForwardEnvironment& env, std::string* reason) {
    // Every refusal returns an empty path and, when a reason is asked for, sets it.
    auto refuse = [reason](std::string why) {
        if (reason)
            *reason = std::move(why);
        return std::string();
    };
    // A refused mail leaves nothing on disk.
    if (std::string why = ForwardRefusal(folder.forwarding, header); !why.empty())
        return refuse(std::move(why));
    const fs::path mailRoot = common::MailRoot(env.dataFolder);
    const fs::path pending = mailRoot / common::kResvFolder;
    std::error_code ec;
    fs::create_directories(pending, ec);
    // Claiming reserves a fresh "NU" record name in the pending folder; an empty result means none
    // could be had.
    const std::string path = store::ClaimSendRecordPath(pending, kForwardRecordPrefix);
    if (path.empty())
        return refuse("回送の記録を書き込めません");
    // The attachments of a text forward are saved once here and copied into the item's folder.
    const fs::path workAttachments =
        parser::GetAttfFolderPath(env.dataFolder) / ("Fwd" + fs::path(path).stem().string());
    ForwardPlan plan = PlanForwardMail(header, folder, env, workAttachments);
    common::SendItemRecord& record = plan.record;
    // Undoes everything this function may have made: the claimed record, item folders left empty,
    // the work attachments and the copied mail.
    auto give_up = [&](std::string why) {
        fs::remove(path, ec);
        store::RemoveEmptyItemFolders(path);
        fs::remove_all(workAttachments, ec);
        if (!record.forward.empty())
            fs::remove(record.forward, ec);
        return refuse(std::move(why));
    };
    // PlanForwardMail runs ForwardRefusal again, and a refusal there is also undone.
    if (!plan.forwarded)
        return give_up(plan.reason);
    std::optional<std::string> mailText = ReadMail(header.filePath, env.secrets);
    if (!mailText)
        return give_up("メールを読み込めません");
    // The received header block is stored in the record for both kinds of forward.
    record.saveHeader = HeaderBlock(*mailText);
    if (plan.asIs) {
        // An unchanged forward sends a copy in the pending folder, never the stored mail.
        // record.forward is set before the rewrite, so give_up removes the copy if writing fails.
        const std::string copy = store::CopyToPendingFolder(header.filePath, mailRoot);
        if (copy.empty())
            return give_up("未送信フォルダにコピーできません");
        record.forward = copy;
        std::string marked = MarkAutoForwarded(*mailText);
        // The marked copy is scrambled again only when its own path is of a scrambled folder and a
        // SecretBox is present; otherwise it is written as plain text.
        if (store::IsMailFileScrambled(copy) && env.secrets)
            marked = env.secrets->ScrambleText(marked);
        if (!common::WriteFileAtomically(copy, marked))
            return give_up("未送信フォルダにコピーできません");
    }

    store::SendItemFileEnv fileEnv;
    fileEnv.mailRoot = mailRoot;
    fileEnv.dataFolder = env.dataFolder;
    const bool written = store::WriteSendItemRecord(path, path, record, store::kPendingListId, fileEnv);
    // The work attachments are removed in both outcomes, before the write result is checked.
    fs::remove_all(workAttachments, ec);
    if (!written)
        return give_up("回送の記録を書き込めません");
    return path;
}

} // namespace compose
