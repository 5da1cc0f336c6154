#pragma once
// Helpers of the receive integration tests: a data folder's accounts, velm-tool receive, the mails
// that a server holds and the mails a receive folder stored.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/Base64.h"
#include "integration/VelmToolRun.h"
#include "platform/Codepage.h"
#include "support/DataFolderBuilder.h"
#include "support/TempDir.h"

namespace testsupport {

// One account of the settings file, as the settings dialog would store it.
struct ToolAccount {
    std::string name; // "SrvIdent": also the receive folder's name
    std::string server = "127.0.0.1";
    int port = 0;
    std::string user;
    std::string password; // empty: none
    int flags = 0x1;      // "SrvFlag": 0x1 receive, 0x2 delete after receiving, 0x8 keep days
    int deleteDays = 0;   // "SvrDelDay"
};

// A data folder whose settings hold the accounts in slots 0, 1 ...; the caller writes them.
inline DataFolderBuilder AccountsFolder(const std::filesystem::path& data,
                                        const std::vector<ToolAccount>& accounts) {
    DataFolderBuilder folder(data);
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        const ToolAccount& a = accounts[i];
        common::CMailAccount& account = folder.Account(static_cast<int>(i), a.name);
        account.popServer = a.server;
        account.popAccount = a.user;
        account.popPort = a.port;
        account.options = static_cast<uint32_t>(a.flags);
        account.serverDeleteDays = a.deleteDays;
        account.popPassword = a.password;
    }
    return folder;
}

// Writes "IniFile.txt" of `data` with the accounts in slots 0, 1 ...
inline void WriteAccounts(const std::filesystem::path& data, const std::vector<ToolAccount>& accounts) {
    AccountsFolder(data, accounts).WriteSettings();
}

// The arguments of velm-tool receive with `options` on the data folder `data`.
inline std::vector<std::string> ReceiveArguments(const std::vector<std::string>& options,
                                                 const std::filesystem::path& data) {
    std::vector<std::string> arguments = {"receive"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(data.string());
    return arguments;
}

// Runs velm-tool receive to its end.
inline ProcessRun RunReceiveTool(const std::vector<std::string>& options, const std::filesystem::path& data,
                                 const std::map<std::string, std::string>& env = {},
                                 const std::string& input = "") {
    return RunVelmTool(ReceiveArguments(options, data), {.env = env, .input = input});
}

// The text with every line ending CR LF, a last line included.
inline std::string WithCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 40 + 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    if (!out.ends_with("\r\n"))
        out += "\r\n";
    return out;
}

// A mail of at least `bytes` bytes with a Japanese UTF-8 subject and a base64 attachment of
// random bytes from `seed`; some lines begin with "." to exercise the dot-stuffing.
inline std::string LargeMail(std::size_t bytes, unsigned seed, const std::string& tag) {
    std::mt19937 random(seed);
    std::string data(bytes * 3 / 4, '\0');
    for (std::size_t i = 0; i < data.size(); i += 4) {
        const uint32_t word = random();
        std::memcpy(data.data() + i, &word, std::min<std::size_t>(4, data.size() - i));
    }
    const std::string encoded = common::Base64Encode(data);
    std::string mail = "From: =?UTF-8?B?" + common::Base64Encode("大きな送り主") +
                       "?= <big@example.jp>\r\nTo: u1@example.jp\r\nSubject: =?UTF-8?B?" +
                       common::Base64Encode("大きな添付ファイル " + tag) + "?=\r\nMessage-ID: <" + tag +
                       "@example.jp>\r\nMIME-Version: 1.0\r\n"
                       "Content-Type: multipart/mixed; boundary=\"b1\"\r\n\r\n--b1\r\n"
                       "Content-Type: text/plain; charset=UTF-8\r\n\r\n.a line with a dot\r\n..\r\n.\r\n"
                       "--b1\r\nContent-Type: application/octet-stream; name=\"data.bin\"\r\n"
                       "Content-Disposition: attachment; filename=\"data.bin\"\r\n"
                       "Content-Transfer-Encoding: base64\r\n\r\n";
    for (std::size_t i = 0; i < encoded.size(); i += 76) {
        // Every 1000th line begins with a dot, as a server must stuff it.
        if ((i / 76) % 1000 == 999)
            mail += '.';
        mail.append(encoded, i, 76);
        mail += "\r\n";
    }
    return mail + "--b1--\r\n";
}

// A small plain mail.
inline std::string SmallMail(const std::string& tag, std::size_t bodyLines = 3) {
    std::string mail = "From: a@example.jp\r\nTo: u1@example.jp\r\nSubject: " + tag + "\r\nMessage-ID: <" +
                       tag + "@example.jp>\r\n\r\n";
    for (std::size_t i = 0; i < bodyLines; ++i)
        mail += "line " + std::to_string(i) + " of " + tag + "\r\n";
    return mail;
}

// A file's bytes, read in one piece (large mails are read often).
inline std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(in ? static_cast<std::size_t>(in.tellg()) : 0, '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// The stored mails of a folder by file name, each without its first line (the "Received:" line
// the receive put before the mail); hidden and temporary files are left out.
inline std::map<std::string, std::string> StoredMails(const std::filesystem::path& folder) {
    std::map<std::string, std::string> mails;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name.starts_with(".") || !name.ends_with(".eml"))
            continue;
        const std::string text = ReadWhole(entry.path());
        const std::size_t lineEnd = text.find("\r\n");
        mails[name] = text.starts_with("Received: ") && lineEnd != std::string::npos
                          ? text.substr(lineEnd + 2)
                          : "(no Received line) " + text;
    }
    return mails;
}

// The files under `root` whose names begin with `prefix`, at any depth.
inline std::vector<std::string> FilesStartingWith(const std::filesystem::path& root,
                                                  std::string_view prefix) {
    std::vector<std::string> found;
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->path().filename().string().starts_with(prefix))
            found.push_back(it->path().string());
    }
    return found;
}

} // namespace testsupport
