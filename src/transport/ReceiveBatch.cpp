#include "transport/ReceiveBatch.h"

#include <algorithm>

#include "common/TextUtil.h"
#include "parser/MailHeaderRead.h"

namespace transport {

ReceiveBatch::ReceiveBatch(std::filesystem::path folder, MailWriteFn write)
    : m_folder(std::move(folder)), m_write(std::move(write)), m_writer([this] { WriteLoop(); }) {}

ReceiveBatch::~ReceiveBatch() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_writer.join();
    // Mails never finished keep no file: their temporary files go with them.
}

bool ReceiveBatch::ContainsCaseTwin(const std::string& storedId) const {
    return m_foldedIds.count(common::LowerCaseDbcs(storedId)) != 0;
}

void ReceiveBatch::Add(int number, std::string storedId, bool caseTwin, std::time_t receivedAt,
                       std::unique_ptr<ReceivedMailTemp> temp) {
    m_ids.insert(storedId);
    m_foldedIds.insert(common::LowerCaseDbcs(storedId));
    ++m_count;
    m_bytes += temp->size();
    Mail mail;
    mail.number = number;
    mail.storedId = std::move(storedId);
    mail.caseTwin = caseTwin;
    mail.receivedAt = receivedAt;
    mail.temp = std::move(temp);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(std::move(mail));
    }
    m_changed.notify_all();
}

void ReceiveBatch::WriteLoop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (true) {
        m_changed.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty())
            return; // stopping, nothing left
        Mail mail = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        mail.temp->Complete();
        lock.lock();
        m_done.push_back(std::move(mail));
        m_changed.notify_all();
    }
}

void ReceiveBatch::ParseInParallel(std::vector<Mail>& mails) {
    const std::size_t threads =
        std::min<std::size_t>(mails.size(), std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> parsers;
    for (std::size_t t = 0; t < threads; ++t) {
        parsers.emplace_back([this, &mails, t, threads] {
            for (std::size_t i = t; i < mails.size(); i += threads) {
                Mail& mail = mails[i];
                mail.header.filePath = mail.temp->path().string();
                mail.header.size = static_cast<int64_t>(mail.temp->size());
                mail.body = parser::ReadReceivedMail(mail.header.filePath, mail.temp->bytes(), mail.header);
            }
        });
    }
    // Meanwhile this thread forces the files to disk: the first one commits the journal for
    // all, the others find little left to do.
    for (Mail& mail : mails)
        mail.temp->Sync();
    for (std::thread& worker : parsers)
        worker.join();
}

std::vector<ReceiveBatch::Mail> ReceiveBatch::Finish(std::string& error) {
    std::vector<Mail> mails;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_queue.empty() && m_done.size() == m_count; });
        mails.swap(m_done);
    }
    m_ids.clear();
    m_foldedIds.clear();
    m_count = 0;
    m_bytes = 0;
    // Only the mails before the first failed write go on.
    const auto failed =
        std::find_if(mails.begin(), mails.end(), [](const Mail& mail) { return !mail.temp->written(); });
    if (failed != mails.end()) {
        error = failed->temp->error();
        mails.erase(failed, mails.end());
    }
    ParseInParallel(mails);
    const auto unsynced =
        std::find_if(mails.begin(), mails.end(), [](const Mail& mail) { return !mail.temp->Sync(); });
    if (unsynced != mails.end()) {
        error = unsynced->temp->error();
        mails.erase(unsynced, mails.end());
    }
    return mails;
}

} // namespace transport
