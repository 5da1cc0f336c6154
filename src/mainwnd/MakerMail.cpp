/*
 * Builds the texts about the program and its maker: the About box's caption, version line and
 * missing-links note, the prepared opinion and bug-report mails, and the farewell text shown on
 * removal. Product name and version come from common constants. The OS part comes from
 * SystemVersionText, which is shared by the mail subjects and the farewell text so they match.
 * Line breaks in mail bodies and the farewell text are CRLF.
 */
#include "mainwnd/MakerMail.h"

#include "common/AccountRecords.h"
#include "common/AppSettings.h"
#include "common/TextUtil.h"
#include "mainwnd/HelpPages.h"

namespace mainwnd {

namespace {
constexpr int kNewMailMode = 4;
}

MakerLinks BuiltMakerLinks() {
    // Address and home page come from the build-time macros; online help comes from
    // OnlineHelpAddress.
    return {VELM_SUPPORT_ADDRESS, VELM_HOME_PAGE, OnlineHelpAddress()};
}

std::string SystemVersionText(const platform::KernelVersion& version) {
    // A kernel version of major 10, minor 0 gives "OS(10.0)".
    return "OS(" + std::to_string(version.major) + "." + std::to_string(version.minor) + ")";
}

std::string AboutCaption() {
    return std::string(common::kProductName) + " のバージョン情報";
}

std::string AboutVersionLine() {
    return std::string(common::kProductName) + "     Version " + common::kProgramVersion;
}

std::string MissingLinksText(const MakerLinks& links) {
    std::string missing;
    for (const auto& [value, name] :
         {std::pair{&links.supportAddress, "作者のメールアドレス"},
          std::pair{&links.homePage, "ホームページ"}, std::pair{&links.onlineHelp, "オンラインヘルプ"}}) {
        // Names are joined with "、" in the order address, home page, help. With only the home page
        // and help empty the result is "このビルドにはホームページ、オンラインヘルプがありません。". With none empty it is an
        // empty string.
        if (!value->empty())
            continue;
        if (!missing.empty())
            missing += "、";
        missing += name;
    }
    return missing.empty() ? missing : "このビルドには" + missing + "がありません。";
}

common::SendItemRecord MakeMakerMail(MakerMailKind kind, const std::string& supportAddress,
                                     const platform::KernelVersion& version,
                                     const common::CMailAccount& sender) {
    common::SendItemRecord record;
    record.replyKind = kNewMailMode;
    record.to = supportAddress;
    // The priority is stored as a whole header line, not a bare level.
    record.priority = "X-Priority: 2";
    record.from = common::FormatDisplayAddress(sender.senderName, sender.senderAddress);
    const std::string product = common::kProductName;
    const std::string versionText = common::kProgramVersion;
    const std::string os = SystemVersionText(version);
    // The two kinds differ in subject, body and caption. Only the opinion mail sets
    // restrictedWindow.
    if (kind == MakerMailKind::kFeedback) {
        record.subject = product + "への意見　(バージョン " + versionText + "   " + os + ")";
        record.body = "ご意見をお願いします。\r\n\r\n";
        record.caption = "ご意見メール";
        record.restrictedWindow = true;
    } else {
        record.subject = product + " バグ報告、要望事項  バージョン " + versionText + "   " + os;
        record.body = "バグ報告、要望事項を記入して下さい。\r\n\r\n";
        record.caption = "バグ報告、要望事項のメール";
    }
    return record;
}

std::string FarewellText(const std::filesystem::path& programFolder, const platform::KernelVersion& version,
                         const std::string& supportAddress,
                         const std::vector<platform::OutsideFile>& outside) {
    const std::string product = common::kProductName;
    std::string text = product + " をご利用いただき、ありがとうございました。\r\n\r\n";
    text += product + " はプログラムとデータをすべて起動フォルダの中に置いています。"
                      "起動フォルダの下をすべて削除すれば削除は完了です。\r\n";
    // The listing of outside files, each with its description and path, appears only when there
    // are any; otherwise one line says nothing was written outside.
    if (outside.empty()) {
        text += "起動フォルダの外には何も書いていません。\r\n";
    } else {
        text += "このほかに、起動フォルダの外に次のファイルを書きました"
                "（「外のファイルを削除」ボタンで削除できます）:\r\n";
        for (const platform::OutsideFile& file : outside)
            text += "　・" + file.what + ": " + file.file.string() + "\r\n";
    }
    text += "\r\n起動フォルダは　" + programFolder.string() + "　です。\r\n";
    text += "「フォルダ」ボタンで起動フォルダを開きます。\r\n";
    // The whole request paragraph, including the subject to use from other mail programs, is left
    // out when the build has no support address.
    if (!supportAddress.empty()) {
        text += "\r\n■■■作者からのお願い■■■\r\n";
        text += "このソフトを削除される方は、足りなかった機能や不満な点をお聞かせください。\r\n";
        text += "以下の「ご意見」ボタンをクリックすればメール送信ダイアログが表示されます。\r\n";
        text += "他のメールソフトをお使いの方は " + supportAddress + " まで、件名「" + product +
                "(バージョン " + common::kProgramVersion + " " + SystemVersionText(version) +
                "）への意見」でお送りください。\r\n";
    }
    return text;
}

} // namespace mainwnd
