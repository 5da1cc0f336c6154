#pragma once
// A velm-tool run that copies mail files, killed while it copies, and the checks that no mail file
// was left cut short under a mail's name. The source mails are numbered: every copy's name starts
// with "m" and the mail's four digits.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "integration/VelmToolRun.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace testsupport {

inline constexpr int kKillMails = 120;
// Large enough that a kill mostly lands while a file is written.
inline constexpr std::size_t kKillMailBytes = 256 * 1024;

// "0042" for 42.
inline std::string MailNumber(int n) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04d", n);
    return digits;
}

// The numbered source mails, each kKillMailBytes long.
inline std::vector<std::string> NumberedMails() {
    std::vector<std::string> mails;
    for (int n = 0; n < kKillMails; ++n) {
        std::string mail = "From: a@example.jp\r\nSubject: mail " + std::to_string(n) +
                           "\r\nDate: Tue, 1 Dec 2026 10:00:00 +0900\r\n\r\n";
        const std::string line =
            "line of mail " + std::to_string(n) + " ....................................\r\n";
        while (mail.size() < kKillMailBytes)
            mail += line;
        mails.push_back(std::move(mail));
    }
    return mails;
}

// Writes the mails into `folder` under the names `nameOf(n)` gives; answers their paths.
template <typename NameOf>
std::vector<std::string> WriteNumberedMails(const std::filesystem::path& folder,
                                            const std::vector<std::string>& mails, NameOf nameOf) {
    std::vector<std::string> files;
    for (std::size_t n = 0; n < mails.size(); ++n) {
        files.push_back((folder / nameOf(MailNumber(static_cast<int>(n)))).string());
        WriteFile(files.back(), mails[n]);
    }
    return files;
}

// The mail files (".eml") of a folder by name, with their bytes.
inline std::map<std::string, std::string> MailFilesIn(const std::filesystem::path& folder) {
    std::map<std::string, std::string> mails;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".eml")
            mails[entry.path().filename().string()] = ReadFile(entry.path());
    return mails;
}

inline std::size_t CountMailFiles(const std::filesystem::path& folder) {
    std::size_t count = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        count += it->path().extension() == ".eml";
    return count;
}

// Runs velm-tool with `args` and kills it once `folder` holds `count` mail files (or it ended).
inline void KillOnceCopied(const std::vector<std::string>& args, const std::filesystem::path& folder,
                           std::size_t count) {
    Process run(VelmToolCommand(args));
    ASSERT_TRUE(run.started());
    EXPECT_TRUE(Eventually([&] { return CountMailFiles(folder) >= count || !run.Running(); }));
    run.Kill();
    run.WaitExit(kHangTimeoutMs);
}

// Each mail file of `folder` is whole: its bytes are those of the numbered mail its name tells.
inline void ExpectOnlyWholeMails(const std::filesystem::path& folder, const std::vector<std::string>& mails,
                                 const char* when) {
    for (const auto& [name, bytes] : MailFilesIn(folder)) {
        const std::size_t n = std::stoul(name.substr(1, 4));
        ASSERT_LT(n, mails.size()) << name;
        EXPECT_EQ(bytes.size(), mails[n].size()) << name << " cut short " << when;
        EXPECT_TRUE(bytes == mails[n]) << name << " differs " << when;
    }
}

// Every numbered mail has a copy in `folder`.
inline void ExpectEveryMail(const std::filesystem::path& folder, std::size_t count) {
    std::vector<bool> seen(count);
    for (const auto& [name, bytes] : MailFilesIn(folder))
        if (const std::size_t n = std::stoul(name.substr(1, 4)); n < count)
            seen[n] = true;
    for (std::size_t n = 0; n < count; ++n)
        EXPECT_TRUE(seen[n]) << "mail " << n << " missing";
}

} // namespace testsupport
