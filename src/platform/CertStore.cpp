/*
 * A store of keys and certificates read from one folder. Every public call takes the recursive
 * mutex and first calls Refresh, which compares file names and change times with the previous
 * scan. A new or changed PEM file causes every PEM file to be read again and drops the anchor
 * store. PKCS#12 files are only queued, then opened one at a time by ForEachKey, which may ask the
 * password source, when a key is needed. Anchors and KnownCertificates both work from the keys,
 * chain certificates and PEM certificates held at that moment.
 */
#include "platform/CertStore.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

bool HasExtension(const fs::path& path, std::initializer_list<const char*> extensions) {
    std::string ext = path.extension().string();
    // The extension is lowered first, so "CERT.PEM" and "id.PFX" match as well.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return std::any_of(extensions.begin(), extensions.end(), [&](const char* e) { return ext == e; });
}

bool IsPkcs12File(const fs::path& path) {
    return HasExtension(path, {".p12", ".pfx"});
}

bool IsCertificateFile(const fs::path& path) {
    return HasExtension(path, {".pem", ".crt", ".cer"});
}

std::string ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, which then yields no certificates or
    // fails to parse as PKCS#12.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every certificate of a PEM file, or the one of a DER file.
std::vector<X509Ptr> ReadCertificates(const fs::path& path) {
    const std::string bytes = ReadWholeFile(path);
    std::vector<X509Ptr> certs;
    BioPtr bio = MemoryBio(bytes);
    // PEM is tried first. DER is tried only when not even one PEM certificate was found, so a file
    // holds either PEM or DER, never a mix.
    while (X509* cert = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr))
        certs.emplace_back(cert);
    if (certs.empty()) {
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        if (X509* cert = d2i_X509(nullptr, &data, static_cast<long>(bytes.size())))
            certs.emplace_back(cert);
    }
    // The last PEM read fails at the end of the data, and its error would otherwise stay on this
    // thread's OpenSSL error queue.
    ERR_clear_error();
    return certs;
}

struct Pkcs12Free {
    void operator()(PKCS12* p12) const { PKCS12_free(p12); }
};

} // namespace

CertStore::CertStore(fs::path folder, bool systemAnchors)
    : m_folder(std::move(folder)), m_systemAnchors(systemAnchors) {}

CertStore::~CertStore() = default;

void CertStore::SetPasswordSource(PasswordSource source) {
    std::lock_guard lock(m_mutex);
    m_password = std::move(source);
}

// Looks at the folder again: a new or changed PEM file makes the anchors anew, a new or changed
// PKCS#12 file is opened when a key is next needed. Files already opened stay open for the run.
void CertStore::Refresh() {
    std::map<std::string, fs::file_time_type> now;
    std::error_code ec;
    // A missing or unreadable folder just ends the scan, so it behaves like an empty folder.
    for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        if (!it->is_regular_file(ec) || (!IsPkcs12File(path) && !IsCertificateFile(path)))
            continue;
        now[path.filename().string()] = it->last_write_time(ec);
    }
    // An unchanged folder costs only the scan.
    if (now == m_seen)
        return;
    bool pemChanged = false;
    for (const auto& [name, time] : now) {
        auto old = m_seen.find(name);
        if (old != m_seen.end() && old->second == time)
            continue;
        // A new or changed PKCS#12 file is queued once. An already opened key from the same name
        // stays in m_keys.
        if (IsPkcs12File(name)) {
            if (std::find(m_unopened.begin(), m_unopened.end(), name) == m_unopened.end())
                m_unopened.push_back(name);
        } else {
            pemChanged = true;
        }
    }
    // Removing a PEM file also forces a rebuild. Removing a PKCS#12 file changes nothing already
    // loaded.
    for (const auto& [name, time] : m_seen)
        if (!now.count(name) && IsCertificateFile(name))
            pemChanged = true;
    std::sort(m_unopened.begin(), m_unopened.end());
    m_seen = std::move(now);
    if (pemChanged) {
        m_pemCertificates.clear();
        // The PEM list is rebuilt from every PEM file now present, not only the changed ones.
        // Resetting the anchors makes the next Anchors() call build them again.
        for (const auto& [name, time] : m_seen)
            if (IsCertificateFile(name))
                for (X509Ptr& cert : ReadCertificates(m_folder / name))
                    m_pemCertificates.push_back(std::move(cert));
        m_anchors.reset();
    }
}

