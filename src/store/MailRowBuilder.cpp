#include "store/MailRowBuilder.h"

#include <cstdio>
#include <string_view>
#include <sys/stat.h>
#include <utility>

#include "common/DataFolder.h"
#include "common/TextUtil.h"
#include "store/ListIds.h"
#include "store/MailState.h"
#include "store/RowCompare.h"

namespace fs = std::filesystem;

namespace store {

namespace {

// The file's last-write time; nothing when it is not a file that could be opened.
std::optional<std::time_t> FileTimeOf(const fs::path& path) {
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return status.st_mtim.tv_sec;
}

std::string FormatLocalTime(std::time_t time, const char* format) {
    std::tm local{};
    if (!::localtime_r(&time, &local))
        return {};
    char text[64];
    std::snprintf(text, sizeof text, format, local.tm_hour, local.tm_min, local.tm_mon + 1, local.tm_mday,
                  local.tm_year + 1900);
    return text;
}

// The recipient column: the To line without its "To:" and the blanks after it.
std::string RecipientText(std::string_view toLine) {
    std::size_t skip = common::MatchPrefixNoCase(toLine, "To:");
    return common::TrimLeadingSpaces(toLine.substr(skip));
}

// The trash's folder column: the folder below the other program's mirror when the mail lies
// there, else the name of the folder the mail lies in.
std::string FolderColumnText(const fs::path& path, const MailRowContext& context) {
    fs::path folder = path.parent_path();
    if (!context.otherStoreMirror.empty()) {
        fs::path relative = folder.lexically_relative(context.otherStoreMirror);
        if (!relative.empty() && *relative.begin() != "..")
            return relative == "." ? std::string() : relative.generic_string();
    }
    return folder.filename().string();
}

// True when `path` lies inside `folder` (lexically); `relative` gets the path below it.
bool LiesBelow(const fs::path& path, const fs::path& folder, fs::path& relative) {
    if (folder.empty())
        return false;
    relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

// A header text for a cell: moved out when the header is thrown away afterwards.
template <bool kTake> std::string Text(std::string& text) {
    if constexpr (kTake)
        return std::move(text);
    else
        return text;
}

template <bool kTake>
ListRow MakeRow(const ListPane& pane, common::CMailHeader& header, const MailRowContext& context,
                std::optional<std::time_t> fileTime) {
    const ColumnLayout& layout = pane.columns;
    const int table = layout.table >= 0 ? layout.table : CatalogueTableOf(pane.listId);
    const bool trashLike = table == common::kTrashTable;
    auto fileTimeNow = [&]() {
        if (!fileTime)
            fileTime = FileTimeOf(header.filePath);
        return fileTime;
    };

    // A mail without date and sender is dated by its file, in the header too.
    if (!trashLike && header.date.empty() && header.fromAddress.empty() && header.fromName.empty()) {
        if (auto time = fileTimeNow())
            header.date = FormatFileTime(*time);
    }

    // The cells are put together in a row whose room is reused and copied out at their exact
    // size: one allocation a row.
    const int image = MailIconIndex(header, context.signedIcon);
    thread_local ListRow scratch;
    scratch.ClearCells();
    std::string cell;
    const bool addressShown = MailColumnOf(layout, MailDatum::kFromAddress) >= 0;
    for (int column = 0; column < layout.Count(); ++column) {
        cell.clear();
        const int item = layout.ItemAt(column);
        if (item == kFileColumnItem)
            cell = MailRowFileText(pane.listId, header.filePath, context);
        else if (item == kFlagColumnItem)
            cell = std::to_string(header.flags);
        else
            switch (MailDatumAt(layout, column)) {
            case MailDatum::kReply:
                cell = ReplyStateSymbol(header.replyState).symbol;
                break;
            case MailDatum::kMark:
                cell = BuildMarkColumnText(header);
                break;
            case MailDatum::kSentDate:
                cell = header.date;
                break;
            case MailDatum::kDeletedDate:
                if (auto time = fileTimeNow())
                    cell = FormatDeletedTime(*time);
                break;
            case MailDatum::kReceivedDate:
                cell = header.receivedDate;
                break;
            case MailDatum::kFromAddress:
                cell = header.fromAddress;
                break;
            case MailDatum::kFromName:
                // A folder list without the address column shows the address of a mail without a name.
                cell = !trashLike && header.fromName.empty() && !addressShown ? header.fromAddress
                                                                              : Text<kTake>(header.fromName);
                break;
            case MailDatum::kTo:
                cell = RecipientText(header.toLine);
                break;
            case MailDatum::kSubject:
                cell = Text<kTake>(header.subject);
                break;
            case MailDatum::kSize:
                cell = std::to_string(header.size);
                break;
            case MailDatum::kMailer:
                cell = Text<kTake>(header.mailer);
                break;
            case MailDatum::kFolder:
                cell = FolderColumnText(fs::path(header.filePath), context);
                break;
            case MailDatum::kState:
            case MailDatum::kNone:
                break; // the icon says it
            }
        scratch.AppendCell(cell);
    }
    ListRow row(scratch);
    row.image = image;
    return row;
}

} // namespace

std::string FormatFileTime(std::time_t time) {
    return FormatLocalTime(time, "%2d:%02d %02d/%02d/%04d");
}

std::string FormatFileTime(const fs::path& path) {
    std::optional<std::time_t> time = FileTimeOf(path);
    return time ? FormatFileTime(*time) : std::string();
}

std::string FormatDeletedTime(std::time_t time) {
    return FormatLocalTime(time, "%02d:%02d %02d/%02d/%04d");
}

std::string MailRowFileText(int listId, const fs::path& path, const MailRowContext& context) {
    fs::path relative;
    if (listId == kTrashListId) {
        if (context.isExternalFolder && context.isExternalFolder(path.parent_path()))
            return path.string();
        return LiesBelow(path, context.mailRoot, relative) ? relative.generic_string() : path.string();
    }
    if (listId == kJunkListId) {
        if (context.isExternalFolder && context.isExternalFolder(path.parent_path()))
            return path.string();
        if (!context.mailRoot.empty() && LiesBelow(path, context.mailRoot / common::kSpamFolder, relative))
            return relative.generic_string();
        return path.string();
    }
    return path.filename().string();
}

ListRow BuildMailRow(const ListPane& pane, common::CMailHeader& header, const MailRowContext& context,
                     std::optional<std::time_t> fileTime) {
    return MakeRow<false>(pane, header, context, fileTime);
}

ListRow TakeMailRow(const ListPane& pane, common::CMailHeader&& header, const MailRowContext& context,
                    std::optional<std::time_t> fileTime) {
    return MakeRow<true>(pane, header, context, fileTime);
}

int AddMailRow(ListPane& pane, common::CMailHeader& header, bool sorted, const MailRowContext& context,
               std::optional<std::time_t> fileTime) {
    ListRow row = BuildMailRow(pane, header, context, fileTime);
    const int position = sorted ? FindSortedInsertPos(pane, row) : pane.rows.Count();
    const int index = pane.rows.Insert(position, std::move(row));
    pane.lastSelectedRow = -1;
    return index;
}

} // namespace store
