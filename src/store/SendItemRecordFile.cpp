/*
 * Writes and reads send-item record files: one key per line, in CP932, or in UTF-8 behind a BOM
 * when CP932 cannot hold the text, next to an item folder named after the record.
 * WriteSendItemRecord stamps the local time, writes the keys, moves or copies the referenced files
 * into the item folder, and writes the body to Mail.txt before the record text is written.
 * ReadSendItemRecord parses the keys back, resolves the stored paths, and keeps most of them only
 * inside the item folder or the mail root. When the record holds no inline text, it loads the body
 * from the redirected mail or from the body file.
 */
#include "store/SendItemRecordFile.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/DataFolder.h"
#include "common/PathUtil.h"
#include "common/SettingLine.h"
#include "common/TextUtil.h"
#include "platform/Codepage.h"
#include "platform/FileMove.h"
#include "store/ListIds.h"
#include "store/SendItemInlineImages.h"
#include "store/SendItemPaths.h"
#include "store/SendRecordNames.h"

namespace store {
namespace fs = std::filesystem;

namespace {

constexpr const char* kBodyFileName = "Mail.txt";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// Begins every further line of the saved header lines in the file. No key begins with it, and a
// received header line cannot either, so a saved line is never read back as a key of its own.
constexpr char kSavedLineMark = ':';

// A value kept to one line: a received text can never add a key.
std::string OneLine(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        if (c != '\r' && c != '\n')
            out += c;
    }
    return out;
}

// The saved header lines: each CR-LF break becomes the start of a further, marked line of the
// file; a stray CR or LF inside a line is removed.
std::string SaveHeaderLines(std::string_view value) {
    std::string out;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = value.find("\r\n", start);
        // When no CR-LF is left, substr with npos takes the rest, so "a\r\nb" becomes "a", CR-LF,
        // ":b".
        out += OneLine(value.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return out;
        out += "\r\n";
        out += kSavedLineMark;
        start = end + 2;
    }
}

// When env.now is set it replaces the clock, so the stamped date can be fixed.
std::tm LocalNow(const SendItemFileEnv& env) {
    if (env.now)
        return env.now();
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::string ListDate(int hour, int minute, int month, int day, int year) {
    char text[64];
    // Time comes first, then month/day/year, each zero-padded to the widths shown.
    std::snprintf(text, sizeof text, "%02d:%02d %02d/%02d/%04d", hour, minute, month, day, year);
    return text;
}

// The decimal number that begins at `pos` (0 when none); never reads past the text.
int NumberAt(std::string_view text, std::size_t pos) {
    int value = 0;
    // The value < 100000 guard stops the number growing before int could overflow; at most one
    // more digit is added once it reaches that bound.
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && value < 100000; ++pos)
        value = value * 10 + (text[pos] - '0');
    return value;
}

// A stored date "yyyy/mm/dd hh:mm:ss" in the list form; any other value, and one too short for
// its fixed positions, unchanged.
std::string ReadDate(std::string_view value) {
    std::size_t colons = 0;
    for (char c : value)
        colons += c == ':';
    // Fields are read at fixed offsets: year at 0, month at 5, day at 8, hour at 11, minute at 14.
    // Exactly two colons and at least 16 characters are needed before those offsets are used.
    if (colons != 2 || value.size() < 16)
        return std::string(value);
    return ListDate(NumberAt(value, 11), NumberAt(value, 14), NumberAt(value, 5), NumberAt(value, 8),
                    NumberAt(value, 0));
}

// The parts of a "|" list up to its first empty part.
std::vector<std::string> SplitBarList(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // After a trailing "|", start equals the size, then end == start and the loop stops; "a|b"
    // gives "a" and "b", and "|a" gives nothing.
    while (start <= text.size()) {
        std::size_t end = text.find('|', start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end == start)
            break;
        parts.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string JoinBar(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty())
            out += '|';
        out += part;
    }
    return out;
}

bool WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // A failed open or a failed write both show in fail() after close, so one check covers both.
    return !out.fail();
}

