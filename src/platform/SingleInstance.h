#pragma once
// One running copy per data folder and user: a lock and a local socket, named after the data
// folder, that only the same user can reach. Copies of different data folders run side by side.

#include <QObject>
#include <QString>

#include <cstddef>
#include <filesystem>
#include <string>

class QLocalServer;
class QLocalSocket;

namespace platform {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role { First, Second, Failed };

    // `dataFolder`: the folder this copy runs for; only copies of the same folder (after symbolic
    // links and relative parts are resolved) meet. `runtimeFolder`: the private folder that holds
    // the lock and the socket. Default: $XDG_RUNTIME_DIR/velmarquist, or /tmp/velmarquist-<uid>
    // when XDG_RUNTIME_DIR is not set or too long for a socket path.
    explicit SingleInstance(const std::filesystem::path& dataFolder,
                            std::string runtimeFolder = DefaultRuntimeFolder(), QObject* parent = nullptr);
    ~SingleInstance() override;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock. First: this copy runs (the socket listens). Second: another copy holds the lock.
    // Failed: the folder cannot be made private or the lock cannot be taken (errorText says why).
    // A second call answers the role of the first.
    Role Acquire();
    // Second copy: hands `message` to the first copy and waits for its acknowledgement. False when no
    // first copy answered within `timeoutMs` (the connection is retried until the time is up, as the
    // first copy may still be starting), when the message is longer than kMaxMessageBytes, or when the
    // folder or the listening copy does not belong to this user. Needs no event loop.
    bool SendToFirst(const std::string& message, int timeoutMs = 1500);
    std::string errorText() const;

    // First copy: a connection that sends nothing for this long is dropped (default 5 s).
    void setIdleTimeout(int ms) { m_idleTimeoutMs = ms; }

    static constexpr size_t kMaxMessageBytes = 64 * 1024;
    static std::string DefaultRuntimeFolder();
    // The name the lock file and the socket of a data folder share, before ".lock" and ".sock":
    // "instance-" and a short hash of the folder's resolved path.
    static std::string InstanceName(const std::filesystem::path& dataFolder);
    std::string LockPath() const;
    std::string SocketPath() const;
    // The longest socket path the system takes (sockaddr_un's sun_path less its final zero).
    static constexpr size_t kMaxSocketPathBytes = 107;

signals:
    // First copy, on the thread that owns the object: a message from a second copy.
    void messageReceived(const QString& message);

private:
    bool MakePrivateFolder();
    bool Listen();
    void AcceptConnections();
    void Serve(QLocalSocket* socket);

    std::string m_folder;
    std::string m_name;
    std::string m_error;
    int m_lockFd = -1;
    bool m_acquired = false;
    Role m_role = Role::Failed;
    int m_idleTimeoutMs = 5000;
    QLocalServer* m_server = nullptr;
};

} // namespace platform
