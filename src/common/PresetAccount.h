#pragma once
// The account offered at the very first run: a public web-mail service with its servers filled
// in, which the user completes with an own address on the mail-server page.

#include "common/AccountRecords.h"

namespace common {

constexpr const char* kPresetAccountName = "GMail";
constexpr const char* kPresetAddress = "yourname@gmail.com";
constexpr const char* kPresetPopServer = "pop.gmail.com";
constexpr const char* kPresetSmtpServer = "smtp.gmail.com";
constexpr int kPresetPopPort = 995;
constexpr int kPresetSmtpPort = 465;
// TLS and authentication before sending.
constexpr uint32_t kPresetOptions = 0x70;

// Fills the first free account slot with the preset, unless an account already receives from
// the preset's POP3 server or no slot is free. True when the preset was added.
bool AddPresetAccount(AccountTable& accounts);

} // namespace common
