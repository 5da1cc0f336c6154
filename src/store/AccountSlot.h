#pragma once
// Which account slot a record's account name stands for.

#include <string>

#include "common/AppSettings.h"

namespace store {

// The first slot of that name (with an SMTP server when asked; else slot 0); without a name the
// default account.
int AccountSlotOf(const common::AppSettings& settings, const std::string& accountName, bool needsSmtpServer);

} // namespace store
