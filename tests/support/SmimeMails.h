#pragma once
// The S/MIME test mails of make-smime-mails.sh, made once per test program in a temporary folder:
// see the script for what each file is. The PKCS#12 password is kPassword.

#include <filesystem>
#include <memory>
#include <string>

#include "support/Process.h"
#include "support/TempDir.h"

#ifndef VELM_MAKE_SMIME_MAILS
#define VELM_MAKE_SMIME_MAILS VELM_FIXTURES "/../support/make-smime-mails.sh"
#endif

namespace testsupport {

class SmimeMails {
public:
    static constexpr const char* kPassword = "secret";

    // The one set of the program; ok() is false when the openssl command failed.
    static const SmimeMails& Get() {
        static const SmimeMails mails;
        return mails;
    }

    bool ok() const { return m_ok; }
    std::filesystem::path operator/(const std::string& name) const { return m_dir.path() / name; }
    // The data folder whose "Certs" holds bob's key and the CA.
    std::filesystem::path dataFolder() const { return m_dir.path() / "data"; }
    std::filesystem::path certsFolder() const { return dataFolder() / "Certs"; }

private:
    SmimeMails() {
        const ProcessRun run = RunProcess({"/bin/sh", VELM_MAKE_SMIME_MAILS, m_dir.path().string()});
        m_ok = run.exitCode == 0;
    }
    TempDir m_dir;
    bool m_ok = false;
};

} // namespace testsupport
