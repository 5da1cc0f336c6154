#include "transport/ReceiveBatch.h"

#include <algorithm>

#include "common/MailItem.h"
#include "common/TextUtil.h"
#include "parser/MailHeaderRead.h"

namespace transport {

namespace {

// Parsing takes a core each; forcing files to disk mostly waits, so a small machine gets a few
// threads all the same.
std::size_t WorkerCount() {
    return std::clamp<std::size_t>(platform::ProcessorCount(), 4, 8);
}

} // namespace

ReceiveBatch::ReceiveBatch(std::filesystem::path folder, MailWriteFn write, const common::SecretBox* sealWith)
    : m_folder(std::move(folder)), m_write(std::move(write)), m_sealWith(sealWith) {}

ReceiveBatch::~ReceiveBatch() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_workAdded.notify_all();
    m_workers.Wait();
    // Mails never finished keep no file: their temporary files go with them.
}

bool ReceiveBatch::ContainsCaseTwin(const std::string& storedId) const {
    return m_foldedIds.count(common::LowerCaseDbcs(storedId)) != 0;
}

void ReceiveBatch::Add(int number, std::string storedId, bool caseTwin, std::time_t receivedAt,
                       std::unique_ptr<ReceivedMailTemp> temp) {
    if (!m_workersStarted) {
        m_workersStarted = true;
        for (std::size_t i = WorkerCount(); i > 0; --i)
            m_workers.Run([this] { WorkLoop(); });
    }
    m_ids.insert(storedId);
    m_foldedIds.insert(common::LowerCaseDbcs(storedId));
    ++m_count;
    m_bytes += temp->size();
    Mail mail;
    mail.number = number;
    mail.storedId = std::move(storedId);
    mail.caseTwin = caseTwin;
    mail.receivedAt = receivedAt;
    // The file is made and written here, on the session's thread, from bytes it just had in
    // hand: the copy into the file is cheapest so, and the folder sees one writer of new names.
    temp->Complete();
    mail.temp = std::move(temp);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_mails.push_back(std::move(mail));
    }
    m_workAdded.notify_one();
}

void ReceiveBatch::Process(Mail& mail) const {
    if (!mail.temp->written())
        return;
    mail.header.filePath = mail.temp->path().string();
    mail.header.size = static_cast<int64_t>(mail.temp->size());
    mail.body = parser::ReadReceivedMail(mail.header.filePath, mail.temp->bytes(), mail.header);
    if (m_sealWith && mail.temp->Seal(*m_sealWith))
        mail.header.flags |= common::kMailFlagScrambled;
    mail.temp->Sync();
}

void ReceiveBatch::WorkLoop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (true) {
        m_workAdded.wait(lock, [this] { return m_stopping || m_nextToProcess < m_mails.size(); });
        if (m_stopping)
            return;
        // A deque keeps its elements in place while the session adds and takes others.
        Mail& mail = m_mails[m_nextToProcess++];
        lock.unlock();
        Process(mail);
        lock.lock();
        mail.processed = true;
        m_workDone.notify_one(); // only the session waits for it
    }
}

std::vector<ReceiveBatch::Mail> ReceiveBatch::Take(bool all, std::string& error) {
    std::vector<Mail> mails;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_workDone.wait(lock, [this, all] {
            if (m_mails.empty())
                return true;
            return all ? std::all_of(m_mails.begin(), m_mails.end(),
                                     [](const Mail& mail) { return mail.processed; })
                       : m_mails.front().processed;
        });
        while (!m_mails.empty() && m_mails.front().processed) {
            mails.push_back(std::move(m_mails.front()));
            m_mails.pop_front();
            --m_nextToProcess;
        }
    }
    for (const Mail& mail : mails) {
        m_ids.erase(mail.storedId);
        m_foldedIds.erase(m_foldedIds.find(common::LowerCaseDbcs(mail.storedId)));
        --m_count;
        m_bytes -= mail.temp->size();
    }
    const auto failed =
        std::find_if(mails.begin(), mails.end(), [](const Mail& mail) { return !mail.temp->Sync(); });
    if (failed != mails.end()) {
        error = failed->temp->error();
        mails.erase(failed, mails.end());
    }
    return mails;
}

} // namespace transport
