#pragma once
// The codes of the edit-result message that workers, viewer windows and the content view post to
// the main window, and which of them the main window acts on.

namespace mainwnd {

enum EditResultCode {
    kEditResultCancelled = 1,        // "変更をキャンセルしました"
    kEditResultReceiveAccount = 2,   // value: the account to receive from
    kEditResultViewerClosed = 3,     // value: the viewer window
    kEditResultNavigated = 100,      // the content view finished a navigation
    kEditResultShowAgain = 101,      // show the selected mail again
    kEditResultShowRowAddress = 102, // value: the row whose address the content view shows
};

// Whether a posted edit result is acted on: a known code, and for a receive an account index
// that names one of the 50 accounts (the value comes from another thread or window).
bool EditResultAccepted(int code, int value);

} // namespace mainwnd