bool CertStore::ForEachKey(const std::function<bool(EVP_PKEY* key, X509* certificate)>& use) {
    std::lock_guard lock(m_mutex);
    Refresh();
    for (const KeyPair& pair : m_keys)
        if (use(pair.key.get(), pair.certificate.get()))
            return true;
    while (!m_unopened.empty()) {
        const std::string name = m_unopened.front();
        // The name is removed before the file is tried. A file that fails to parse or gets no
        // password is not retried until its change time differs.
        m_unopened.erase(m_unopened.begin());
        const std::string bytes = ReadWholeFile(m_folder / name);
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        std::unique_ptr<PKCS12, Pkcs12Free> p12(d2i_PKCS12(nullptr, &data, static_cast<long>(bytes.size())));
        if (!p12) {
            ERR_clear_error();
            continue;
        }
        // A file without a password opens without asking; otherwise the user is asked once.
        std::optional<std::string> password;
        // If there is no MAC, or the MAC checks with "", the empty string is used. If it checks
        // with no password at all, `password` stays empty and nullptr is passed to the parser.
        // Only when both checks fail is the source asked.
        if (!PKCS12_mac_present(p12.get()) || PKCS12_verify_mac(p12.get(), "", 0)) {
            password = "";
        } else if (!PKCS12_verify_mac(p12.get(), nullptr, 0)) {
            if (m_password)
                password = m_password(name);
            if (!password)
                continue;
        }
        EVP_PKEY* key = nullptr;
        X509* cert = nullptr;
        STACK_OF(X509)* chain = nullptr;
        const bool opened =
            PKCS12_parse(p12.get(), password ? password->c_str() : nullptr, &key, &cert, &chain);
        ERR_clear_error();
        // The password copy is wiped from memory before the string is destroyed.
        if (password)
            OPENSSL_cleanse(password->data(), password->size());
        // The guard frees the stack and any chain certificates not moved out of it.
        CertStackPtr chainOwner(chain);
        if (!opened || !key || !cert) {
            EVP_PKEY_free(key);
            X509_free(cert);
            continue;
        }
        // Shifting hands each chain certificate from the stack over to m_chainCertificates.
        while (sk_X509_num(chain) > 0)
            m_chainCertificates.emplace_back(sk_X509_shift(chain));
        m_keys.push_back({name, KeyPtr(key), X509Ptr(cert)});
        // When `use` answers true, the remaining files stay queued for a later call.
        if (use(key, cert))
            return true;
    }
    return false;
}

X509_STORE* CertStore::Anchors() {
    std::lock_guard lock(m_mutex);
    Refresh();
    if (!m_anchors) {
        // The returned pointer stays valid only until a later call sees changed PEM files and
        // resets m_anchors.
        m_anchors.reset(X509_STORE_new());
        if (m_systemAnchors)
            X509_STORE_set_default_paths(m_anchors.get());
        for (const X509Ptr& cert : m_pemCertificates)
            X509_STORE_add_cert(m_anchors.get(), cert.get());
        // This clears errors from loading the default paths or adding a certificate the store
        // already holds.
        ERR_clear_error();
    }
    return m_anchors.get();
}

CertStackPtr CertStore::KnownCertificates() {
    std::lock_guard lock(m_mutex);
    Refresh();
    CertStackPtr certs(sk_X509_new_null());
    auto add = [&](X509* cert) {
        // Each certificate gets its own reference, so the returned stack is independent of the
        // store's later changes. The order is key certificates, then chains, then PEM
        // certificates.
        X509_up_ref(cert);
        sk_X509_push(certs.get(), cert);
    };
    for (const KeyPair& pair : m_keys)
        add(pair.certificate.get());
    for (const X509Ptr& cert : m_chainCertificates)
        add(cert.get());
    for (const X509Ptr& cert : m_pemCertificates)
        add(cert.get());
    return certs;
}

} // namespace platform