// The item folder's path without creating it.
std::string ItemFolderOf(std::string_view recordPath) {
    return common::GetFolderOfPath(recordPath) + "/" + common::GetFileTitleOfPath(recordPath);
}

// Copies the attachments of a non-draft item into its item folder; the recorded paths and
// their names inside the folder.
void CopyAttachments(const std::string& attachments, const std::string& itemFolder,
                     std::vector<std::string>& paths, std::vector<std::string>& names) {
    for (const std::string& part : SplitBarList(attachments)) {
        // SplitBarList never yields an empty part, so front() is valid. Parts not rooted at "/" or
        // whose file is gone are left out of both lists.
        if (part.front() != '/' || !common::FileExists(part))
            continue;
        std::string recorded = part;
        // A file already in the item folder, with the folder compared without case, is recorded as
        // it is and not copied again.
        if (!common::EqualsNoCase(common::GetFolderOfPath(part), itemFolder)) {
            const std::string name = common::GetFileNameOfPath(part);
            std::error_code ec;
            recorded = itemFolder + "/" + name;
            // With copy_options::none the copy fails on an existing target, so each retry puts a
            // counter before the name: name, 0name, 1name, up to 99name.
            for (int n = 0; !fs::copy_file(part, recorded, fs::copy_options::none, ec) && n < 100; ++n)
                recorded = itemFolder + "/" + std::to_string(n) + name;
        }
        paths.push_back(recorded);
        names.push_back(common::GetFileNameOfPath(recorded));
    }
}

} // namespace

// Maps a kind number to its file-name letter; 0, 6 to 8, and any other unlisted kind give 'X'.
char SendItemKindLetter(int kind) {
    switch (kind) {
    case 1:
        return 'R';
    case 2:
        return 'A';
    case 3:
        return 'T';
    case 4:
        return 'N';
    case 5:
        return 'S';
    case 9:
        return 'F';
    case 10:
        return 'U';
    case 11:
        return 'I';
    default:
        return 'X';
    }
}

int SendItemListIdOfPath(const fs::path& recordPath) {
    // Only the name of the record's immediate parent folder counts, compared without case; 0 means
    // none of the three send folders.
    const std::string folder = recordPath.parent_path().filename().string();
    if (common::EqualsNoCase(folder, common::kYsndFolder))
        return kDraftsListId;
    if (common::EqualsNoCase(folder, common::kResvFolder))
        return kPendingListId;
    if (common::EqualsNoCase(folder, common::kSendFolder))
        return kSentListId;
    return 0;
}

std::string MakeSendItemRecordPath(const fs::path& folder, const std::string& prefix) {
    return SendRecordPath(folder, prefix, FirstFreeRecordNumber(folder, prefix));
}

std::string EncodeSendItemText(const std::string& utf8) {
    bool lossless = true;
    // CP932 is tried first. Only when the conversion reports a loss is the text kept as UTF-8,
    // behind the BOM that DecodeSendItemText looks for.
    std::string bytes = platform::FromUtf8(utf8, "CP932", &lossless);
    if (lossless)
        return bytes;
    return std::string(kUtf8Bom) + utf8;
}

std::string DecodeSendItemText(std::string_view bytes) {
    // With a BOM the rest is already UTF-8; without one the bytes are taken as CP932.
    if (bytes.starts_with(kUtf8Bom))
        return std::string(bytes.substr(kUtf8Bom.size()));
    return platform::Cp932ToUtf8(bytes);
}

