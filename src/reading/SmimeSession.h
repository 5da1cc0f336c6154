#pragma once
// The S/MIME side of one run: the user's keys and trust anchors of the data folder's "Certs"
// (a PKCS#12 password asked once through the prompts), the private work files that hold unwrapped
// mail, and what the window shows of a mail's S/MIME state.

#include <filesystem>
#include <memory>
#include <string>

#include "common/SecretBox.h"
#include "parser/SmimeUnwrap.h"
#include "platform/CertStore.h"
#include "platform/PrivateWorkFiles.h"

namespace frame {
struct RunContext;
class UserPrompts;
} // namespace frame

namespace reading {

class SmimeSession {
public:
    // `privateBase`: where the private work folder goes; empty: the runtime or temp folder.
    SmimeSession(const std::filesystem::path& dataFolder, frame::UserPrompts* prompts,
                 std::filesystem::path privateBase = {});

    platform::CertStore& store() { return m_store; }
    platform::PrivateWorkFiles& files() { return m_files; }

    // A stored mail unwrapped (a sealed mail opened with `secrets` first); not S/MIME when the
    // file cannot be read.
    parser::SmimeUnwrapResult Unwrap(const std::string& mailPath, const common::SecretBox* secrets);

private:
    platform::CertStore m_store;
    platform::PrivateWorkFiles m_files;
};

// The run's session, made on first use; it goes with the run, and its work files with it.
SmimeSession& RunSmime(frame::RunContext& run);

// The one line the window shows of an unwrapped mail's state: the verdict, the signer and why.
std::string SmimeStateLine(const parser::SmimeUnwrapResult& result);

// The lines the certificate dialog shows of one certificate: subject, issuer, validity, SHA-256
// fingerprint and addresses, each under its Japanese caption.
std::string CertificateText(const platform::CertificateFacts& facts);

// True for the names of certificate files ("cer", "crt", "pem", "contact" in any case), which the
// certificate command reads as certificates rather than mails.
bool IsCertificateFileName(const std::string& path);

} // namespace reading
