/*
 * Runs an FTP session, with or without TLS, over one libcurl easy handle that is reset and set up
 * again for each request. Operations call Connect, which logs in once, then Prepare, which checks
 * names and builds a URL rooted at the server's "/", then Perform. Listings and transfers attach
 * write or read callbacks, while delete, rename and folder commands go as quoted raw commands.
 * Callbacks record replies in m_lastReply and sent commands in m_commands. A shared Sockets object
 * tracks libcurl's sockets so Abort can end a blocked wait from another thread.
 */
#include "transport/FtpSession.h"

#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <curl/curl.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/socket.h>
#include <unistd.h>

#include "common/TextUtil.h"

namespace transport {

namespace {

// A connection not made within this many seconds fails the request.
constexpr long kConnectSeconds = 30;
// Together with the one-byte-per-second limit set in Prepare, a request that moves less than that
// for this long is aborted.
constexpr long kStallSeconds = 60;

// Extensions that TransferTypeForName sends in ASCII mode; every other one is binary.
constexpr std::array<std::string_view, 13> kAsciiExtensions = {"cgi", "pl", "htm", "html", "txt", "h",  "css",
                                                               "c",   "js", "cpp", "vcf",  "eml", "inf"};

void InitCurlOnce() {
    // curl_global_init must run before other libcurl use and is not thread-safe itself, so
    // call_once guards it across threads.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool HasLineBreakOrNul(std::string_view text) {
    // The explicit length keeps the NUL inside the view, which built from the literal alone would
    // end before it. A CR or LF would end the FTP command line and start another command.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Server folders are written with "/"; a "\" is taken for one as well.
std::string SlashFolder(std::string folder) {
    // The folder is taken by value and the copy is changed, e.g. "pub\docs" becomes "pub/docs".
    for (char& c : folder)
        if (c == '\\')
            c = '/';
    return folder;
}

struct FileCloser {
    // Lets FilePtr close the file on every return path; unique_ptr does not call it for a null
    // pointer.
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::size_t WriteToString(char* data, std::size_t size, std::size_t count, void* user) {
    // Accepting every byte reports success; libcurl treats any other return as a write error.
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

std::size_t WriteToFile(char* data, std::size_t size, std::size_t count, void* user) {
    // A short fwrite, such as on a full disk, returns less than libcurl passed, which makes
    // libcurl stop the transfer with a write error.
    return std::fwrite(data, 1, size * count, static_cast<std::FILE*>(user));
}

std::size_t ReadFromFile(char* data, std::size_t size, std::size_t count, void* user) {
    auto* file = static_cast<std::FILE*>(user);
    const std::size_t read = std::fread(data, 1, size * count, file);
    // fread gives 0 at end of file, which ends the upload. Zero with the error flag set aborts it
    // instead, so a failed read is not taken for a shorter file.
    return read == 0 && std::ferror(file) ? CURL_READFUNC_ABORT : read;
}

} // namespace

// The session's open connections, so that another thread can shut them: a wait for a silent
// server then ends at once instead of at its time-out.
struct FtpSession::Sockets {
    std::mutex mutex;
    // Descriptors libcurl has opened and not yet closed, guarded by mutex.
    std::set<curl_socket_t> open;
    // Nothing resets it, so after Abort every new socket and every Connect is refused.
    std::atomic<bool> aborted{false};

    static curl_socket_t Open(void* user, curlsocktype, curl_sockaddr* address) {
        auto& sockets = *static_cast<Sockets*>(user);
        std::lock_guard lock(sockets.mutex);
        // Checked under the lock Abort takes, so a new socket is either refused here or already in
        // `open` when Abort walks the set.
        if (sockets.aborted)
            return CURL_SOCKET_BAD;
        const curl_socket_t fd =
            ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
        if (fd != CURL_SOCKET_BAD)
            sockets.open.insert(fd);
        return fd;
    }
    static int Close(void* user, curl_socket_t fd) {
        auto& sockets = *static_cast<Sockets*>(user);
        std::lock_guard lock(sockets.mutex);
        // The system may hand the number out again after close; left in the set, a later Abort
        // would shut whatever reused it.
        sockets.open.erase(fd);
        return ::close(fd);
    }
    // Between the connections' waits libcurl asks whether to go on.
    static int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        // A nonzero return makes libcurl end the request with CURLE_ABORTED_BY_CALLBACK.
        return static_cast<Sockets*>(user)->aborted ? 1 : 0;
    }
    void Abort() {
        std::lock_guard lock(mutex);
        // Set before the sockets are shut, so Open and Progress refuse from this point on.
        aborted = true;
        for (const curl_socket_t fd : open) {
            // A socket not connected yet cannot be shut: it becomes one that is shut already, so
            // the connect about to come fails instead of reaching the silent server.
            if (::shutdown(fd, SHUT_RDWR) != 0 && errno == ENOTCONN) {
                const int dead = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                // dup3 puts the shut socket under libcurl's descriptor number, so the number stays
                // valid for libcurl but any use of it fails; the spare descriptor is then closed.
                if (dead >= 0) {
                    ::shutdown(dead, SHUT_RDWR);
                    ::dup3(dead, fd, O_CLOEXEC);
                    ::close(dead);
                }
            }
        }
    }
};

struct FtpSession::Handle {
    // Owned here; the destructor cleans it up, which also closes its connections through
    // Sockets::Close.
    CURL* curl = nullptr;
    // libcurl writes its message for a failed request here, and Prepare empties it before each
    // request.
    std::array<char, CURL_ERROR_SIZE> errorText{};
    // Quoted commands for the current request, kept here because libcurl holds only a pointer to
    // the list.
    curl_slist* quote = nullptr;
    ~Handle() {
        curl_slist_free_all(quote);
        if (curl)
            curl_easy_cleanup(curl);
    }
};

// The server's replies (header callback) and the commands we send (debug callback).
struct FtpCallbacks {
    static std::size_t OnReply(char* data, std::size_t size, std::size_t count, void* user) {
        auto& session = *static_cast<FtpSession*>(user);
        // libcurl passes one reply line per call, line ending included.
        std::string line(data, size * count);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        // The lines of a multi-line reply are joined with '\n'.
        if (!session.m_pendingReply.empty())
            session.m_pendingReply += '\n';
        session.m_pendingReply += line;
        // "ddd " ends a reply; "ddd-" and other lines continue it (RFC 959 section 4.2).
        if (line.size() >= 4 && std::isdigit(static_cast<unsigned char>(line[0])) &&
            std::isdigit(static_cast<unsigned char>(line[1])) &&
            std::isdigit(static_cast<unsigned char>(line[2])) && line[3] == ' ') {
            // Example: "230-Hello" then "230 Ready" give m_lastReply "230-Hello\n230 Ready". The
            // pending text is cleared because a moved-from string has no set value.
            session.m_lastReply = std::move(session.m_pendingReply);
            session.m_pendingReply.clear();
        }
        // Returning fewer bytes than were given would make libcurl fail the request.
        return size * count;
    }
    static int OnDebug(CURL*, curl_infotype type, char* data, std::size_t size, void* user) {
        // Only what is sent to the server is kept. libcurl calls this only because Prepare turns
        // on CURLOPT_VERBOSE.
        if (type != CURLINFO_HEADER_OUT)
            return 0;
        auto& session = *static_cast<FtpSession*>(user);
        std::string command(data, size);
        while (!command.empty() && (command.back() == '\n' || command.back() == '\r'))
            command.pop_back();
        // The password never enters m_commands: "pass x" and "PASS x" are both stored as "PASS
        // ****".
        if (common::LowerCaseDbcs(command.substr(0, 5)) == "pass ")
            command = "PASS ****";
        session.m_commands.push_back(std::move(command));
        return 0;
    }
};

FtpTransferType TransferTypeForName(std::string_view name) {
    // The dot must come after the last '/' or '\', so "v1.2/readme" is binary. "Index.HTM" gives
    // "htm" and ASCII, and "name." gives an empty extension and binary.
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.find_last_of("/\\");
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return FtpTransferType::Binary;
    const std::string extension = common::LowerCaseDbcs(name.substr(dot + 1));
    for (std::string_view ascii : kAsciiExtensions)
        if (extension == ascii)
            return FtpTransferType::Ascii;
    return FtpTransferType::Binary;
}

std::string FtpServerUrl(std::string_view host, std::string* error) {
    auto fail = [error](const char* text) {
        if (error)
            *error = text;
        return std::string();
    };
    std::string text(host);
    if (common::LowerCaseDbcs(text.substr(0, 6)) != "ftp://") {
        if (text.find("://") != std::string::npos)
            return fail("接続先はFTPではありません");
        text = "ftp://" + text;
    }
    InitCurlOnce();
    CURLU* url = curl_url();
    if (!url)
        return fail("URLが不正です");
    std::string result;
    char* server = nullptr;
    char* port = nullptr;
    // libcurl parses the whole text, and then only the host is taken from it.
    if (curl_url_set(url, CURLUPART_URL, text.c_str(), 0) != CURLUE_OK ||
        curl_url_get(url, CURLUPART_HOST, &server, 0) != CURLUE_OK) {
        fail("URLが不正です");
    } else if (!server || !*server) {
        fail("接続先はFTPではありません");
    } else {
        result = std::string("ftp://") + server;
        if (curl_url_get(url, CURLUPART_PORT, &port, 0) == CURLUE_OK && port)
            result += std::string(":") + port;
    }
    // Both parts are freed whichever branch ran; curl_free accepts null.
    curl_free(server);
    curl_free(port);
    curl_url_cleanup(url);
    return result;
}

bool IsPlainEntryName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    return true;
}

FtpSession::FtpSession(common::CFtpSettings settings)
    : m_settings(std::move(settings)), m_sockets(std::make_shared<Sockets>()) {}

FtpSession::~FtpSession() = default;

void FtpSession::Close() {
    // Destroying the handle closes its connection; m_connected false makes the next operation log
    // in again.
    m_handle.reset();
    m_connected = false;
}

void FtpSession::Abort() {
    // Touches only the Sockets object, which takes its own lock, so it may run while another
    // thread is inside Perform.
    m_sockets->Abort();
}

bool FtpSession::Connect() {
    // A session already logged in is reused without a new check.
    if (m_connected)
        return true;
    m_error.clear();
    // After Abort the session stays unusable for good.
    if (m_sockets->aborted) {
        m_error = "FTP 接続に失敗しました";
        return false;
    }
    m_serverUrl = FtpServerUrl(m_settings.host, &m_error);
    if (m_serverUrl.empty())
        return false;
    InitCurlOnce();
    m_handle = std::make_unique<Handle>();
    m_handle->curl = curl_easy_init();
    if (!m_handle->curl) {
        m_error = "FTP 接続に失敗しました";
        m_handle.reset();
        return false;
    }
    m_commands.clear();
    // Set before Prepare and Perform; on failure, Close clears it again.
    m_connected = true;
    // A request for the login folder itself logs in and transfers nothing.
    if (!Prepare("", "", true)) {
        Close();
        return false;
    }
    // NOBODY stops libcurl from listing the folder after it logs in and changes to it.
    curl_easy_setopt(m_handle->curl, CURLOPT_NOBODY, 1L);
    if (!Perform()) {
        Close();
        return false;
    }
    return true;
}

std::string FtpSession::RemotePath(const std::string& folder, const std::string& name) const {
    // Builds the absolute path for raw commands, with no URL escaping. Folder "pub\docs" and name
    // "a.txt" give "/pub/docs/a.txt", and an empty folder gives "/a.txt".
    std::string path = "/";
    path += SlashFolder(folder);
    if (path.back() != '/')
        path += '/';
    return path + name;
}

bool FtpSession::Prepare(const std::string& folder, const std::string& name, bool folderUrl) {
    // An empty name is allowed only for a folder URL. A given name must be a plain entry, while
    // the folder only has to be free of line breaks and NUL.
    if (HasLineBreakOrNul(folder) || (!name.empty() && !IsPlainEntryName(name)) ||
        (!folderUrl && name.empty())) {
        m_error = "名前が不正です";
        return false;
    }
    CURL* curl = m_handle->curl;
    curl_easy_reset(curl); // keeps the open connection
    // The reset dropped libcurl's pointer to the old quote list, so it can be freed; Quote builds
    // a new one.
    curl_slist_free_all(m_handle->quote);
    m_handle->quote = nullptr;

    // "%2F" makes the folder start at "/" rather than at the login folder (RFC 1738 section 3.2.2).
    std::string path = "/%2F";
    const std::string slashed = SlashFolder(folder);
    std::size_t start = 0;
    // Each segment is escaped on its own, with '/' kept between segments, and empty segments add
    // nothing. Example: "pub/my docs" gives "/%2Fpub/my%20docs", and the step below adds the final
    // '/'.
    while (start < slashed.size()) {
        const std::size_t end = std::min(slashed.find('/', start), slashed.size());
        if (end > start) {
            char* escaped = curl_easy_escape(curl, slashed.data() + start, static_cast<int>(end - start));
            path += escaped ? escaped : "";
            curl_free(escaped);
        }
        if (end < slashed.size())
            path += '/';
        start = end + 1;
    }
    if (path.back() != '/' && path != "/%2F")
        path += '/';
    // An empty folder gives "/%2F/", the server's root.
    if (path == "/%2F")
        path += '/';
    if (!folderUrl) {
        // The file name is escaped into the last segment, so a blank becomes "%20".
        char* escaped = curl_easy_escape(curl, name.data(), static_cast<int>(name.size()));
        path += escaped ? escaped : "";
        curl_free(escaped);
    }
    const std::string url = m_serverUrl + path;

    const bool anonymous = (m_settings.options & kFtpAnonymous) != 0;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Limits the handle to the FTP protocol.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    // PATH_AS_IS makes libcurl send the path without squashing "/../" or "/./" sequences.
    curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(curl, CURLOPT_USERNAME, anonymous ? "anonymous" : m_settings.account.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD,
                     anonymous ? m_settings.anonymousPassword.c_str() : m_settings.password.c_str());
    // TLS is required unless plain FTP is allowed; either way an offered TLS is verified.
    curl_easy_setopt(curl, CURLOPT_USE_SSL,
                     (m_settings.options & kFtpAllowPlain) ? long{CURLUSESSL_TRY} : long{CURLUSESSL_ALL});
    // VERIFYHOST 2 requires the certificate to match the host name.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // A CA file set on the session wins, then SSL_CERT_FILE; with neither, libcurl's own default
    // stays.
    std::string caFile = m_caFile.string();
    if (caFile.empty())
        if (const char* fromEnvironment = std::getenv("SSL_CERT_FILE"))
            caFile = fromEnvironment;
    if (!caFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    // Without the passive option, active mode is used, and "-" lets libcurl take the default local
    // address.
    if (!(m_settings.options & kFtpPassive))
        curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
    // One CWD to the whole folder, then the command on the file name.
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, long{CURLFTPMETHOD_SINGLECWD});
    // NOSIGNAL keeps libcurl from using signals for its time-outs, which matters when requests run
    // outside the main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, m_handle->errorText.data());
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &FtpCallbacks::OnReply);
    // The callbacks receive the session itself, which owns the handle that calls them.
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &FtpCallbacks::OnDebug);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, &Sockets::Open);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, m_sockets.get());
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, &Sockets::Close);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, m_sockets.get());
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Sockets::Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, m_sockets.get());
    // With NOPROGRESS left at 1 the progress callback would not run, and Abort could not stop a
    // running request between waits.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    // Emptied so Perform can tell whether this request wrote a message of its own.
    m_handle->errorText[0] = '\0';
    return true;
}

