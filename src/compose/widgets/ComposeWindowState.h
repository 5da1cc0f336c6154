#pragma once
// What outlives one compose window: whether one is open, and whether the last window left new
// mail in HTML.

namespace compose {

struct ComposeWindowState {
    bool editing = false;
    bool htmlForNewMail = false;
};

} // namespace compose
