#pragma once
// What one broadcast run needs, gathered from the data folder before it starts: the body file
// read once, the account that sends it (the body's own, else the roster's, else the default send
// account that can send), the
// worker's settings (box, log folder "Doho/Log", the job table of the log, the pace) and the
// source that makes each row's personal mail. The page and velm-tool start their runs from it,
// so both send the same mails the same way.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "addressbook/BroadcastWorker.h"
#include "common/AccountRecords.h"
#include "compose/BroadcastPersonalMail.h"
#include "compose/OutgoingMail.h"
#include "transport/SendServerHost.h"
#include "transport/SmtpBroadcastMailer.h"

namespace compose {

struct BroadcastRunInput {
    std::filesystem::path dataFolder;
    std::filesystem::path box;      // the send box file
    std::filesystem::path bodyPath; // the body file (a send-item record)
    std::string rosterName;
    std::string rosterAccount; // the account the roster sends through; empty when it names none
    bool rosterIsFile = false;
    int intervalSeconds = 0;
    bool honorific = false;
    common::AccountTable accounts;
    OutgoingMailSettings mail;
};

struct BroadcastRunPlan {
    int slot = 0;
    common::CMailAccount account;
    addressbook::BroadcastSettings settings;
    std::shared_ptr<const BroadcastTemplate> body;
    OutgoingMailSettings mail;
    bool honorific = false;
    // The body's attachments that name no readable file; the run sends without them only when the
    // user said so (dropMissingAttachments), asked once before the session opens.
    std::vector<std::string> missingAttachments;
    bool dropMissingAttachments = false;

    // Each row's personal mail; safe to call from the worker's thread.
    addressbook::BroadcastMessageSource MessageSource() const;
};

// Nothing, with the reason in `errorText`, when the body cannot be read or no account can send.
std::optional<BroadcastRunPlan> PlanBroadcastRun(const BroadcastRunInput& input, std::string& errorText);

// The send session of a plan's account; `timeout` 0 keeps the connection's own default.
std::unique_ptr<transport::SmtpBroadcastMailer>
MakeBroadcastMailer(const BroadcastRunPlan& plan, transport::SendServerHost& host, int tlsPort = 465,
                    std::chrono::milliseconds timeout = std::chrono::milliseconds(0));

} // namespace compose
