/*
 * Wraps the OpenSSL CMS calls that check signed S/MIME messages, decrypt enveloped ones and
 * describe certificates. A CmsMessage decodes the DER bytes once and records their kind, and
 * CheckSignedMessage and DecryptEnvelopedMessage each act only on their own kind. Checking first
 * finds every signer's certificate, then verifies the signature without chain checks, then builds
 * each signer's chain against the store's anchors for the S/MIME signing purpose. Decryption
 * writes through a string-backed BIO straight into the result's buffer. Each step clears the
 * OpenSSL error queue so that no error is left behind for later calls.
 */
#include "platform/SmimeMessage.h"

#include <ctime>

#include <openssl/buffer.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

namespace platform {

namespace {

CmsPtr ReadCms(std::string_view der) {
    // Every CMS message is a DER sequence; anything else is turned away before the decoder runs.
    if (der.size() < 2 || static_cast<unsigned char>(der[0]) != 0x30)
        return nullptr;
    // Decoded from the bytes where they are: read through a BIO, the decoder would first copy
    // the whole message into a buffer of its own, grown step by step.
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.data());
    // The decoder advances `bytes` past what it read; the advanced pointer is not used.
    CmsPtr cms(d2i_CMS_ContentInfo(nullptr, &bytes, static_cast<long>(der.size())));
    // A failed decode leaves errors queued; they are dropped so they do not show up in later
    // OpenSSL calls.
    ERR_clear_error();
    return cms;
}

CmsKind KindOf(const CMS_ContentInfo* cms) {
    if (!cms)
        return CmsKind::kNone;
    switch (OBJ_obj2nid(CMS_get0_type(cms))) {
    case NID_pkcs7_signed:
        return CmsKind::kSigned;
    case NID_pkcs7_enveloped:
    // Authenticated enveloped data counts as enveloped too, so both go to decryption.
    case NID_id_smime_ct_authEnvelopedData:
        return CmsKind::kEnveloped;
    default:
        return CmsKind::kOther;
    }
}

// A BIO that appends what is written to a string, so large output is neither grown in steps
// nor copied again.
int SinkWrite(BIO* bio, const char* data, int size) {
    static_cast<std::string*>(BIO_get_data(bio))->append(data, static_cast<std::size_t>(size));
    // Reports the whole size as written, since appending to the string takes everything.
    return size;
}

long SinkControl(BIO*, int command, long, void*) {
    // Answers only flush with success; every other control command gets 0.
    return command == BIO_CTRL_FLUSH ? 1 : 0;
}

// Without the init flag the BIO would refuse writes.
int SinkCreate(BIO* bio) {
    BIO_set_init(bio, 1);
    return 1;
}

BioPtr StringSink(std::string& target) {
    // The method table is made once and shared by every sink; when making it fails, every later
    // sink is null.
    static BIO_METHOD* method = [] {
        BIO_METHOD* made = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "velm string sink");
        if (made) {
            BIO_meth_set_write(made, SinkWrite);
            BIO_meth_set_ctrl(made, SinkControl);
            BIO_meth_set_create(made, SinkCreate);
        }
        return made;
    }();
    BioPtr bio(method ? BIO_new(method) : nullptr);
    if (bio)
        BIO_set_data(bio.get(), &target);
    return bio;
}

std::string TakeBio(BIO* bio) {
    BUF_MEM* memory = nullptr;
    BIO_get_mem_ptr(bio, &memory);
    // Copies out the memory BIO's contents; an empty string when it holds none.
    return memory ? std::string(memory->data, memory->length) : std::string();
}

std::string NameText(const X509_NAME* name) {
    BioPtr bio(BIO_new(BIO_s_mem()));
    // RFC 2253 form with high bytes left unescaped and strings turned into UTF-8, so non-ASCII
    // names stay readable.
    X509_NAME_print_ex(bio.get(), name, 0,
                       (XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB) | ASN1_STRFLGS_UTF8_CONVERT);
    return TakeBio(bio.get());
}

std::string TimeText(const ASN1_TIME* time) {
    std::tm tm{};
    if (!time || !ASN1_TIME_to_tm(time, &tm))
        return {};
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &tm);
    return text;
}

