#pragma once
// What the window asks of the mail display, which lives above it: showing the row the user
// selected, and stopping the display work when the run ends or the read state changes.

namespace frame {

class MailDisplayPort {
public:
    virtual ~MailDisplayPort() = default;
    // The selected row of a list of mails (received lists, trash, junk, pending, sent) became the
    // shown one; row -1 when none is selected. False for a list the display does not show.
    virtual bool ShowSelectedRow(int listId, int row) = 0;
    // True while the display worker parses or a request waits; Stop leaves what it does unshown.
    virtual bool IsMailDisplayBusy() const = 0;
    virtual void StopMailDisplay() = 0;
    // The read delay of the shown mail stops: its read state was set by hand.
    virtual void StopReadTimer() = 0;
    // The shown mail is shown as its HTML page (command 1016).
    virtual bool IsHtmlShown() const = 0;
};

} // namespace frame
