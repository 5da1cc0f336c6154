#pragma once
// What opening the send server needs of the program around it: the POP password prompt, the
// passwords typed in this run and the settings. The compose window and the broadcast sender
// give one; in the program the prompt is modal to the main window.

#include <string>

#include "transport/ReceiveHost.h"

namespace transport {

class SendServerHost {
public:
    virtual ~SendServerHost() = default;

    // The POP password prompt for `server`; OK, abort or closed, with the save choice.
    virtual PasswordAnswer AskPassword(const std::string& server) = 0;
    // The POP password typed for `account` earlier in this run; empty when none.
    virtual std::string GetTypedPassword(int account) = 0;
    // Keeps `password` as the one typed for `account` in this run; an empty one forgets it.
    virtual void KeepTypedPassword(int account, const std::string& password) = 0;
    // Makes `password` the account's stored POP password and saves the settings at once.
    virtual void StorePopPassword(int account, const std::string& password) = 0;
};

} // namespace transport