bool FtpSession::Perform() {
    // A reply line left pending by an earlier request is dropped.
    m_pendingReply.clear();
    const CURLcode code = curl_easy_perform(m_handle->curl);
    if (code == CURLE_OK)
        return true;
    // libcurl's detailed text when it wrote one, otherwise the generic text for the code.
    m_error = m_handle->errorText[0] ? m_handle->errorText.data() : curl_easy_strerror(code);
    return false;
}

bool FtpSession::Quote(const std::vector<std::string>& commands) {
    for (const std::string& command : commands) {
        if (HasLineBreakOrNul(command)) {
            m_error = "名前が不正です";
            return false;
        }
        // Each command is checked before it joins the list, which starts empty because Prepare
        // freed the last one.
        m_handle->quote = curl_slist_append(m_handle->quote, command.c_str());
    }
    // The quoted commands run after login and the CWD of the prepared URL, and NOBODY keeps a
    // transfer from following them.
    curl_easy_setopt(m_handle->curl, CURLOPT_QUOTE, m_handle->quote);
    curl_easy_setopt(m_handle->curl, CURLOPT_NOBODY, 1L);
    return Perform();
}

bool FtpSession::List(const std::string& folder, std::vector<FtpEntry>& entries) {
    entries.clear();
    if (!Connect())
        return false;
    std::string text;
    // MLSD goes first while the server has not refused it, then LIST. Each try needs a fresh
    // Prepare, because its reset also clears the custom request and the write callback.
    for (bool machine : {true, false}) {
        if (machine && !m_tryMachineListing)
            continue;
        if (!Prepare(folder, "", true))
            return false;
        text.clear();
        curl_easy_setopt(m_handle->curl, CURLOPT_WRITEFUNCTION, WriteToString);
        curl_easy_setopt(m_handle->curl, CURLOPT_WRITEDATA, &text);
        if (machine)
            curl_easy_setopt(m_handle->curl, CURLOPT_CUSTOMREQUEST, "MLSD");
        if (Perform()) {
            entries = ParseFtpListing(text, machine);
            return true;
        }
        long reply = 0;
        // The code of the server's last reply, here its answer to MLSD.
        curl_easy_getinfo(m_handle->curl, CURLINFO_RESPONSE_CODE, &reply);
        // Only a server that does not know MLSD gets LIST instead; a missing folder stays an error.
        if (!machine || (reply != 500 && reply != 501 && reply != 502 && reply != 504))
            return false;
        // Kept for the rest of this session object, across Close as well, so later listings go
        // straight to LIST.
        m_tryMachineListing = false;
    }
    return false;
}