std::string CommonName(const X509_NAME* name) {
    // Only the first common name entry is used when a name has several.
    const int index = X509_NAME_get_index_by_NID(name, NID_commonName, -1);
    if (index < 0)
        return {};
    unsigned char* utf8 = nullptr;
    // The conversion allocates the UTF-8 bytes, which are freed once they are copied into the
    // string.
    const int length = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index)));
    if (length < 0)
        return {};
    std::string text(reinterpret_cast<char*>(utf8), static_cast<std::size_t>(length));
    OPENSSL_free(utf8);
    return text;
}

// Whether every signer's certificate is in the message or among the known ones; sets them.
bool FindSigners(CMS_ContentInfo* cms, STACK_OF(X509) * known) {
    STACK_OF(CMS_SignerInfo)* infos = CMS_get0_SignerInfos(cms);
    // A message with no signers fails here; a negative result means the lookup itself failed,
    // while unmatched signers are caught by the loop below.
    if (sk_CMS_SignerInfo_num(infos) <= 0 || CMS_set1_signers_certs(cms, known, 0) < 0) {
        ERR_clear_error();
        return false;
    }
    for (int i = 0; i < sk_CMS_SignerInfo_num(infos); ++i) {
        X509* signer = nullptr;
        CMS_SignerInfo_get0_algs(sk_CMS_SignerInfo_value(infos, i), nullptr, &signer, nullptr, nullptr);
        if (!signer)
            return false;
    }
    return true;
}

} // namespace

// m_cms is declared before m_kind, so it is already decoded when the kind is taken from it.
CmsMessage::CmsMessage(std::string_view der) : m_cms(ReadCms(der)), m_kind(KindOf(m_cms.get())) {}

CertificateFacts DescribeCertificate(X509* certificate) {
    CertificateFacts facts;
    if (!certificate)
        return facts;
    facts.subject = NameText(X509_get_subject_name(certificate));
    facts.issuer = NameText(X509_get_issuer_name(certificate));
    facts.commonName = CommonName(X509_get_subject_name(certificate));
    facts.notBefore = TimeText(X509_get0_notBefore(certificate));
    facts.notAfter = TimeText(X509_get0_notAfter(certificate));
    // A SHA-256 digest is 32 bytes, so the fingerprint is 32 hex pairs joined by 31 colons: 95
    // characters.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (X509_digest(certificate, EVP_sha256(), digest, &length)) {
        static const char kHex[] = "0123456789ABCDEF";
        for (unsigned int i = 0; i < length; ++i) {
            if (i)
                facts.sha256 += ':';
            // High nibble, then low nibble: the byte 0xAB becomes "AB".
            facts.sha256 += kHex[digest[i] >> 4];
            facts.sha256 += kHex[digest[i] & 15];
        }
    }
    if (STACK_OF(OPENSSL_STRING)* emails = X509_get1_email(certificate)) {
        for (int i = 0; i < sk_OPENSSL_STRING_num(emails); ++i)
            facts.addresses.emplace_back(sk_OPENSSL_STRING_value(emails, i));
        X509_email_free(emails);
    }
    unsigned char* der = nullptr;
    // i2d_X509 allocates the DER bytes; they are copied and freed.
    const int derLength = i2d_X509(certificate, &der);
    if (derLength > 0) {
        facts.der.assign(reinterpret_cast<char*>(der), static_cast<std::size_t>(derLength));
        OPENSSL_free(der);
    }
    return facts;
}

std::optional<CertificateFacts> ReadCertificateFile(std::string_view bytes) {
    BioPtr bio = MemoryBio(bytes);
    // PEM is tried first; when no PEM certificate is found, the bytes are decoded as DER from
    // their start.
    X509Ptr cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    if (!cert) {
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        cert.reset(d2i_X509(nullptr, &data, static_cast<long>(bytes.size())));
    }
    ERR_clear_error();
    if (!cert)
        return std::nullopt;
    return DescribeCertificate(cert.get());
}

