#pragma once
// One FTP login to a folder's server, kept open across operations: listing (MLSD, else LIST),
// uploading, downloading, deleting, renaming and making folders. The control connection is
// protected by TLS (AUTH TLS, certificate and host name verified) unless the settings allow
// plain FTP; then TLS is still used when the server offers it. The server's last reply is kept
// for display.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/AccountRecords.h"
#include "transport/FtpListing.h"

namespace transport {

// Bits of "FtpFlag".
inline constexpr uint32_t kFtpAnonymous = 0x1;      // log in as "anonymous"
inline constexpr uint32_t kFtpForgetPassword = 0x2; // forget the password when the login fails
inline constexpr uint32_t kFtpPassive = 0x4;        // passive data connections
inline constexpr uint32_t kFtpAllowPlain = 0x8;     // a server without TLS may be used

enum class FtpTransferType { Binary, Ascii };

// ASCII for the text types a web server serves (fixed table of 13 extensions, compared without
// letter case); binary for all others and for names without an extension.
FtpTransferType TransferTypeForName(std::string_view name);

// The server address of a host text: "ftp://" is put in front unless it is there. Empty when
// the text is no URL or not an FTP URL; `error` then says which.
std::string FtpServerUrl(std::string_view host, std::string* error);

class FtpSession {
public:
    explicit FtpSession(common::CFtpSettings settings);
    ~FtpSession();
    FtpSession(const FtpSession&) = delete;
    FtpSession& operator=(const FtpSession&) = delete;

    // Logs in when not yet logged in; false with error() on failure.
    bool Connect();
    void Close();
    // From any thread: the call under way fails at once (its connections are shut), and so does
    // every later one. A closed dialog stops its server work so.
    void Abort();
    bool connected() const { return m_connected; }

    // `folder` is a server folder below "/" (empty: "/" itself); names are single entries in it.
    bool List(const std::string& folder, std::vector<FtpEntry>& entries);
    bool Upload(const std::string& folder, const std::filesystem::path& localFile,
                const std::string& remoteName, FtpTransferType type);
    // Copies the whole file, however it arrives in pieces; a failed copy leaves no local file.
    bool Download(const std::string& folder, const std::string& remoteName,
                  const std::filesystem::path& localFile, FtpTransferType type);
    bool DeleteFile(const std::string& folder, const std::string& name);
    bool RemoveFolder(const std::string& folder, const std::string& name);
    bool MakeFolder(const std::string& folder, const std::string& name);
    bool Rename(const std::string& folder, const std::string& from, const std::string& to);

    // The last complete reply of the server, its lines joined with LF.
    const std::string& lastReply() const { return m_lastReply; }
    // What went wrong in the last failed call.
    const std::string& error() const { return m_error; }
    // The commands sent since the last Connect (passwords masked), for tests and logs.
    const std::vector<std::string>& commands() const { return m_commands; }

    // Tests: skip MLSD; trust this CA file instead of the system's (SSL_CERT_FILE also counts).
    void SetUseMachineListing(bool use) { m_tryMachineListing = use; }
    void SetCaFile(std::filesystem::path caFile) { m_caFile = std::move(caFile); }

    struct Handle;
    struct Sockets;

private:
    bool Prepare(const std::string& folder, const std::string& name, bool folderUrl);
    bool Perform();
    bool Quote(const std::vector<std::string>& commands);
    std::string RemotePath(const std::string& folder, const std::string& name) const;

    common::CFtpSettings m_settings;
    std::shared_ptr<Sockets> m_sockets; // what Abort reaches from another thread; outlives the handle
    std::unique_ptr<Handle> m_handle;
    std::string m_serverUrl;
    bool m_connected = false;
    bool m_tryMachineListing = true;
    std::filesystem::path m_caFile;
    std::string m_lastReply;
    std::string m_pendingReply;
    std::string m_error;
    std::vector<std::string> m_commands;

    friend struct FtpCallbacks;
};

// True for a name the server may hand us as one entry of a folder: not empty, no "/" or "\",
// not "." or "..", no control characters.
bool IsPlainEntryName(std::string_view name);

} // namespace transport
