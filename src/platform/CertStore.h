#pragma once
// The user's S/MIME keys and trust anchors: the folder "Certs" of the data folder holds PKCS#12
// files (a key with its certificate and chain) and PEM certificates, which are trusted as anchors
// besides the system's CA bundle. A PKCS#12 password is asked at most once a run, when a key is
// first needed, and kept in memory only, as the opened key.

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/OpenSslHandles.h"

namespace platform {

class CertStore {
public:
    // Asks the password of a PKCS#12 file (its name); nothing: the user gave none.
    using PasswordSource = std::function<std::optional<std::string>(const std::string& fileName)>;

    struct KeyPair {
        std::string fileName;
        KeyPtr key;
        X509Ptr certificate;
    };

    // `systemAnchors`: the system's CA bundle (OpenSSL's default paths) is trusted too.
    explicit CertStore(std::filesystem::path folder, bool systemAnchors = true);
    ~CertStore();
    CertStore(const CertStore&) = delete;
    CertStore& operator=(const CertStore&) = delete;

    void SetPasswordSource(PasswordSource source);
    const std::filesystem::path& folder() const { return m_folder; }

    // Calls `use` with each private key and its certificate, opening the PKCS#12 files the first
    // time (asking their passwords), until `use` answers true; answers whether it did.
    bool ForEachKey(const std::function<bool(EVP_PKEY* key, X509* certificate)>& use);
    // The trust anchors; made once, again when the folder's PEM files change. Owned by the store.
    X509_STORE* Anchors();
    // Certificates that may help to find a signer or build a chain: those of the PKCS#12 files
    // already opened and the PEM files. A new stack of new references.
    CertStackPtr KnownCertificates();

private:
    void Refresh();

    const std::filesystem::path m_folder;
    const bool m_systemAnchors;
    PasswordSource m_password;
    std::recursive_mutex m_mutex;
    // The folder's files as last seen (name and time of change) and what each gave.
    std::map<std::string, std::filesystem::file_time_type> m_seen;
    std::vector<KeyPair> m_keys;
    std::vector<std::string> m_unopened; // PKCS#12 files not opened yet, in name order
    std::vector<X509Ptr> m_pemCertificates;
    std::vector<X509Ptr> m_chainCertificates; // the chains inside opened PKCS#12 files
    StorePtr m_anchors;
};

} // namespace platform
