/*
 * Tests ReceiveBatch, which holds fetched mails, each written to a ReceivedMailTemp it hands out
 * through NewMail, until Take returns them. Add hands each mail to workers that write and parse
 * it, and these can finish out of order. Take still gives the mails back in the order they were
 * added, with headers parsed and files complete. Contains and ContainsCaseTwin answer for mails
 * held but not yet taken, and Full is true at kMaxMails. A write hook given to the constructor
 * stands in for the file write, and its failure ends the list Take returns.
 */
#include "transport/ReceiveBatch.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

#include <atomic>
#include <string>
#include <vector>

#include "support/TempDir.h"

using namespace transport;
using testsupport::ReadFile;
using testsupport::TempDir;

namespace {

std::string Mail(int n) {
    // A subject and body that differ for each n, so each taken mail can be checked against its own
    // bytes.
    return "Subject: mail " + std::to_string(n) + "\r\nFrom: a@example.com\r\n\r\nbody " + std::to_string(n) +
           "\r\n";
}

class ReceiveBatchTest : public ::testing::Test {
protected:
    // Adds mails first..last, each with the id "idN".
    void AddMails(ReceiveBatch& batch, int first, int last) {
        for (int n = first; n <= last; ++n) {
            // A temp is taken from the batch, filled, then handed back through Add along with the
            // mail's number and the id "idN".
            std::unique_ptr<ReceivedMailTemp> temp = batch.NewMail();
            temp->Append(Mail(n));
            batch.Add(n, "id" + std::to_string(n), false, 0, std::move(temp));
        }
    }

    static std::vector<int> Numbers(const std::vector<ReceiveBatch::Mail>& mails) {
        std::vector<int> numbers;
        for (const ReceiveBatch::Mail& mail : mails)
            numbers.push_back(mail.number);
        return numbers;
    }

    TempDir m_dir;
};

TEST_F(ReceiveBatchTest, TakesEveryMailInOrderParsedAndOnDisk) {
    ReceiveBatch batch(m_dir.path(), {});
    // 200 mails, more than the workers, so they finish out of order.
    const int count = 200; // more than the workers, so they finish out of order
    AddMails(batch, 1, count);
    EXPECT_TRUE(batch.Contains("id7"));
    EXPECT_TRUE(batch.ContainsCaseTwin("ID7"));
    std::string error;
    // With true, Take returns every mail, in add order, and leaves the batch empty. After that
    // neither Contains nor ContainsCaseTwin finds "id7".
    const std::vector<ReceiveBatch::Mail> mails = batch.Take(true, error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(static_cast<int>(mails.size()), count);
    for (int n = 1; n <= count; ++n) {
        const ReceiveBatch::Mail& mail = mails[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(mail.number, n);
        EXPECT_EQ(mail.header.subject, "mail " + std::to_string(n));
        EXPECT_EQ(ReadFile(mail.temp->path()), Mail(n));
    }
    EXPECT_TRUE(batch.Empty());
    EXPECT_FALSE(batch.Contains("id7"));
    EXPECT_FALSE(batch.ContainsCaseTwin("ID7"));
}

TEST_F(ReceiveBatchTest, APartialTakeLeavesTheRestCountedInTheBatch) {
    ReceiveBatch batch(m_dir.path(), {});
    AddMails(batch, 1, static_cast<int>(ReceiveBatch::kMaxMails));
    EXPECT_TRUE(batch.Full());
    std::string error;
    // With false, Take may return only a prefix, which starts at mail 1 with no gaps. That is
    // enough to make the batch no longer Full. The mail after the prefix is still held.
    std::vector<int> taken = Numbers(batch.Take(false, error));
    ASSERT_FALSE(taken.empty());
    EXPECT_FALSE(batch.Full());
    for (std::size_t i = 0; i < taken.size(); ++i)
        EXPECT_EQ(taken[i], static_cast<int>(i) + 1);
    const int next = taken.back() + 1;
    if (next <= static_cast<int>(ReceiveBatch::kMaxMails)) {
        EXPECT_TRUE(batch.Contains("id" + std::to_string(next)));
    }
    // Mails added after a partial take follow the ones left.
    AddMails(batch, 1000, 1001);
    // The rest of the first mails come first, followed by 1000 and 1001, so the order stays that
    // of the adds.
    const std::vector<int> rest = Numbers(batch.Take(true, error));
    taken.insert(taken.end(), rest.begin(), rest.end());
    std::vector<int> expected;
    for (int n = 1; n <= static_cast<int>(ReceiveBatch::kMaxMails); ++n)
        expected.push_back(n);
    expected.push_back(1000);
    expected.push_back(1001);
    EXPECT_EQ(taken, expected);
    EXPECT_TRUE(batch.Empty());
}

TEST_F(ReceiveBatchTest, AFailedWriteEndsTheMailsTakenAndSaysWhy) {
    // The fourth write fails, whichever worker makes it.
    std::atomic<int> writes{0};
    ReceiveBatch batch(m_dir.path(), [&writes](int fd, std::string_view bytes) {
        if (++writes == 4) {
            errno = ENOSPC;
            return false;
        }
        return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    });
    AddMails(batch, 1, 8);
    std::string error;
    const std::vector<ReceiveBatch::Mail> mails = batch.Take(true, error);
    EXPECT_NE(error, "");
    // The error text is set, and fewer than 8 mails come back. Those that do run from 1 in order
    // with their full bytes, so the list ends before the failed write.
    EXPECT_LT(mails.size(), 8u);
    for (std::size_t i = 0; i < mails.size(); ++i) {
        EXPECT_EQ(mails[i].number, static_cast<int>(i) + 1);
        EXPECT_EQ(ReadFile(mails[i].temp->path()), Mail(mails[i].number));
    }
}

} // namespace
