/*
 * Keeps one running copy per data folder and user, and carries a message from a later copy to that
 * first one. Acquire builds a private runtime folder, takes a non-blocking flock on a lock file
 * named after the data folder, and only then starts a QLocalServer on the matching socket path.
 * The first copy accepts connections only from this user's processes, reads one length-prefixed
 * frame per connection, answers with a short acknowledgement and emits messageReceived. A second
 * copy calls SendToFirst, which connects with blocking waits, retries until its deadline, writes
 * one frame and reads the acknowledgement.
 */
#include "platform/SingleInstance.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Every frame starts with the message length as a 4-byte big-endian unsigned integer.
constexpr int kHeaderBytes = 4;
// "instance-" and 8 bytes of the hash in hex.
constexpr std::string_view kNamePrefix = "instance-";
constexpr qsizetype kNameHashBytes = 8;
// 9 prefix characters plus 16 hex digits, since each hash byte prints as two: 25 bytes.
constexpr size_t kNameBytes = kNamePrefix.size() + 2 * kNameHashBytes;
constexpr std::string_view kSocketSuffix = ".sock";
// The first copy sends these two bytes back once a whole frame has arrived; SendToFirst reads
// exactly this many.
const QByteArray kAcknowledgement("OK");

std::string SystemError(const std::string& what, const std::string& path, int error) {
    return what + " " + path + ": " + std::strerror(error);
}

// True when `path` is a real folder (not a symlink) owned by this user that no one else may enter.
bool CheckPrivateFolder(const std::string& path, std::string& error) {
    // lstat rather than stat, so a symbolic link is seen as a link instead of being followed to
    // its target.
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        error = SystemError("cannot inspect the runtime folder", path, errno);
        return false;
    }
    if (S_ISLNK(info.st_mode)) {
        error = "the runtime folder " + path + " is a symbolic link";
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        error = "the runtime folder " + path + " is not a folder";
        return false;
    }
    if (info.st_uid != ::getuid()) {
        error = "the runtime folder " + path + " belongs to another user";
        return false;
    }
    // Any read, write or search bit for group or others fails the check; 0700 passes, 0750 does
    // not.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        error = "the runtime folder " + path + " is open to other users";
        return false;
    }
    return true;
}

// The user id of the process at the other end of a connected local socket; -1 when unknown.
long long PeerUid(qintptr descriptor) {
    // SO_PEERCRED reports the credentials the peer had when the connection was made.
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    if (descriptor < 0 ||
        ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return -1;
    // A failed query gives -1, which never equals a uid cast to long long, so an unknown peer is
    // never taken for this user.
    return credentials.uid;
}

bool PeerIsThisUser(qintptr descriptor) {
    return PeerUid(descriptor) == static_cast<long long>(::getuid());
}

QByteArray Frame(const std::string& message) {
    // Callers keep messages within kMaxMessageBytes, so the length always fits in 32 bits.
    const auto size = static_cast<uint32_t>(message.size());
    QByteArray frame;
    frame.reserve(kHeaderBytes + static_cast<qsizetype>(message.size()));
    // Most significant byte first: "hi" becomes 00 00 00 02 'h' 'i'.
    frame.append(static_cast<char>((size >> 24) & 0xFF));
    frame.append(static_cast<char>((size >> 16) & 0xFF));
    frame.append(static_cast<char>((size >> 8) & 0xFF));
    frame.append(static_cast<char>(size & 0xFF));
    frame.append(message.data(), static_cast<qsizetype>(message.size()));
    return frame;
}

uint32_t FrameLength(const QByteArray& header) {
    // Each byte goes through unsigned char first, so a byte such as 0xFF is not sign-extended
    // before the shift; the header needs at least 4 bytes.
    const auto byte = [&](int i) { return static_cast<uint32_t>(static_cast<unsigned char>(header[i])); };
    return (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
}

int Remaining(const QElapsedTimer& clock, int timeoutMs) {
    // Clamped at zero: with a 1500 ms timeout and 1600 ms elapsed the result is 0, never negative.
    const qint64 left = timeoutMs - clock.elapsed();
    return left > 0 ? static_cast<int>(left) : 0;
}

// What a connection to the first copy has sent so far.
struct Incoming {
    // Holds the header bytes until the length is known, then is cleared and holds the body.
    QByteArray bytes;
    bool haveLength = false;
    uint32_t length = 0;
    bool answered = false;
};

} // namespace

std::string SingleInstance::DefaultRuntimeFolder() {
    // XDG: a relative XDG_RUNTIME_DIR is to be ignored. One so long that the socket's path would
    // not fit in a socket address is passed over too.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        const std::string folder = (std::filesystem::path(runtime) / "velmarquist").string();
        // Folder, "/", 25 name bytes and ".sock": "/run/user/1000/velmarquist" gives 26 + 1 + 25 +
        // 5 = 57, well within 107.
        const size_t socketPathBytes = folder.size() + 1 + kNameBytes + kSocketSuffix.size();
        if (socketPathBytes <= kMaxSocketPathBytes)
            return folder;
    }
    return "/tmp/velmarquist-" + std::to_string(::getuid());
}

