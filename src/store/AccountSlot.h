#pragma once
// Which account slot a record's account name stands for.

#include <string>

#include "common/AppSettings.h"

namespace store {

// The first slot of that name (with an SMTP server when asked; else the default account that
// has one); without a name the chosen default account, else the one DefaultSendAccount offers.
int AccountSlotOf(const common::AppSettings& settings, const std::string& accountName, bool needsSmtpServer);

} // namespace store
