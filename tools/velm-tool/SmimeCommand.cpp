// velm-tool smime: what the program makes of a signed or encrypted mail with the keys and
// certificates of a data folder's "Certs": whether it is encrypted and signed, the signature's
// verdict, the signer and the reason; --out writes the content taken out. A PKCS#12 password is
// read from standard input when one is needed (one line).

#include <cstdio>
#include <filesystem>
#include <string>

#include "Commands.h"
#include "common/AtomicFile.h"
#include "common/CryptErrorText.h"
#include "common/DataFolder.h"
#include "parser/SmimeUnwrap.h"
#include "reading/SmimeSession.h"

namespace tool {

namespace {

std::optional<std::string> PasswordFromInput(const std::string& /*fileName*/) {
    static std::optional<std::string> line = [] {
        std::string text = ReadStandardInput();
        const std::size_t end = text.find_first_of("\r\n");
        if (end != std::string::npos)
            text.resize(end);
        return std::optional<std::string>(text);
    }();
    return line;
}

// Written straight, as any tool writes its output file.
bool WriteOut(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

int RunSmime(const Arguments& args) {
    if (args.size() != 2 && !(args.size() == 4 && args[2] == "--out")) {
        std::fprintf(stderr, "usage: smime DATA_DIR MAIL [--out FILE]\n");
        return 2;
    }
    // The window's own session: the mail is read and unwrapped as the window does it.
    reading::SmimeSession session(args[0], nullptr);
    session.store().SetPasswordSource(PasswordFromInput);
    const parser::SmimeUnwrapResult result = session.Unwrap(args[1], nullptr);
    if (!result.isSmime && !result.error) { // what is no S/MIME mail has its error
        std::fprintf(stderr, "cannot read %s\n", args[1].c_str());
        return 1;
    }
    if (result.encrypted)
        std::printf("encrypted\n");
    if (result.isSigned) {
        std::printf("signed\n");
        std::printf("verdict: %s\n", parser::SmimeVerdictWord(result.verdict));
        if (!result.chain.empty()) {
            const platform::CertificateFacts& signer = result.chain.front();
            std::printf("signer: %s\n",
                        signer.commonName.empty() ? signer.subject.c_str() : signer.commonName.c_str());
            for (const std::string& address : signer.addresses)
                std::printf("address: %s\n", address.c_str());
        }
        if (!result.reason.empty())
            std::printf("reason: %s\n", result.reason.c_str());
    }
    if (result.error) {
        std::fprintf(stderr, "%s\n", common::GetCryptErrorText(result.error).c_str());
        return 1;
    }
    if (args.size() == 4 && !WriteOut(args[3], result.content)) {
        std::fprintf(stderr, "cannot write %s\n", args[3].c_str());
        return 1;
    }
    return 0;
}

const Command kSmime{
    "smime",
    "smime DATA_DIR MAIL [--out FILE]   a signed or encrypted mail: encrypted, signed, the verdict "
    "(valid, invalid, cannot check), the signer and address; --out writes the content taken out",
    RunSmime};

} // namespace

} // namespace tool
