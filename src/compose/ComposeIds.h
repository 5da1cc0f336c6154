#pragma once
// The numbers of the compose window: its controls (tests and the commands of later parts find a
// control by them) and the commands its tool bar and buttons carry.

namespace compose {

enum ComposeControl : int {
    kCtlAccountLabel = 1526,
    kCtlAccount = 1527,
    kCtlPriority = 1037,
    kCtlFromLabel = 1521,
    kCtlFrom = 1029,
    kCtlToButton = 1532,
    kCtlTo = 1030,
    kCtlToEdit = 1235,
    kCtlCcButton = 1534,
    kCtlCc = 1034,
    kCtlCcEdit = 1236,
    kCtlBccButton = 1533,
    kCtlBcc = 1060,
    kCtlBccEdit = 1237,
    kCtlFixedTo = 1520,
    kCtlFixedCc = 1522,
    kCtlAttachButton = 1528,
    kCtlAttachments = 1007,
    kCtlAttachList = 1239,
    kCtlReplyToLabel = 1529,
    kCtlReplyTo = 20001,
    kCtlSubjectLabel = 1525,
    kCtlSubject = 1514,
    kCtlBody = 1031,
    kCtlPhoneBody = 1032,
    kCtlHtmlTabs = 1002,
    kCtlExternalEditor = 1158,
    kCtlWrapCheck = 1320,
    kCtlWrapWidth = 1318,
    kCtlBlankLinesCheck = 1348,
    kCtlPhonePreview = 1825,
    kCtlSendNow = 1293,
    kCtlSendLater = 1294,
    kCtlStatus = 1075,
    kCtlClock = 1076,
    kCtlInsertMode = 1157,
    kCtlFontLarger = 1173,
    kCtlFontSmaller = 1174,
    kCtlIcon = 1019,
    kCtlRedirectView = 10000,
};

enum ComposeCommand : int {
    kCmdSave = 1390,
    kCmdAttach = 1528,
    kCmdToggleDetail = 1056,
    kCmdToggleHtml = 32952,
    kCmdAddressList = 1415,
    kCmdHelp = 1053,
};

// The clock's timer.
constexpr int kClockTimerId = 33;
constexpr int kClockIntervalMs = 1000;

} // namespace compose
