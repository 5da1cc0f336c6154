#pragma once
// One private dovecot (submission and POP3) with its sink and its users (by default "u1" / "pw1")
// for a whole test program. It starts with the first test that asks for it, so a run of other tests (each
// test case runs as a program of its own) starts no server.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/Submission.h"
#include "support/TestCa.h"

namespace testsupport {

class SubmissionEnvironment : public ::testing::Environment {
public:
    // `mechanisms`: the AUTH mechanisms the submission service offers, e.g. "plain login"; every
    // one of `users` has the password `password`.
    explicit SubmissionEnvironment(std::string mechanisms, std::vector<std::string> users = {"u1"},
                                   std::string password = "pw1")
        : m_mechanisms(std::move(mechanisms)), m_users(std::move(users)), m_password(std::move(password)) {}

    void StartOnce() {
        if (m_tried)
            return;
        m_tried = true;
        ca = std::make_unique<TestCa>();
        server = std::make_unique<Submission>(ca->serverCert(), ca->serverKey());
        for (const std::string& user : m_users)
            server->AddUser(user, m_password);
        started = ca->ok() && server->Start(m_mechanisms);
    }
    void TearDown() override {
        server.reset();
        ca.reset();
    }

    std::unique_ptr<TestCa> ca;
    std::unique_ptr<Submission> server;
    bool started = false;

private:
    std::string m_mechanisms;
    std::vector<std::string> m_users;
    std::string m_password;
    bool m_tried = false;
};

// Registers an environment with the test program, which owns it.
inline SubmissionEnvironment* AddSubmissionEnvironment(const std::string& mechanisms,
                                                       std::vector<std::string> users = {"u1"},
                                                       std::string password = "pw1") {
    return static_cast<SubmissionEnvironment*>(::testing::AddGlobalTestEnvironment(
        new SubmissionEnvironment(mechanisms, std::move(users), std::move(password))));
}

} // namespace testsupport