std::string SingleInstance::InstanceName(const std::filesystem::path& dataFolder) {
    // The same folder reached through a link, a relative path or a trailing "/" is one folder.
    std::error_code ec;
    std::filesystem::path resolved =
        std::filesystem::weakly_canonical(std::filesystem::absolute(dataFolder, ec), ec);
    // When resolving fails, the path is only tidied lexically, without touching the file system.
    if (ec)
        resolved = dataFolder.lexically_normal();
    std::string path = resolved.string();
    // Strips trailing slashes but keeps a lone "/" for the root folder.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(path), QCryptographicHash::Sha256);
    // The first 8 bytes of the SHA-256, printed as 16 hex digits.
    return std::string(kNamePrefix) + hash.left(kNameHashBytes).toHex().toStdString();
}

SingleInstance::SingleInstance(const std::filesystem::path& dataFolder, std::string runtimeFolder,
                               QObject* parent)
    : QObject(parent), m_folder(std::move(runtimeFolder)), m_name(InstanceName(dataFolder)) {}

SingleInstance::~SingleInstance() {
    // The socket goes before the lock, so the next first copy never meets a socket still served.
    delete m_server;
    m_server = nullptr;
    // Closing the descriptor releases the flock, so another copy can then become the first.
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

std::string SingleInstance::errorText() const {
    return m_error;
}

std::string SingleInstance::LockPath() const {
    return (std::filesystem::path(m_folder) / (m_name + ".lock")).string();
}

std::string SingleInstance::SocketPath() const {
    return (std::filesystem::path(m_folder) / (m_name + std::string(kSocketSuffix))).string();
}

bool SingleInstance::MakePrivateFolder() {
    std::error_code ec;
    const std::filesystem::path folder(m_folder);
    if (folder.has_parent_path() && folder.parent_path() != folder)
        std::filesystem::create_directories(folder.parent_path(), ec);
    // An existing folder is accepted here because CheckPrivateFolder then decides whether it may
    // be used.
    if (::mkdir(m_folder.c_str(), 0700) != 0 && errno != EEXIST) {
        m_error = SystemError("cannot create the runtime folder", m_folder, errno);
        return false;
    }
    return CheckPrivateFolder(m_folder, m_error);
}

SingleInstance::Role SingleInstance::Acquire() {
    if (m_acquired)
        return m_role;
    // Set before any step can fail, so a failed attempt is also remembered and never retried by a
    // later call.
    m_acquired = true;
    m_role = Role::Failed;
    if (m_folder.empty()) {
        m_error = "no runtime folder";
        return m_role;
    }
    // A socket path cut short would name another file: refuse it instead.
    if (SocketPath().size() > kMaxSocketPathBytes) {
        m_error = "the runtime folder's path is too long for a socket: " + SocketPath();
        return m_role;
    }
    if (!MakePrivateFolder())
        return m_role;

    const std::string lockPath = LockPath();
    // O_NOFOLLOW refuses a lock file that is a symbolic link; O_CLOEXEC keeps the descriptor from
    // leaking into started programs.
    m_lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_lockFd < 0) {
        m_error = SystemError("cannot open the lock file", lockPath, errno);
        return m_role;
    }
    int result;
    do {
        result = ::flock(m_lockFd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        if (errno == EWOULDBLOCK) {
            // The descriptor stays open for a second copy but holds no lock; the destructor closes
            // it.
            m_role = Role::Second;
            return m_role;
        }
        m_error = SystemError("cannot lock", lockPath, errno);
        ::close(m_lockFd);
        m_lockFd = -1;
        return m_role;
    }
    if (!Listen()) {
        // A copy that cannot be reached must not keep others from running.
        ::close(m_lockFd);
        m_lockFd = -1;
        return m_role;
    }
    m_role = Role::First;
    return m_role;
}

bool SingleInstance::Listen() {
    const QString path = QString::fromStdString(SocketPath());
    // We hold the lock, so a socket file left here belongs to a copy that died: no one serves it.
    QLocalServer::removeServer(path);
    m_server = new QLocalServer(this);
    // Restricts the socket file to this user; the peer uid check in AcceptConnections comes on top
    // of this.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        m_error = "cannot listen on " + SocketPath() + ": " + m_server->errorString().toStdString();
        delete m_server;
        m_server = nullptr;
        return false;
    }
    // The server is parented to this object, so it lives until the destructor deletes it.
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::AcceptConnections);
    return true;
}

