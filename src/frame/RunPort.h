#pragma once
// The run as the window drives it: commands, the receive timer, the settings files, the passwords
// typed, the end of the run, and the few steps of parts above the window.

#include <string>

namespace transport {
class TypedPasswords;
struct ReceivedMailSnapshot;
} // namespace transport

namespace frame {

class RunPort {
public:
    virtual ~RunPort() = default;

    // Posts a command to the window, handled after the current event; runs one now, as a button
    // does.
    virtual void PostCommand(int id) = 0;
    virtual void OnCommand(int id) = 0;
    // Timer 2 of automatic receiving stopped, and started again as at the start of a run.
    virtual void StopReceiveTimer() = 0;
    virtual void ArmReceiveTimer() = 0;
    // Timer 2 started again as after a receive run.
    virtual void RearmReceiveTimer() = 0;
    // Saves the settings files now.
    virtual bool SaveSettings() = 0;
    // The passwords typed in this run (the receive run, the send runs and the server dialog share
    // them), and the received mails a server listing looks the mails of `account` up in (from
    // any thread).
    virtual transport::TypedPasswords& serverTypedPasswords() = 0;
    virtual transport::ReceivedMailSnapshot ReceivedMailSnapshotFor(int account) = 0;
    // A close request, as the window's close box makes it (ends the run when the settings say so).
    virtual void OnCancel() = 0;
    // The broadcast page's roster choice filled again; a folder opened in the desktop's file
    // manager. A window without those parts does nothing.
    virtual void FillRosterCombo() {}
    virtual void OpenFolderInShell(const std::string& /*path*/) {}
};

} // namespace frame
