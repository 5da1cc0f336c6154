/*
 * Uploads a local file into the settings' home folder through an FtpSession that lives only for
 * one call, then closes it. It also makes unguessable web copy names from kernel randomness,
 * builds a copy's http address under a folder's web base, and builds the bytes of the verification
 * page.
 */
#include "transport/FtpUpload.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/random.h>

#include "common/BodyEncoding.h"
#include "transport/FtpSession.h"

namespace transport {

bool UploadWebCopy(const common::CFtpSettings& settings, const std::filesystem::path& localFile,
                   const std::string& remoteName, std::string* error) {
    FtpSession session(settings);
    // The error text is copied out before Close, straight after the failing Upload, so the caller
    // gets that upload's reason.
    const bool ok = session.Upload(settings.folder, localFile, remoteName, FtpTransferType::Ascii);
    if (!ok && error)
        *error = session.error();
    session.Close();
    return ok;
}

std::string MakeWebCopyName() {
    std::array<unsigned char, 16> bytes{};
    std::size_t got = 0;
    // getrandom may fill fewer bytes than asked or be interrupted (EINTR), so the loop fills what
    // is left. A zero return simply loops again.
    while (got < bytes.size()) {
        const ssize_t n = getrandom(bytes.data() + got, bytes.size() - got, 0);
        if (n > 0)
            got += static_cast<std::size_t>(n);
        else if (n < 0 && errno != EINTR)
            std::abort(); // no kernel randomness: a guessable name must never be made instead
    }
    // 16 bytes give 32 hex digits. With "M_M" and ".htm" every name is 39 characters long.
    std::string name = "M_M";
    for (unsigned char byte : bytes) {
        std::array<char, 3> hex{};
        // The buffer of 3 holds two lowercase hex digits and the terminator, so byte 0x0a adds
        // "0a".
        std::snprintf(hex.data(), hex.size(), "%02x", byte);
        name += hex.data();
    }
    return name + ".htm";
}

WebCopyName MakeForwardHtmlName(const std::string& webBase) {
    // An empty base returns both fields empty and draws no random name.
    if (webBase.empty())
        return {};
    std::string base = webBase;
    // Only one trailing "/" is dropped, so a base ending in a single "/" gives exactly one "/"
    // before the file name.
    if (base.back() == '/')
        base.pop_back();
    WebCopyName result;
    result.fileName = MakeWebCopyName();
    result.address = "http://" + base + "/" + result.fileName;
    return result;
}

std::string TestPageBytes() {
    static constexpr std::array<const char*, 9> kLines = {
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">",
        "<HTML><HEAD>",
        "<TITLE>WEB環境の検証ページ</TITLE>",
        "<META http-equiv=Content-Type content=\"text/html; charset=Shift_JIS\">",
        "</HEAD>",
        "<BODY style=\"FONT-FAMILY: Arial\" bgcolor=\"#ffffff\">",
        "<CENTER><div>このページが表示されれば環境設定は<B>OK</B>です。</div>",
        "</CENTER></BODY>",
        "</HTML>"};
    // The lines are joined with CR LF, with none after the last one, and the whole page is then
    // converted in one call.
    std::string page;
    for (std::size_t i = 0; i < kLines.size(); ++i) {
        page += kLines[i];
        if (i + 1 < kLines.size())
            page += "\r\n";
    }
    return common::Utf8ToCp932ForJis(page);
}

} // namespace transport
