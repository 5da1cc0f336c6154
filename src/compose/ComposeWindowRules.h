#pragma once
// The compose window's rules that need no window: its icon, width, address field heights, the
// wrap width it shows, which rows it shows, and when closing it asks to save.

#include <string>
#include <string_view>

namespace compose {

// The view flags of the compose window (kept by the main window).
enum ComposeViewFlag : int {
    kViewDetailed = 0x1,
    kViewEditorRow = 0x2,
    kViewWrapRow = 0x4,
    kViewPhoneRow = 0x8,
};

// The window's image: reply, reply to all, forward, new mail, redirect by mode; templates,
// drafts, broadcast bodies and pending items their own. A stored item opened again (mode 5) from
// the drafts list is a draft when its file name begins with "N", else a template; from any
// other list it looks like a pending item.
std::string ComposeIconName(int mode, int listId, std::string_view storedFileName);

// The height of an address field in lines: the commas outside double quotes, 1 to 3.
int AddressLineCount(std::string_view addresses);

// The window width for the mail font's stored height: |height| x 47 + 100, within 500-700.
int ComposeWindowWidth(int mailFontHeight);
// A redirect that shows the mail as a page is this much taller.
constexpr int kRedirectPageExtraHeight = 50;

// The wrap width shown at start and used by the send: a stored width outside 10-200 is 72.
int ShownWrapWidth(int storedWidth);

// What decides the rows shown.
struct PaneInput {
    bool feedback = false; // the window sends to the fixed feedback address
    int viewFlags = 0;     // ComposeViewFlag bits
    bool html = false;     // the body is edited as HTML
    int mode = 0;
    bool hasForward = false;   // the window sends a pending copy ("Forward")
    bool redirectPage = false; // a redirect shows the mail as a page
};

struct PaneVisibility {
    bool accountRow = false;
    bool from = false;
    bool toButton = false, toField = false;
    bool ccButton = false, ccField = false;
    bool bccButton = false, bccField = false;
    bool fixedRecipients = false; // the feedback window's fixed To and Cc texts
    bool attachmentRow = false;
    bool replyToRow = false;
    bool subject = false;
    bool body = false;
    bool editorButton = false;
    bool wrapRow = false;
    bool phoneRow = false;
    bool redirectView = false;
};

PaneVisibility ComputePaneVisibility(const PaneInput& input);

// The question closing the window asks: none for a redirect or an unchanged window; for a
// changed broadcast body the broadcast folder's, else the drafts folder's.
std::string CloseQuestion(int mode, bool changed);

} // namespace compose
