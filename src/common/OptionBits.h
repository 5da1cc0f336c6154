#pragma once
// The bits of the two option words of the settings ("BpFlag" and "BpFlag2"). Each is set by a
// check box or radio button of the settings dialog unless its comment names another place. The
// words stay plain numbers in AppSettings because the settings file stores them as numbers.

#include <cstdint>

namespace common {

// "BpFlag"
enum Option : uint32_t {
    kOptionHtmlAsHtml = 0x1,              // open HTML mail as HTML
    kOptionReceivePeriodically = 0x2,     // check for new mail every checkIntervalMinutes
    kOptionReceiveAtStart = 0x4,          // check for new mail at start
    kOptionDoubleClickEditsEntry = 0x8,   // a double click in the address list edits (else mails)
    kOptionEditorOnCompose = 0x10,        // start the external editor when a compose window opens
    kOptionStartupPassword = 0x20,        // ask for the start-up password
    kOptionScrambleMailFiles = 0x40,      // store mail files scrambled
    kOptionNoUnreadFolderQuestion = 0x80, // the unread button changes folder without asking
    kOptionCloseToTray = 0x100,           // closing the window hides it to the tray
    kOptionDateSortBothWays = 0x200,      // date columns sort both ways
    kOptionNoHeaderTable = 0x400,         // the content view shows no mail information
    kOptionBackupOnStartDrive = 0x800,    // the backup folder follows the program's drive
    kOptionDateNewestFirst = 0x1000,      // date columns sort one way only, newest first
    kOptionDateOldestFirst = 0x2000,      // date columns sort one way only, oldest first (wins)
    kOptionHideToolView = 0x4000,         // hide the tool view at start
    kOptionEditorOnStartDrive = 0x8000,   // the external editor follows the program's drive
    kOptionMailtoLinks = 0x10000,         // mail addresses in text mail are live mailto links
    kOptionAutoWrap = 0x20000,            // the compose window wraps at "AutoCol" (its own box)
    kOptionDoubleClickFullScreen = 0x40000,
    kOptionDoubleClickDeletes = 0x80000,
    kOptionDoubleClickReplies = 0x100000,
    kOptionDoubleClickRepliesAll = 0x200000,
    kOptionRemoveBlankLines = 0x800000, // the compose window takes out line breaks (its own box)
    kOptionDeleteAfterBackup = 0x1000000,
    kOptionServerListAtOpen = 0x2000000, // the server dialog lists the mailbox when it opens
    kOptionGreyBackedUpMails = 0x4000000,
    kOptionWebHomeAtStart = 0x8000000,
    kOptionWebTabsAtStart = 0x10000000,
    kOptionNoAutoComplete = 0x20000000,        // address completion in the compose window is off
    kOptionNoTrashDeleteQuestion = 0x40000000, // deleting from trash, junk or backup asks nothing
    kOptionShadeSortColumn = 0x80000000,
};

// "BpFlag2"
enum Option2 : uint32_t {
    kOption2NewMailSound = 0x1,    // play newMailSound when new mail arrived
    kOption2ReallyEnd = 0x2,       // the next close ends the run (set before a restart)
    kOption2HideSearchView = 0x4,  // hide the search view at start
    kOption2HideMainButtons = 0x8, // hide the main buttons at start
};

constexpr uint32_t kDefaultOptionsWord = kOptionDateSortBothWays | kOptionDoubleClickFullScreen |
                                         kOptionGreyBackedUpMails | kOptionShadeSortColumn;
static_assert(kDefaultOptionsWord == 0x84040200);
constexpr uint32_t kDefaultOptionsWord2 = kOption2NewMailSound;

} // namespace common
