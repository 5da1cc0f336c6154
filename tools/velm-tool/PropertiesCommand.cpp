// velm-tool properties: the pages of a stored mail's properties sheet, each under its caption,
// built by the same code as the sheet.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Commands.h"
#include "DataStore.h"
#include "ToolLists.h"
#include "common/DataFolder.h"
#include "common/MailItem.h"
#include "common/PathUtil.h"
#include "parser/LoadMailMode.h"
#include "parser/MailParser.h"
#include "reading/ItemProperties.h"
#include "reading/MailParseSetup.h"
#include "store/ListIds.h"
#include "store/PropertyFolderFacts.h"
#include "store/PropertyPages.h"

namespace tool {

namespace {

// The list that shows a mail file: its folder's, the trash's or the junk list's; the first
// folder's for a file anywhere else.
int ListOfMail(const store::ListSet& lists, const std::filesystem::path& mail) {
    const std::filesystem::path folder = mail.parent_path();
    if (const store::ListPane* pane = lists.folders().FindFolderByPath(folder.string()))
        return pane->listId;
    // The trash and the junk list keep an account's mails in a folder of its own below theirs.
    const std::filesystem::path root = lists.paths().mailRoot;
    for (const std::filesystem::path& place : {folder, folder.parent_path()}) {
        if (place == root / common::kDustFolder)
            return store::kTrashListId;
        if (place == root / common::kSpamFolder)
            return store::kJunkListId;
    }
    return store::kFirstFolderListId;
}

// A page's text with its line ends as the terminal shows them.
void PrintPage(const char* caption, std::string text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            out += text[i];
    std::printf("[%s]\n%s%s", caption, out.c_str(), out.empty() || out.back() == '\n' ? "" : "\n");
}

// The folder page of the tree row with that id.
int RunFolderProperties(DataStore& data, const std::string& id) {
    store::ListSet lists;
    LoadStartLists(data, lists);
    store::FolderTreeRowRef row;
    row.itemId = std::atoi(id.c_str());
    const store::FolderRowFacts facts = store::GatherFolderRowFacts(row, lists, data.settings);
    PrintPage("フォルダ情報",
              store::BuildFolderText(facts, store::LookAtLocation(store::DescribeFolderRow(facts).location)));
    return 0;
}

int RunProperties(const Arguments& args) {
    if (args.size() != 2 && !(args.size() == 3 && args[1] == "--folder")) {
        std::fprintf(stderr, "usage: velm-tool properties DATA_DIR MAIL | DATA_DIR --folder ID\n");
        return 2;
    }
    DataStore data(args[0]);
    if (args.size() == 3)
        return RunFolderProperties(data, args[2]);
    store::ListSet lists;
    PrepareLists(data, lists);
    const std::filesystem::path mail = std::filesystem::absolute(args[1]);
    if (!common::FileExists(mail)) {
        std::fprintf(stderr, "no mail at %s\n", mail.c_str());
        return 1;
    }
    const int listId = ListOfMail(lists, mail);
    const reading::MailParseContext context{lists.folders(), data.settings.optionsWord, &data.secrets};
    const common::CMailHeader header = reading::ParseMailForProperties(mail.string(), context);
    store::ItemPropertyInput input;
    input.filePath = mail.string();
    input.listId = listId;
    input.mail = &header;
    input.flags = common::DecodeMailFileNameFlags(mail.filename().string(), header.flags, input.replyState,
                                                  input.mark, false);
    input.title = reading::ItemKindText(listId, input.flags, mail.filename().string());
    const store::PropertyLookups lookups{data.settings.accounts, lists.folders(), data.secrets};
    const store::ItemPropertyPages pages = store::BuildItemPropertyPages(input, lookups);

    std::string fields = pages.title + "\n";
    for (const auto& [label, value] : pages.fields)
        fields += label + " " + value + "\n";
    if (pages.receiptRequested)
        fields += "開封確認\n";
    PrintPage("ﾒｰﾙのﾌﾟﾛﾊﾟﾃｨ", fields);
    std::string addresses;
    for (const store::PropertyAddress& row : pages.addresses)
        addresses += row.address + "\t" + row.name + "\t" + row.place + "\n";
    PrintPage("関連ﾒｰﾙｱﾄﾞﾚｽ", addresses);
    PrintPage("ﾒｰﾙﾍｯﾀﾞｰ", pages.header);
    PrintPage("経路情報", pages.route);
    PrintPage("その他", pages.other);
    return 0;
}

const Command kProperties{"properties",
                          "properties DATA_DIR MAIL | DATA_DIR --folder ID   print the pages of a mail's "
                          "properties sheet, or the folder page of a tree row",
                          RunProperties};

} // namespace

} // namespace tool
