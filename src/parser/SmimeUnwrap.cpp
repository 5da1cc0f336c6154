/*
 * Unwraps S/MIME layers one at a time. Each pass reads the entity with ReadSmimeEntity, decrypts
 * an enveloped PKCS #7 layer or checks a signed one (opaque or multipart/signed), and goes on with
 * the content it yields. JudgeSignature and Combine fold every signature check into one worst
 * verdict with its reason, and keep the first signer chain reported. The loop stops at the first
 * layer that is neither, on a failure, or after kMostLayers passes. The outer header without its
 * Content-* fields, put in front of the last content, is the mail ShownMail builds.
 */
#include "parser/SmimeUnwrap.h"

#include "common/AddressSplit.h"
#include "common/CryptErrorText.h"
#include "common/HeaderWords.h"
#include "common/TextUtil.h"
#include "parser/SmimeEntity.h"

namespace parser {

namespace {

// Real mail has at most a signature inside an encryption, or the other way round.
constexpr int kMostLayers = 6;

// An empty certificate address never matches, not even an empty From. The comparison ignores case
// and surrounding spaces.
bool SameAddress(std::string_view a, std::string_view b) {
    return !a.empty() &&
           common::LowerCaseDbcs(common::TrimSpaces(a)) == common::LowerCaseDbcs(common::TrimSpaces(b));
}

// Worse verdicts win: one broken signature makes the mail invalid.
void Combine(SmimeUnwrapResult& result, SmimeVerdict verdict, std::string reason) {
    const auto rank = [](SmimeVerdict v) {
        return v == SmimeVerdict::kValid ? 0 : v == SmimeVerdict::kCannotCheck ? 1 : 2;
    };
    // The first verdict always sets the result; later ones replace it only when ranked worse, so
    // equal ranks keep the first reason. Example: valid, then cannot check, then valid ends as
    // cannot check.
    if (!result.isSigned || rank(verdict) > rank(result.verdict)) {
        result.verdict = verdict;
        result.reason = std::move(reason);
    }
    result.isSigned = true;
}

void JudgeSignature(SmimeUnwrapResult& result, const platform::SignatureCheck& check) {
    // The chain comes from the first check that reports one.
    if (!check.chain.empty() && result.chain.empty())
        result.chain = check.chain;
    if (!check.signerFound) {
        Combine(result, SmimeVerdict::kCannotCheck, "署名者の電子証明書がありません");
        return;
    }
    if (!check.signatureHolds) {
        Combine(result, SmimeVerdict::kInvalid, "署名が内容と一致しません");
        return;
    }
    if (!check.chainTrusted) {
        Combine(result, SmimeVerdict::kCannotCheck,
                "信頼できる発行者につながりません（" + check.chainError + "）");
        return;
    }
    // Only the signer's certificate, first in the chain, is compared, and any one of its addresses
    // matching From makes the signature valid. An empty From matches none and gives invalid.
    const std::vector<std::string>& addresses = check.chain.front().addresses;
    if (addresses.empty()) {
        Combine(result, SmimeVerdict::kCannotCheck, "電子証明書にメールアドレスがありません");
        return;
    }
    for (const std::string& address : addresses)
        if (SameAddress(address, result.fromAddress)) {
            Combine(result, SmimeVerdict::kValid, {});
            return;
        }
    Combine(result, SmimeVerdict::kInvalid, "署名者のアドレスが差出人と一致しません");
}

} // namespace

// kCannotCheck and any value outside the enum fall through to the last return.
const char* SmimeVerdictWord(SmimeVerdict verdict) {
    switch (verdict) {
    case SmimeVerdict::kValid:
        return "valid";
    case SmimeVerdict::kInvalid:
        return "invalid";
    case SmimeVerdict::kCannotCheck:
        break;
    }
    return "cannot check";
}

const char* SmimeVerdictText(SmimeVerdict verdict) {
    switch (verdict) {
    case SmimeVerdict::kValid:
        return "署名は有効です";
    case SmimeVerdict::kInvalid:
        return "署名は無効です";
    case SmimeVerdict::kCannotCheck:
        break;
    }
    return "署名を確認できません";
}

std::string ShownMail(const SmimeUnwrapResult& result) {
    // The header keeps its last line break and has no blank line behind it, so the content's own
    // header lines join the same header block.
    if (result.content.empty())
        return {};
    std::string mail;
    mail.reserve(result.header.size() + result.content.size());
    mail += result.header;
    mail += result.content;
    return mail;
}

SmimeUnwrapResult UnwrapSmime(std::string_view mail, platform::CertStore& store) {
    SmimeUnwrapResult result;
    SmimeEntity entity = ReadSmimeEntity(mail);
    const std::string_view outerHeader = entity.header; // within `mail`
    // The From address is taken from the outermost header only, and the display name is dropped.
    if (!entity.from.empty()) {
        std::string name;
        common::SplitNameAndAddress(common::DecodeHeaderText(entity.from), result.fromAddress, name);
    }
    std::string layerBytes; // owns the bytes of the layer under way once the mail's own are left
    std::string_view content = mail;
    bool tookOut = false;
    for (int layer = 0; layer < kMostLayers; ++layer) {
        if (entity.kind == SmimeEntity::Kind::kMultipartSigned) {
            result.isSmime = true;
            const std::string_view signedPart = entity.signedPart;
            // The signature is checked against the signed part's bytes as they stand.
            JudgeSignature(result, platform::CheckSignedMessage(platform::CmsMessage(entity.blob),
                                                                &signedPart, store, false));
            std::string next(signedPart); // the view points into the bytes it replaces
            layerBytes = std::move(next);
        } else if (entity.kind == SmimeEntity::Kind::kPkcs7) {
            const platform::CmsMessage message(entity.blob);
            if (message.kind() == platform::CmsKind::kEnveloped) {
                result.isSmime = result.encrypted = true;
                // Decoded, the bytes are not needed twice: their memory takes the content.
                platform::Decryption decryption =
                    platform::DecryptEnvelopedMessage(message, store, std::move(entity.blob));
                // A failed decryption stops the loop with its error code.
                if (!decryption.decrypted) {
                    result.error = common::kCryptErrorDecryptFailed;
                    break;
                }
                result.decrypted = true;
                layerBytes = std::move(decryption.content);
            } else if (message.kind() == platform::CmsKind::kSigned) {
                std::string().swap(entity.blob); // decoded: the bytes are not needed twice
                result.isSmime = true;
                platform::SignatureCheck check = platform::CheckSignedMessage(message, nullptr, store);
                JudgeSignature(result, check);
                if (check.content.empty())
                    break; // no content inside: nothing to show
                layerBytes = std::move(check.content);
            } else {
                break;
            }
        } else {
            break;
        }
        // The next entity's views point into layerBytes, which holds them until the next layer
        // replaces it.
        tookOut = true;
        content = layerBytes;
        entity = ReadSmimeEntity(content);
    }
    // The outermost layer was neither signed nor enveloped.
    if (!result.isSmime) {
        result.error = common::kCryptErrorNoCertificate;
        return result;
    }
    // An S/MIME layer was met but nothing came out, as when the first decryption fails or a signed
    // layer has no content.
    if (!tookOut) {
        if (!result.error)
            result.error = common::kCryptErrorDecryptFailed;
        return result;
    }
    result.content = std::move(layerBytes); // each layer taken out leaves its bytes there
    // outerHeader still points into mail, which the replaced layers never touched.
    result.header = HeaderWithoutContentFields(outerHeader);
    return result;
}

} // namespace parser
