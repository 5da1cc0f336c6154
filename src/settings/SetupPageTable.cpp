/*
 * Holds the settings dialog's page table and maps page indices to pages and help files. It also
 * writes the help frameset that shows the menu beside a page's help file.
 */
#include "settings/SetupPageTable.h"

#include "common/AtomicFile.h"
#include "platform/Codepage.h"

namespace settings {

const std::array<SetupPageInfo, kSetupPageCount>& SetupPages() {
    // Row i is page i of SetupPageIndex, so any reordering here must follow the enum. The table is
    // built on the first call.
    static const std::array<SetupPageInfo, kSetupPageCount> pages = {{
        {"メールサーバー", "server", "set_server.htm"},
        {"受信オプション", "receive", "set_recv.htm"},
        {"表示カスタマイズ", "full-screen", "set_customd.htm"},
        {"ツリー表示項目", "tree-root", "set_tdsp.htm"},
        {"リスト表示項目", "read", "set_ldsp.htm"},
        {"外部エディター", "compose-template", "set_editor.htm"},
        {"操作カスタマイズ", "settings", "set_customo.htm"},
        {"署名", "web-signature1", "set_sign.htm"},
        {"メンテナンス", "delete", "set_mante.htm"},
        {"迷惑メール", "tree-junk", "set_spam.htm"},
        {"迷惑メール(必着)", "tab-junk", "set_spam2.htm"},
        {"セキュリティ", "smime-certificate", "set_security.htm"},
        {"バックアップ", "tree-backup", "set_backup.htm"},
        {"Webメール", "tree-webmail", "set_webmail.htm"},
    }};
    return pages;
}

int ClampSetupPage(int index) {
    // Anything outside 0 to 13 opens the first page: 5 stays 5, while -1 and 14 both give 0.
    return index >= 0 && index < kSetupPageCount ? index : 0;
}

std::string SetupHelpPage(int index) {
    // An out-of-range index gives an empty name instead of reading past the table.
    if (index < 0 || index >= kSetupPageCount)
        return {};
    return SetupPages()[static_cast<size_t>(index)].help;
}

bool WriteSetupHelpFrame(const std::filesystem::path& file, const std::filesystem::path& helpFolder,
                         std::string_view page) {
    const std::string menu = (helpFolder / "menu.htm").generic_string();
    const std::string view = (helpFolder / std::string(page)).generic_string();
    std::string html;
    html += "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n";
    html += "<html>\r\n<head>\r\n";
    html += "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\r\n";
    html += "<title>Velmarquistヘルプ</title>\r\n</head>\r\n";
    // The menu gets a 198-pixel column on the left, and the page column is given as 50%.
    html += "<frameset cols=\"198px,50%\" border=\"0\" frameborder=\"2\">\r\n";
    html += "<frame src=\"file://" + menu + "\" name=\"menu\" noresize>\r\n";
    html += "<frame src=\"file://" + view + "\" name=\"view\">\r\n";
    html += "</frameset>\r\n</html>\r\n";
    // The text is built in UTF-8 and converted to CP932 to match the Shift_JIS charset the page
    // declares.
    return common::WriteFileAtomically(file, platform::Utf8ToCp932(html));
}

} // namespace settings
