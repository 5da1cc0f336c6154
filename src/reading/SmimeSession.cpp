#include "reading/SmimeSession.h"

#include "common/AtomicFile.h"
#include "common/DataFolder.h"
#include "common/MappedFile.h"
#include "common/TextUtil.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "store/MailState.h"

namespace reading {

SmimeSession::SmimeSession(const std::filesystem::path& dataFolder, frame::UserPrompts* prompts,
                           std::filesystem::path privateBase)
    : m_store(dataFolder / common::kCertsFolder), m_files(std::move(privateBase), dataFolder) {
    if (prompts)
        m_store.SetPasswordSource([prompts](const std::string& fileName) {
            return prompts->AskPassword("電子証明書ファイル「" + fileName +
                                        "」のパスワードを入力してください");
        });
}

parser::SmimeUnwrapResult SmimeSession::Unwrap(const std::string& mailPath,
                                               const common::SecretBox* secrets) {
    if (store::IsMailFileScrambled(mailPath)) {
        std::optional<std::string> bytes = common::ReadFileBytes(mailPath);
        if (!bytes)
            return {};
        if (common::SecretBox::IsScrambledText(*bytes)) {
            bytes = secrets ? secrets->UnscrambleText(*bytes) : std::nullopt;
            if (!bytes)
                return {};
        }
        return parser::UnwrapSmime(*bytes, m_store);
    }
    // Unwrapped where the page cache holds it: an encrypted mail of many megabytes is neither
    // copied nor zeroed in fresh memory first. The result owns all it keeps of the bytes.
    common::MappedFile mail;
    if (!mail.Open(mailPath))
        return {};
    return parser::UnwrapSmime(mail.bytes(), m_store);
}

SmimeSession& RunSmime(frame::RunContext& run) {
    if (!run.smime)
        run.smime = std::make_shared<SmimeSession>(run.dataFolder, run.prompts);
    return *run.smime;
}

std::string SmimeStateLine(const parser::SmimeUnwrapResult& result) {
    std::string line;
    if (result.encrypted)
        line = result.decrypted ? "暗号化されたメールを復号して表示しています" : "復号化に失敗しました";
    if (!result.isSigned)
        return line;
    if (!line.empty())
        line += "。";
    line += parser::SmimeVerdictText(result.verdict);
    if (!result.chain.empty()) {
        const platform::CertificateFacts& signer = result.chain.front();
        line += "（" + (signer.commonName.empty() ? signer.subject : signer.commonName);
        if (!signer.addresses.empty())
            line += " <" + signer.addresses.front() + ">";
        line += "）";
    }
    if (!result.reason.empty())
        line += "：" + result.reason;
    return line;
}

std::string CertificateText(const platform::CertificateFacts& facts) {
    std::string text = "発行先: " + facts.subject + "\n発行者: " + facts.issuer +
                       "\n有効期間: " + facts.notBefore + " から " + facts.notAfter +
                       "\nSHA-256 指紋: " + facts.sha256 + "\n";
    for (const std::string& address : facts.addresses)
        text += "メールアドレス: " + address + "\n";
    return text;
}

bool IsCertificateFileName(const std::string& path) {
    const std::string extension = common::LowerCaseDbcs(std::filesystem::path(path).extension().string());
    return extension == ".cer" || extension == ".crt" || extension == ".pem" || extension == ".contact";
}

} // namespace reading
