#pragma once
// The bases of the tests against a private dovecot: skipped where dovecot cannot run, failing with
// the server's log where it does not start.
//  - DovecotFixture: a POP3 server of the test's own, with the test CA that signed its certificate.
//    SetUp makes it (not started); the test adds users and mails, then calls StartServer().
//    A fixture whose cases do not all need the server calls MakeServer() where they do.
//  - SubmissionFixture: the test program's one submission server (a SubmissionEnvironment), its
//    sink emptied before each test.
// A derived SetUp calls the base's first and goes on only when ServerReady().

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/Dovecot.h"
#include "support/Submission.h"
#include "support/SubmissionEnvironment.h"
#include "support/TestCa.h"

namespace testsupport {

class DovecotFixture : public ::testing::Test {
protected:
    void SetUp() override { MakeServer(); }

    // What SetUp does; a test whose cases need no server all calls it itself instead.
    void MakeServer() {
        if (!Dovecot::Available())
            GTEST_SKIP() << "dovecot is not installed, or this is no run as root";
        ASSERT_TRUE(m_ca.ok());
        m_server = std::make_unique<Dovecot>(m_ca.serverCert(), m_ca.serverKey());
    }

    // True when SetUp made the server: not skipped, nothing failed.
    bool ServerReady() const { return m_server && !IsSkipped() && !HasFatalFailure(); }

    // Starts the server with the users and mails added so far.
    void StartServer() { ASSERT_TRUE(m_server->Start()) << m_server->Log(); }

    TestCa m_ca;
    std::unique_ptr<Dovecot> m_server;
};

class SubmissionFixture : public ::testing::Test {
protected:
    // `environment`: the program's server, registered with AddSubmissionEnvironment.
    explicit SubmissionFixture(SubmissionEnvironment* environment) : m_environment(environment) {}

    void SetUp() override {
        if (!Submission::Available())
            GTEST_SKIP()
                << "dovecot submission, POP3 or aiosmtpd is not installed, or this is no run as root";
        m_environment->StartOnce();
        m_ca = m_environment->ca.get();
        m_server = m_environment->server.get();
        ASSERT_TRUE(m_environment->started) << m_server->DovecotLog() << m_server->SinkLog();
        m_server->ClearDelivered();
    }

    bool ServerReady() const { return m_server && !IsSkipped() && !HasFatalFailure(); }

    TestCa* m_ca = nullptr;
    Submission* m_server = nullptr;

private:
    SubmissionEnvironment* m_environment;
};

} // namespace testsupport
