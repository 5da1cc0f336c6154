#pragma once
// Certificates for TLS tests, made with the `openssl` command in a temporary folder: a test CA, a
// server certificate that the CA signed for one host name, and a self-signed certificate that no
// one trusts. Point SSL_CERT_FILE at caCert() to make a client trust the test CA.

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/Process.h"
#include "support/TempDir.h"

namespace testsupport {

class TestCa {
public:
    // Makes all certificates. The server certificate names `hostName` and, when
    // `withLoopbackIp`, the address 127.0.0.1 as well; ok() says whether everything was made.
    explicit TestCa(const std::string& hostName = "localhost", bool withLoopbackIp = true) {
        std::string altNames = "DNS:" + hostName + (withLoopbackIp ? ",IP:127.0.0.1" : "");
        WriteFile(m_dir / "ca.cnf", "[req]\n"
                                    "distinguished_name = dn\n"
                                    "prompt = no\n"
                                    "[dn]\n"
                                    "CN = unused\n"
                                    "[ca_ext]\n"
                                    "basicConstraints = critical,CA:TRUE\n"
                                    "keyUsage = critical,keyCertSign,cRLSign\n"
                                    "subjectKeyIdentifier = hash\n"
                                    "[server_ext]\n"
                                    "basicConstraints = CA:FALSE\n"
                                    "keyUsage = critical,digitalSignature,keyEncipherment\n"
                                    "extendedKeyUsage = serverAuth\n"
                                    "subjectAltName = " +
                                        altNames + "\n");
        const std::string config = (m_dir / "ca.cnf").string();
        const std::vector<std::string> newKey = {
            "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-noenc", "-config", config};
        m_ok =
            Run({"req", "-x509", "-extensions", "ca_ext", "-days", "3650", "-subj", "/CN=Velmarquist Test CA",
                 "-keyout", (m_dir / "ca.key").string(), "-out", caCert().string()},
                newKey) &&
            Run({"req", "-new", "-subj", "/CN=" + hostName, "-keyout", serverKey().string(), "-out",
                 (m_dir / "server.csr").string()},
                newKey) &&
            Run({"x509", "-req", "-in", (m_dir / "server.csr").string(), "-CA", caCert().string(), "-CAkey",
                 (m_dir / "ca.key").string(), "-set_serial", "2", "-days", "3650", "-extfile", config,
                 "-extensions", "server_ext", "-out", serverCert().string()},
                {}) &&
            Run({"req", "-x509", "-extensions", "server_ext", "-days", "3650", "-subj", "/CN=" + hostName,
                 "-keyout", unknownKey().string(), "-out", unknownCert().string()},
                newKey);
    }

    bool ok() const { return m_ok; }
    // The test CA's certificate (PEM): the trust anchor for SSL_CERT_FILE.
    std::filesystem::path caCert() const { return m_dir / "ca.pem"; }
    // The server certificate signed by the test CA, and its key (PEM, unencrypted).
    std::filesystem::path serverCert() const { return m_dir / "server.pem"; }
    std::filesystem::path serverKey() const { return m_dir / "server.key"; }
    // A self-signed certificate for the same names, of a CA that nobody trusts, and its key.
    std::filesystem::path unknownCert() const { return m_dir / "unknown.pem"; }
    std::filesystem::path unknownKey() const { return m_dir / "unknown.key"; }
    // The folder that holds all of them.
    const std::filesystem::path& folder() const { return m_dir.path(); }

private:
    // Runs `openssl` with `args` followed by `more`, its output kept in the folder's log.
    bool Run(std::vector<std::string> args, const std::vector<std::string>& more) {
        args.insert(args.begin(), "/usr/bin/openssl");
        args.insert(args.end(), more.begin(), more.end());
        const ProcessRun openssl = RunProcess(args);
        std::ofstream(m_dir / "openssl.log", std::ios::app) << openssl.out << openssl.err;
        return openssl.exitCode == 0;
    }

    TempDir m_dir;
    bool m_ok = false;
};

} // namespace testsupport
