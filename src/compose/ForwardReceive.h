#pragma once
// The forwarding side of a receive run without a window: the builder the run calls for every
// stored mail, reading the folder's forwarding settings as the mail arrives, and the queue sent
// once the run is over. The main window and velm-tool both use it.

#include <filesystem>
#include <functional>
#include <string>

#include "common/MailRecords.h"
#include "compose/ForwardMail.h"
#include "store/ListSet.h"

namespace compose {

// Queues the forward of one mail stored in the folder of `listId` (nothing when the folder does
// not forward it).
using ReceiveForwarder = std::function<void(const common::CMailHeader& header, int listId)>;

// The folders are copied now: the forwarder runs on the receive thread and never touches the
// lists. `env.secrets` must outlive it. `refused`, when given, hears why a mail of a forwarding
// folder was not forwarded.
ReceiveForwarder MakeReceiveForwarder(const store::ListSet& lists, const ForwardEnvironment& env,
                                      std::function<void(const std::string& reason)> refused = {});

} // namespace compose