bool WriteSendItemRecord(const std::string& sourceRecordPath, const std::string& recordPath,
                         common::SendItemRecord& record, int listId, const SendItemFileEnv& env) {
    // The record file is truncated at once, and each later return goes through finish, so a failed
    // body write still leaves the header keys on disk.
    std::ofstream out(recordPath, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    std::string text;
    // line always writes its key; field skips empty values and strips line breaks; pathField
    // stores the path with the mail root stripped.
    auto line = [&text](std::string_view key, std::string_view value) {
        text += key;
        text += value;
        text += "\r\n";
    };
    auto field = [&line](std::string_view key, std::string_view value) {
        if (!value.empty())
            line(key, OneLine(value));
    };
    auto pathField = [&field, &env](std::string_view key, const std::string& path) {
        if (!path.empty())
            field(key, StripMailRoot(path, env.mailRoot));
    };
    auto finish = [&out, &text] {
        const std::string bytes = EncodeSendItemText(text);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        return !out.fail();
    };

    // record.date is overwritten with the time of this write, and the caller's record carries that
    // date too.
    const std::tm now = LocalNow(env);
    record.date = ListDate(now.tm_hour, now.tm_min, now.tm_mon + 1, now.tm_mday, now.tm_year + 1900);
    line("Date: ", record.date);
    // Date and Reply are written even when empty or zero; Mark is written only when it is not 0.
    line("Reply: ", std::to_string(record.replyKind));
    field("Server: ", record.server);
    field("MailFrom: ", record.mailFrom);
    // From keeps only its first line, cut by CutAtLineEnd before OneLine.
    field("From: ", common::CutAtLineEnd(record.from));
    field("Reply-To: ", record.replyTo);
    if (record.mark != 0)
        line("Mark: ", std::to_string(record.mark));
    field("To: ", record.to);
    field("Cc: ", record.cc);
    field("pCc: ", record.pcc);
    field("Bcc: ", record.bcc);
    // SaveHeader goes through line, not field, because its CR-LF breaks must become marked further
    // lines instead of being removed.
    if (!record.saveHeader.empty())
        line("SaveHeader: ", SaveHeaderLines(record.saveHeader));
    field("Priority: ", record.priority);
    field("Subject: ", record.subject);
    pathField("MailFile: ", record.mailFile);
    pathField("StartFile: ", record.startFile);
    pathField("GroupList: ", record.groupList);
    field("FtpName: ", record.ftpName);
    field("InReplyTo: ", record.inReplyTo);
    field("Reference: ", record.references);

    if (!record.forward.empty()) {
        // The redirected mail is moved into the item folder without replacing an existing file;
        // when the move does not happen, the old path is recorded.
        const std::string itemFolder = MakeSubfolder(recordPath);
        const std::string moved = itemFolder + "/" + common::GetFileNameOfPath(record.forward);
        const bool done = platform::MoveNoReplace(record.forward, moved) == platform::MoveResult::kMoved;
        pathField("Forward: ", done ? moved : record.forward);
    }

    if (!record.attachments.empty()) {
        // Drafts keep the attachment paths as given. The other lists get copies in the item
        // folder, recorded as full paths under Attf and as bare names under Attfr.
        if (listId == kDraftsListId) {
            field("Attf: ", record.attachments);
        } else {
            std::vector<std::string> paths, names;
            CopyAttachments(record.attachments, MakeSubfolder(recordPath), paths, names);
            field("Attf: ", JoinBar(paths));
            field("Attfr: ", JoinBar(names));
        }
    }

    // Without a body, no Mail.txt is written and no TextFile key is added.
    if (record.body.empty())
        return finish();

    // Only a body the program made itself: a received HTML text (a redirected mail) never
    // chooses local files to copy.
    if (listId != kDraftsListId && record.htmlFlag == 1 && record.forward.empty() &&
        HasAuthorMetaTag(record.body)) {
        const std::vector<InlineImage> images = CollectInlineImages(record.body);
        if (!images.empty()) {
            CopyInlineImages(images, MakeSubfolder(recordPath), ItemFolderOf(sourceRecordPath));
            // record is a reference, so the caller's body is the rewritten one as well.
            record.body = PointImagesAtStoredNames(record.body, images);
        }
    }

    record.textFile = MakeSubfolder(recordPath) + "/" + kBodyFileName;
    // The body write is retried for as long as env.askRetry answers yes. With no askRetry, or a
    // no, the record is written without a TextFile key and false is returned.
    while (!WriteBytes(record.textFile, EncodeSendItemText(record.body))) {
        if (!env.askRetry || !env.askRetry(record.textFile + " の書き込みに失敗しました、再試行しますか?")) {
            finish();
            return false;
        }
    }
    pathField("TextFile: ", record.textFile);
    return finish();
}

void ReadSendItemRecord(const std::string& recordPath, common::SendItemRecord& record,
                        const SendItemFileEnv& env) {
    std::ifstream in(recordPath, std::ios::binary);
    if (!in)
        return;
    // The whole file is read and decoded once, and parsing then works on the UTF-8 text.
    const std::string text =
        DecodeSendItemText(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));

    // Stored relative paths resolve against the record's grandparent, the folder above its list
    // folder.
    const std::string base = fs::path(recordPath).parent_path().parent_path().string();
    // When env has no dataFolder, the parent of the mail root is used to map drive-letter paths.
    const fs::path dataFolder = env.dataFolder.empty() ? env.mailRoot.parent_path() : env.dataFolder;
    const std::string itemFolder = ItemFolderOf(recordPath);
    std::error_code ec;
    // A record counts as a draft only when its folder is named like the draft folder and is also
    // the same folder as the mail root's draft folder; an error from equivalent counts as false.
    const bool draft =
        SendItemListIdOfPath(recordPath) == kDraftsListId && !env.mailRoot.empty() &&
        fs::equivalent(fs::path(recordPath).parent_path(), env.mailRoot / common::kYsndFolder, ec);
    // A record names files only inside its item folder or the mail root.
    auto inside = [&](const std::string& path) {
        return IsPathInside(path, itemFolder) || (!env.mailRoot.empty() && IsPathInside(path, env.mailRoot));
    };
    auto resolved = [&](std::string_view value) { return ResolveStoredPath(base, value, dataFolder); };
    // kept empties any resolved path that lies outside the allowed places; resolved alone does no
    // such check.
    auto kept = [&](std::string_view value) {
        std::string path = resolved(value);
        return inside(path) ? path : std::string();
    };

    enum Key {
        kSaveHeader,
        kDate,
        kReply,
        kSvr,
        kMark,
        kServer,
        kPriority,
        kMailFrom,
        kFrom,
        kReplyTo,
        kTo,
        kCc,
        kPcc,
        kBcc,
        kSubject,
        kAttf,
        kAttfr,
        kForward,
        kMailFile,
        kStartFile,
        kGroupList,
        kFtpName,
        kInReplyTo,
        kReference,
        kTextFile,
        kText,
        kKeyCount
    };
    // Keys are tried in this order as case-insensitive prefixes, and the first full match wins, so
    // the entries must follow the enum order.
    static constexpr std::string_view kKeys[kKeyCount] = {
        "SaveHeader: ", "Date: ",      "Reply: ",     "Svr: ",      "Mark: ",      "Server: ",
        "Priority: ",   "MailFrom: ",  "From: ",      "Reply-To: ", "To: ",        "Cc: ",
        "pCc: ",        "Bcc: ",       "Subject: ",   "Attf: ",     "Attfr: ",     "Forward: ",
        "MailFile: ",   "StartFile: ", "GroupList: ", "FtpName: ",  "InReplyTo: ", "Reference: ",
        "TextFile: ",   "Text: "};

    // bodyMode: after Text:, every further raw line, line breaks included, is body. continuation:
    // the last key was SaveHeader, so following lines may extend it.
    bool bodyMode = false, continuation = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // end points past the "\n", so raw keeps its line break; the last line may lack one.
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string_view raw = std::string_view(text).substr(start, end - start);
        start = end;
        if (bodyMode) {
            record.body += raw;
            continue;
        }
        const std::string line = common::CutAtLineEnd(raw);
        // A marked line loses its mark and joins saveHeader after a CR-LF, which undoes
        // SaveHeaderLines.
        if (continuation && line.starts_with(kSavedLineMark)) {
            record.saveHeader += "\r\n";
            record.saveHeader.append(line, 1);
            continue;
        }
        int key = 0;
        while (key < kKeyCount && common::MatchPrefixNoCase(line, kKeys[key]) != kKeys[key].size())
            ++key;
        if (key == kKeyCount) {
            // An unknown line that follows SaveHeader is also added to it, unmarked; anywhere
            // else, unknown lines are ignored.
            if (continuation) {
                record.saveHeader += "\r\n";
                record.saveHeader += line;
            }
            continue;
        }
        const std::string value = line.substr(kKeys[key].size());
        // Any key other than SaveHeader ends the continuation.
        continuation = key == kSaveHeader || (key == kText && continuation);
        switch (key) {
        case kSaveHeader:
            record.saveHeader = value;
            break;
        case kDate:
            record.date = ReadDate(value);
            break;
        case kReply:
            record.replyKind = common::ParseSettingNumber(value);
            break;
        case kMark:
            record.mark = common::ParseSettingNumber(value);
            break;
        // Svr and Server both set server, and the later of the two lines in the file wins.
        case kSvr:
        case kServer:
            record.server = value;
            break;
        case kPriority:
            record.priority = value;
            break;
        case kMailFrom:
            record.mailFrom = value;
            break;
        case kFrom:
            record.from = value;
            break;
        case kReplyTo:
            record.replyTo = value;
            break;
        case kTo:
            record.to = value;
            break;
        case kCc:
            record.cc = value;
            break;
        case kPcc:
            record.pcc = value;
            break;
        case kBcc:
            record.bcc = value;
            break;
        case kSubject:
            record.subject = value;
            break;
        case kAttf:
            // Only the first Attf line counts, while an Attfr line replaces the attachments
            // whenever it appears.
            if (record.attachments.empty()) {
                std::vector<std::string> paths;
                for (const std::string& part : SplitBarList(value)) {
                    const std::string path = resolved(part);
                    const bool gone = !common::FileExists(path);
                    // In the draft folder each part keeps its resolved path when the file exists,
                    // and its text as written when it does not, with no inside check.
                    if (draft) {
                        paths.push_back(gone ? part : path);
                        continue;
                    }
                    // An absolute path whose file is gone stays as written, so the send asks
                    // about it instead of going without it.
                    if (const std::string written = AbsoluteStoredPath(part, dataFolder);
                        gone && !written.empty()) {
                        paths.push_back(written);
                        continue;
                    }
                    // Otherwise a part is kept only when its resolved path lies inside the item
                    // folder or the mail root.
                    if (inside(path))
                        paths.push_back(path);
                }
                record.attachments = JoinBar(paths);
            }
            break;
        case kAttfr: {
            std::vector<std::string> paths;
            // Attfr names resolve against the item folder, which is created if missing, and only
            // paths inside the allowed places are kept.
            const std::string folder = MakeSubfolder(recordPath);
            for (const std::string& part : SplitBarList(value)) {
                const std::string path = ResolveStoredPath(folder, part, dataFolder);
                if (inside(path))
                    paths.push_back(path);
            }
            record.attachments = JoinBar(paths);
            break;
        }
        case kForward:
            record.forward = kept(value);
            break;
        case kMailFile:
            record.mailFile = kept(value);
            break;
        case kStartFile: // a sent draft's start file is deleted
            record.startFile = kept(value);
            break;
        case kGroupList:
            // GroupList is resolved but not held to the allowed places.
            record.groupList = resolved(value);
            break;
        case kFtpName:
            record.ftpName = value;
            break;
        case kInReplyTo:
            record.inReplyTo = value;
            break;
        case kReference:
            record.references = value;
            break;
        case kTextFile:
            record.textFile = kept(value);
            break;
        case kText:
            // Text: clears any body read so far, and the rest of the file becomes the body.
            record.body.clear();
            bodyMode = true;
            break;
        }
    }

    // A body from Text: wins. Otherwise the redirected mail supplies it, and failing that the body
    // file does.
    if (!record.body.empty())
        return;
    if (!record.forward.empty()) {
        bool hasHtml = false;
        // The redirected text comes only from env.loadRedirectedText, and without it the body
        // stays empty; an HTML answer sets htmlFlag to 1.
        if (env.loadRedirectedText)
            record.body = env.loadRedirectedText(record.forward, hasHtml);
        if (hasHtml)
            record.htmlFlag = 1;
    } else if (!record.textFile.empty()) {
        // When the body file cannot be read, the body stays empty.
        if (std::optional<std::string> bytes = common::ReadWholeFile(record.textFile))
            record.body = DecodeSendItemText(*bytes);
    }
}

} // namespace store