bool FtpSession::Upload(const std::string& folder, const std::filesystem::path& localFile,
                        const std::string& remoteName, FtpTransferType type) {
    // The local file is opened first, so a missing file fails before any connection is made.
    FilePtr file(std::fopen(localFile.c_str(), "rb"));
    if (!file) {
        m_error = "ファイルを開けません: " + localFile.string();
        return false;
    }
    if (!Connect() || !Prepare(folder, remoteName, false))
        return false;
    std::error_code ec;
    // When the size cannot be read, the upload still runs, only without a declared size.
    const auto size = std::filesystem::file_size(localFile, ec);
    curl_easy_setopt(m_handle->curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(m_handle->curl, CURLOPT_READFUNCTION, ReadFromFile);
    curl_easy_setopt(m_handle->curl, CURLOPT_READDATA, file.get());
    if (!ec)
        curl_easy_setopt(m_handle->curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
    // TRANSFERTEXT selects ASCII mode for text files and binary mode otherwise.
    curl_easy_setopt(m_handle->curl, CURLOPT_TRANSFERTEXT, type == FtpTransferType::Ascii ? 1L : 0L);
    return Perform();
}

bool FtpSession::Download(const std::string& folder, const std::string& remoteName,
                          const std::filesystem::path& localFile, FtpTransferType type) {
    // Login and the name checks come before fopen, so their failure leaves an existing local file
    // untouched, which "wb" would empty.
    if (!Connect() || !Prepare(folder, remoteName, false))
        return false;
    FilePtr file(std::fopen(localFile.c_str(), "wb"));
    if (!file) {
        m_error = "ファイルを作成できません: " + localFile.string();
        return false;
    }
    curl_easy_setopt(m_handle->curl, CURLOPT_WRITEFUNCTION, WriteToFile);
    curl_easy_setopt(m_handle->curl, CURLOPT_WRITEDATA, file.get());
    curl_easy_setopt(m_handle->curl, CURLOPT_TRANSFERTEXT, type == FtpTransferType::Ascii ? 1L : 0L);
    bool ok = Perform();
    // fflush runs even after a failed transfer. A flush error fails a transfer that otherwise
    // worked, since buffered data may not have reached the file.
    ok = std::fflush(file.get()) == 0 && ok;
    // The file is closed before it may be removed.
    file.reset();
    if (!ok) {
        std::error_code ec;
        std::filesystem::remove(localFile, ec);
    }
    return ok;
}

bool FtpSession::DeleteFile(const std::string& folder, const std::string& name) {
    // Prepare checks only the name and points at the server root. The command carries the absolute
    // path from RemotePath, and Quote checks it for line breaks.
    return Connect() && Prepare("", name, true) && Quote({"DELE " + RemotePath(folder, name)});
}

bool FtpSession::RemoveFolder(const std::string& folder, const std::string& name) {
    return Connect() && Prepare("", name, true) && Quote({"RMD " + RemotePath(folder, name)});
}

bool FtpSession::MakeFolder(const std::string& folder, const std::string& name) {
    return Connect() && Prepare("", name, true) && Quote({"MKD " + RemotePath(folder, name)});
}

bool FtpSession::Rename(const std::string& folder, const std::string& from, const std::string& to) {
    // Prepare checks only `from`, so the new name is checked here.
    if (!IsPlainEntryName(to)) {
        m_error = "名前が不正です";
        return false;
    }
    // RNFR and RNTO go in one quote list, in this order, so the rename target follows its source
    // directly.
    return Connect() && Prepare("", from, true) &&
           Quote({"RNFR " + RemotePath(folder, from), "RNTO " + RemotePath(folder, to)});
}

} // namespace transport