void SingleInstance::AcceptConnections() {
    // Drains every pending connection, as one newConnection signal can stand for several.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // Connected before anything else, so a socket served below is freed once it disconnects.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        Serve(socket);
    }
}

void SingleInstance::Serve(QLocalSocket* socket) {
    // The timer is a child of the socket and is destroyed along with it.
    auto* idle = new QTimer(socket);
    idle->setSingleShot(true);
    idle->setInterval(m_idleTimeoutMs);
    const auto drop = [socket] {
        socket->abort();
        socket->deleteLater();
    };
    connect(idle, &QTimer::timeout, socket, drop);

    auto incoming = std::make_shared<Incoming>();
    // The shared Incoming keeps this connection's progress between readyRead calls; answered makes
    // every later call return at once.
    const auto read = [this, socket, idle, incoming, drop] {
        if (incoming->answered)
            return;
        bool progressed = false;
        if (!incoming->haveLength) {
            // Reads at most the missing header bytes, so body bytes stay buffered in the socket
            // for the body step.
            const QByteArray part = socket->read(kHeaderBytes - incoming->bytes.size());
            progressed = !part.isEmpty();
            incoming->bytes += part;
            if (incoming->bytes.size() < kHeaderBytes) {
                // The idle timer restarts only when bytes arrived, so a peer that stays silent is
                // still dropped after m_idleTimeoutMs.
                if (progressed)
                    idle->start();
                return;
            }
            incoming->length = FrameLength(incoming->bytes);
            // A header of 00 01 00 01 announces 65537 bytes, over the 65536 limit, and the
            // connection is dropped without reading further.
            if (incoming->length > kMaxMessageBytes) {
                drop();
                return;
            }
            incoming->haveLength = true;
            incoming->bytes.clear();
        }
        // A zero-length frame reads nothing here and is answered at once with an empty message.
        const QByteArray part = socket->read(static_cast<qint64>(incoming->length) - incoming->bytes.size());
        progressed = progressed || !part.isEmpty();
        incoming->bytes += part;
        if (incoming->bytes.size() < static_cast<qsizetype>(incoming->length)) {
            if (progressed)
                idle->start();
            return;
        }
        idle->stop();
        incoming->answered = true;
        socket->write(kAcknowledgement);
        socket->disconnectFromServer();
        // Emitted after the reply is queued, so a slot that takes long does not delay the
        // acknowledgement.
        emit messageReceived(QString::fromUtf8(incoming->bytes));
    };
    connect(socket, &QLocalSocket::readyRead, socket, read);
    idle->start();
    // Bytes that arrived before readyRead was connected would raise no signal, so they are read
    // now.
    if (socket->bytesAvailable() > 0)
        read();
}

bool SingleInstance::SendToFirst(const std::string& message, int timeoutMs) {
    // Checked before any connection attempt, so an oversized message never reaches the first copy.
    if (message.size() > kMaxMessageBytes) {
        m_error = "the message is longer than " + std::to_string(kMaxMessageBytes) + " bytes";
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    const QString path = QString::fromStdString(SocketPath());
    QLocalSocket socket;
    for (;;) {
        // Only a folder of our own can hold the socket of our own first copy.
        if (CheckPrivateFolder(m_folder, m_error)) {
            socket.connectToServer(path);
            if (socket.waitForConnected(Remaining(clock, timeoutMs)))
                break;
            m_error =
                "no running copy answers on " + SocketPath() + ": " + socket.errorString().toStdString();
            socket.abort();
        }
        const int left = Remaining(clock, timeoutMs);
        if (left == 0)
            return false;
        // Waits at most 50 ms between attempts, or less when the deadline is nearer.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, 50)));
    }
    // Confirms the listening process runs as this user, on top of the folder's ownership check.
    if (!PeerIsThisUser(socket.socketDescriptor())) {
        m_error = "the socket " + SocketPath() + " is served by another user";
        socket.abort();
        return false;
    }
    socket.write(Frame(message));
    // Each wait uses the time left of the same deadline that the connection attempts used.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(Remaining(clock, timeoutMs))) {
            m_error = "the running copy did not take the message: " + socket.errorString().toStdString();
            return false;
        }
    }
    QByteArray answer;
    while (answer.size() < kAcknowledgement.size()) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(Remaining(clock, timeoutMs))) {
            m_error =
                "the running copy did not acknowledge the message: " + socket.errorString().toStdString();
            return false;
        }
        // Reads only the bytes still missing, so an answer cut into several packets still adds up
        // to two bytes.
        answer += socket.read(kAcknowledgement.size() - answer.size());
    }
    if (answer != kAcknowledgement) {
        m_error = "the running copy gave an unexpected answer";
        return false;
    }
    // A success leaves no error text from earlier failed attempts.
    m_error.clear();
    return true;
}

} // namespace platform
