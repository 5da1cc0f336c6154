#pragma once
// The cryptographic message (CMS, PKCS #7) steps of S/MIME: checking a signed message, decrypting
// an enveloped one with the user's keys, and the facts of a certificate that the program shows.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CertStore.h"

namespace platform {

enum class CmsKind { kNone, kSigned, kEnveloped, kOther };

// A DER-encoded CMS message decoded once, for the steps below.
class CmsMessage {
public:
    explicit CmsMessage(std::string_view der);
    CmsKind kind() const { return m_kind; }
    CMS_ContentInfo* get() const { return m_cms.get(); }

private:
    CmsPtr m_cms;
    CmsKind m_kind = CmsKind::kNone;
};

struct CertificateFacts {
    std::string subject; // one line, RFC 2253 order
    std::string issuer;
    std::string notBefore; // "YYYY-MM-DD HH:MM:SS UTC"
    std::string notAfter;
    std::string sha256;                 // upper-case hex pairs joined by ":"
    std::vector<std::string> addresses; // e-mail addresses: the subject's and the alternative names'
    std::string commonName;
    std::string der;
};

CertificateFacts DescribeCertificate(X509* certificate);
// The certificate of a certificate file's bytes (PEM, with CR LF or LF, or DER).
std::optional<CertificateFacts> ReadCertificateFile(std::string_view bytes);

struct SignatureCheck {
    bool decoded = false;                // the bytes are a signed message
    bool signerFound = false;            // every signer's certificate is known
    bool signatureHolds = false;         // the content's digest and the signatures hold
    bool chainTrusted = false;           // each signer's certificate chains to a trust anchor
    std::string chainError;              // why the chain did not hold
    std::vector<CertificateFacts> chain; // the first signer's certificate first, up to its anchor
    std::string content;                 // the signed content (a message that carries it)
};

// Checks a signed message as `openssl cms -verify` does: the signature over the content (the
// message's own, or `detached`, canonicalised to CR LF line ends), then each signer's chain to
// the store's anchors for S/MIME signing. `wantContent`: the content is handed back.
SignatureCheck CheckSignedMessage(const CmsMessage& message, const std::string_view* detached,
                                  CertStore& store, bool wantContent = true);

struct Decryption {
    bool decoded = false;   // the bytes are an enveloped message
    bool decrypted = false; // one of the user's keys opened it
    std::string content;
};

// The decrypted bytes are written as they come into the content, made from `room`: its bytes are
// dropped and its memory kept, so a buffer already in use (the message's own encoded bytes, never
// fewer than the content) takes the content without fresh memory being touched.
Decryption DecryptEnvelopedMessage(const CmsMessage& message, CertStore& store, std::string room = {});

// True when the bytes are a signed message that carries its first signer's certificate.
bool HasSignerCertificate(std::string_view der);

} // namespace platform