SignatureCheck CheckSignedMessage(const CmsMessage& message, const std::string_view* detached,
                                  CertStore& store, bool wantContent) {
    SignatureCheck check;
    if (message.kind() != CmsKind::kSigned)
        return check;
    CMS_ContentInfo* const cms = message.get();
    // From here on the bytes are known to be a signed message, even when a later step fails.
    check.decoded = true;
    // The content shows whatever the signature says, so it is read straight from the message.
    if (wantContent && !detached) {
        // A detached signature has no embedded content, so content is read only when none was
        // passed in.
        ASN1_OCTET_STRING** inner = CMS_get0_content(cms);
        if (inner && *inner)
            check.content.assign(reinterpret_cast<const char*>(ASN1_STRING_get0_data(*inner)),
                                 static_cast<std::size_t>(ASN1_STRING_length(*inner)));
    }
    CertStackPtr known = store.KnownCertificates();
    check.signerFound = FindSigners(cms, known.get());
    if (!check.signerFound)
        return check;

    // The signature alone first (what `-noverify` checks).
    BioPtr content = detached ? MemoryBio(*detached) : nullptr;
    check.signatureHolds =
        CMS_verify(cms, known.get(), nullptr, content.get(), nullptr, CMS_NO_SIGNER_CERT_VERIFY) > 0;
    ERR_clear_error();

    // Then each signer's chain, as `-verify` does before it looks at the content.
    CertStackPtr untrusted(CMS_get1_certs(cms));
    if (!untrusted)
        untrusted.reset(sk_X509_new_null());
    // Each known certificate gets a reference of its own before it joins the untrusted stack,
    // beside the message's own certificates.
    for (int i = 0; i < sk_X509_num(known.get()); ++i) {
        X509* cert = sk_X509_value(known.get(), i);
        X509_up_ref(cert);
        sk_X509_push(untrusted.get(), cert);
    }
    // A new stack of certificates the message keeps: only the stack is ours to free.
    STACK_OF(X509)* signerList = CMS_get0_signers(cms);
    // Starts as true only when there is at least one signer; each failing signer then turns it
    // false.
    check.chainTrusted = sk_X509_num(signerList) > 0;
    for (int i = 0; i < sk_X509_num(signerList); ++i) {
        X509* signer = sk_X509_value(signerList, i);
        StoreContextPtr context(X509_STORE_CTX_new());
        // A context that cannot be made ends the loop with chainTrusted false and chainError left
        // empty.
        if (!context || !X509_STORE_CTX_init(context.get(), store.Anchors(), signer, untrusted.get())) {
            check.chainTrusted = false;
            break;
        }
        X509_STORE_CTX_set_default(context.get(), "smime_sign");
        const bool trusted = X509_verify_cert(context.get()) > 0;
        // Only the first failing signer's reason is kept.
        if (!trusted && check.chainTrusted) {
            check.chainTrusted = false;
            check.chainError = X509_verify_cert_error_string(X509_STORE_CTX_get_error(context.get()));
        }
        // The chain shown comes from the first signer alone; when no chain was built, it holds
        // just that signer's certificate.
        if (i == 0) {
            STACK_OF(X509)* chain = X509_STORE_CTX_get0_chain(context.get());
            for (int c = 0; c < sk_X509_num(chain); ++c)
                check.chain.push_back(DescribeCertificate(sk_X509_value(chain, c)));
            if (check.chain.empty())
                check.chain.push_back(DescribeCertificate(signer));
        }
    }
    sk_X509_free(signerList);
    ERR_clear_error();
    return check;
}

Decryption DecryptEnvelopedMessage(const CmsMessage& message, CertStore& store, std::string room) {
    Decryption result;
    if (message.kind() != CmsKind::kEnveloped)
        return result;
    result.decoded = true;
    // The room's memory becomes the content's buffer, so a room at least as large as the output
    // lets decryption append without growing it.
    result.content = std::move(room);
    result.decrypted = store.ForEachKey([&](EVP_PKEY* key, X509* certificate) {
        result.content.clear(); // the room is kept for the next key too
        BioPtr out = StringSink(result.content);
        const bool opened = CMS_decrypt(message.get(), key, certificate, nullptr, out.get(), 0) > 0;
        ERR_clear_error();
        if (!opened)
            result.content.clear();
        return opened;
    });
    return result;
}

bool HasSignerCertificate(std::string_view der) {
    CmsPtr cms = ReadCms(der);
    if (KindOf(cms.get()) != CmsKind::kSigned)
        return false;
    // With no known certificates, this holds only when each signer's certificate is carried in the
    // message itself.
    CertStackPtr none(sk_X509_new_null());
    return FindSigners(cms.get(), none.get());
}

} // namespace platform
