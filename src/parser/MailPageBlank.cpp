// The two blank pages of the content view: nothing selected, and an empty list.

#include "parser/MailPage.h"

#include "parser/PageFile.h"

namespace parser {

namespace {

bool WriteBlankPage(const std::filesystem::path& path, const PageContext& context, std::string_view message) {
    std::string page = BuildStyledHtmlHead(0, context);
    page += "<BODY bgcolor=" + context.plainBackColor + " text=" + context.textColor + ">\n";
    page += message;
    page += "</BODY></HTML>\n";
    return WritePageFile(path, page);
}

} // namespace

bool WriteNoItemSelectedPage(const std::filesystem::path& path, const PageContext& context) {
    return WriteBlankPage(path, context, "<center>アイテムが選択されていません<br>\n");
}

bool WriteNoItemsPage(const std::filesystem::path& path, const PageContext& context) {
    return WriteBlankPage(path, context, "<center>表示する項目がありません<br>\n");
}

} // namespace parser
