#pragma once
// The POP passwords typed at the prompt in this program run, one an account. They are never
// saved (the prompt's save choice stores a password in the settings instead) and are shared by
// the receive run and the opening of a send server, which may run on different threads.

#include <array>
#include <mutex>
#include <string>

#include "common/AccountRecords.h"

namespace transport {

class TypedPasswords {
public:
    // The password typed for `account`; empty when none (or the slot is out of range).
    std::string Get(int account) const {
        std::lock_guard lock(m_mutex);
        return InRange(account) ? m_passwords[static_cast<std::size_t>(account)] : std::string();
    }
    // Keeps `password` for `account`; an empty one forgets it.
    void Keep(int account, const std::string& password) {
        std::lock_guard lock(m_mutex);
        if (InRange(account))
            m_passwords[static_cast<std::size_t>(account)] = password;
    }

private:
    static bool InRange(int account) { return account >= 0 && account < common::kAccountCount; }

    mutable std::mutex m_mutex;
    std::array<std::string, common::kAccountCount> m_passwords;
};

} // namespace transport
