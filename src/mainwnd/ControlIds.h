#pragma once
// The ids of the main window's child controls. A command button's id is its command number, so
// these stay with their values: menus, the button table and right-click routing compare them.

namespace mainwnd {

// Large buttons of the button bar (id = command).
constexpr int kBtnReceive = 1021;
constexpr int kBtnNextUnread = 1026;
constexpr int kBtnFolderBack = 1818;
constexpr int kBtnHistoryBack = 1093;
constexpr int kBtnHistoryForward = 1092;
constexpr int kBtnNextItem = 1565;
constexpr int kBtnPrevItem = 1564;
constexpr int kBtnNewMail = 1137;
constexpr int kBtnReply = 20001;
constexpr int kBtnReplyAll = 20004;
constexpr int kBtnForward = 20003;
constexpr int kBtnRedirect = 1608;
constexpr int kBtnSend = 32904;
constexpr int kBtnAddressBook = 32905;
constexpr int kBtnServer = 1091;
constexpr int kBtnFullScreen = 1087;
constexpr int kBtnHtml = 1016;
constexpr int kBtnDelete = 1017;
constexpr int kBtnMark = 1073;
constexpr int kBtnRead = 1018;
constexpr int kBtnUnread = 1028;
constexpr int kBtnPrint = 1037;
constexpr int kBtnSearch = 1022;
constexpr int kBtnHelp = 1167;
constexpr int kBtnSettings = 1025;
constexpr int kBtnBackupList = 32893; // backs up the shown list

// The bar's frame line and its group separators.
constexpr int kBarFrame = 1088;
constexpr int kBarSeparator1 = 1143;
constexpr int kBarSeparator2 = 1144;
constexpr int kBarSeparator3 = 1145;
constexpr int kBarSeparator4 = 1146;
constexpr int kBarSeparator5 = 1147;

// Side panel.
constexpr int kFolderTree = 1086;
constexpr int kQuickSearchButton = 1111;
constexpr int kQuickSearchEdit = 1110;
constexpr int kSideSplitBar = 1112; // between the tree and the lower part (drag mode 3)
constexpr int kHideToolViewButton = 1165;
constexpr int kThemedSideTabs = 1620;
constexpr int kPlainSideTabs = 1621;
constexpr int kNoGroupNote = 1150;
constexpr int kCalendar = 1276;
constexpr int kHolidayLink = 1292;
constexpr int kTreeAuxList1 = 1166;
constexpr int kTreeAuxList2 = 1168;
constexpr int kTreeAuxList3 = 1808;

// Splitters of the list area.
constexpr int kVerticalSplitBar = 1106; // drag mode 2
constexpr int kContentSplitBar = 1107;  // the bar above the content view, drag mode 1

// Lists that are controls of their own (the list panes' ids are their list ids).
constexpr int kAddressList = 1260;
constexpr int kGroupList = 1261;
constexpr int kJunkSenderList = 1074;
constexpr int kRosterList = 1817;
constexpr int kSendBoxList = 1036;

// Content views.
constexpr int kContentBrowser = 10000;
constexpr int kTextView = 1600;

// Draft editing buttons.
constexpr int kDraftEdit = 1080;
constexpr int kDraftSave = 1081;
constexpr int kDraftCancel = 1082;
constexpr int kDraftKeepOnSend = 1083;
constexpr int kDraftPrint = 1393;
constexpr int kDraftInsertMode = 1157;

// The list rebuild's commands and the opening of a draft, sent or pending item.
constexpr int kCmdRebuildAllLists = 1049;
constexpr int kCmdRebuildCurrentList = 32874;
constexpr int kCmdRebuildAccountLists = 32894;
constexpr int kCmdRebuildNothing = 32875; // a menu entry without an effect
constexpr int kCmdEditSendItem = 1050;
constexpr int kCmdEditPendingItem = 1619;

// Status line.
constexpr int kStatusLeft = 1010;
constexpr int kStatusMiddle = 1009;
constexpr int kStatusRight = 1011;
constexpr int kStatusIcon = 1019;
constexpr int kProgressBar = 1015;
constexpr int kSaveAttachments = 1175;
// "添付ファイルを保存(&F)...": the attachments of the one selected mail or item.
constexpr int kCmdSaveAttachmentsOfRow = 32789;
constexpr int kMailFontLarger = 1173;
constexpr int kMailFontSmaller = 1174;
constexpr int kShowItemAgain = 1424;
constexpr int kToggleContentView = 1425;

// Commands around the content view without a button of their own.
constexpr int kCmdFindInShownPage = 33128;
constexpr int kCmdOpenItemInViewer = 7018;

// S/MIME buttons.
constexpr int kSmimeCertificate = 7032;
constexpr int kSmimeSignedContent = 7033;
constexpr int kSmimeDecrypt = 7034;

// Web mail.
constexpr int kWebMailBrowser = 1632;
constexpr int kWebTabs = 1622;
constexpr int kWebAddressCombo = 1287;
constexpr int kWebFavorites = 1623;
constexpr int kWebHome = 1029;
constexpr int kWebSignature1 = 1803;
constexpr int kWebSignature2 = 1809;
constexpr int kWebSignature3 = 1810;
constexpr int kWebAddressList = 1816;
constexpr int kWebAddTab = 1423;
constexpr int kWebId = 1800;
constexpr int kWebPassword = 1801;
constexpr int kWebHistory = 1802;
constexpr int kWebTabKey = 1804;
constexpr int kWebForward = 1805;
constexpr int kWebBack = 1806;
constexpr int kWebReload = 1807;
constexpr int kWebLoading = 1299;

// Broadcast page.
constexpr int kBcRosterLabel = 1211;
constexpr int kBcSendBoxLabel = 1212;
constexpr int kBcSenderLabel = 1188;
constexpr int kBcRecipientLabel = 1205;
constexpr int kBcSubjectLabel = 1189;
constexpr int kBcBodyLabel = 1215;
constexpr int kBcSender = 1192;
constexpr int kBcRecipient = 1206;
constexpr int kBcSubject = 1604;
constexpr int kBcAttachments = 1422;
constexpr int kBcAttachmentsLabel = 1193;
constexpr int kBcHonorific = 1207;
constexpr int kBcIntervalLabel = 1190;
constexpr int kBcBody = 1603;
constexpr int kBcInterval = 1216;
constexpr int kBcIntervalSpin = 1227;
constexpr int kBcUnique = 1226;
constexpr int kBcRosterCaption = 1202;
constexpr int kBcBodyCaption = 1203;
constexpr int kBcDeleteBody = 1219;
constexpr int kBcBrowseBody = 1210;
constexpr int kBcBrowseRoster = 1208;
constexpr int kBcNewBody = 1200;
constexpr int kBcPreview = 1198;
constexpr int kBcLog = 1199;
constexpr int kBcClearBox = 1184;
constexpr int kBcChangeBody = 1197;
constexpr int kBcSendBox = 1185;
constexpr int kBcCopySelection = 1186;
constexpr int kBcCopyRoster = 1196;
constexpr int kBcStop = 1223;
constexpr int kBcRosterCombo = 1204;
constexpr int kBcBodyCombo = 1182;

// Core commands of the window's menus and context menus.
constexpr int kCmdToggleMainButtons = 64001;
constexpr int kCmdToggleSearchView = 64000;
constexpr int kCmdToggleToolView = 33036;
constexpr int kCmdSelectAll = 1012;
constexpr int kCmdMarkAllRead = 7031;
constexpr int kCmdClearMarks = 1042;
constexpr int kCmdInsertSignature1 = 1813;
constexpr int kCmdInsertSignature3 = 1815;
constexpr int kCmdAddSenderToAddressList = 1048;
constexpr int kCmdItemProperties = 1079;
constexpr int kCmdAddressProperties = 9004;
constexpr int kCmdFolderProperties = 1616; // the folder-tree row's properties

// Deleting and the trash (the delete button 1017 and the draft button 1083 are above).
constexpr int kCmdDeleteAllToTrash = 1013;
constexpr int kCmdDeleteFolderItems = 1039;
constexpr int kCmdRestoreFromTrash = 1040;
constexpr int kCmdPurgeSelected = 1051;
constexpr int kCmdDeleteAllSendItems = 1052;
constexpr int kCmdPurgeSelectedAddresses = 1058;
constexpr int kCmdClearAddressList = 1062;
constexpr int kCmdDeleteAllMail = 20340;
constexpr int kCmdDraftAttributes = 20431;
constexpr int kCmdPurgeAllItems = 32804;

// Remote switching of automatic forwarding.
constexpr int kCmdRemoteControl = 7015;

// FTP: the FTP site of a folder's automatic forwarding.
constexpr int kCmdFtpSite = 1827;

// Junk mail: the junk-sender list and registering senders.
constexpr int kCmdAddSenderToJunkList = 32801;
constexpr int kCmdDeleteAllJunkEntries = 32802;
constexpr int kCmdDeleteJunkEntries = 32803;
constexpr int kCmdCustomizeJunkList = 32873;

// Automatic sorting: the conditions dialog of a folder.
constexpr int kCmdFolderSortingRules = 1613;

// The folder commands of the folder tree's popup (two ids where the menu shows a switch's two
// states); sorting, forwarding, the FTP site and properties are above and below.
constexpr int kCmdBackupTargetOn = 1609;
constexpr int kCmdBackupTargetOff = 32940;
constexpr int kCmdBroadcastRosterToggle = 1614;
constexpr int kCmdCreateSubFolder = 1631;
constexpr int kCmdRenameFolder = 1611;
constexpr int kCmdCustomizeFolder = 1612;
constexpr int kCmdForwardingStart = 1829;
constexpr int kCmdForwardingStop = 1830;
constexpr int kCmdDeleteFolder = 1610;
constexpr int kCmdExcludeOutsideFolder = 1630;
constexpr int kCmdRegisterOutsideFolder = 1628;           // a folder on a fixed drive
constexpr int kCmdRegisterOutsideStartDriveFolder = 1629; // a folder on the program's drive
// A new folder directly under the receive folders (the menu bar's and the tree's own item), and
// the shown folder's customisation (the menu bar).
constexpr int kCmdNewTopFolder = 1617;
constexpr int kCmdNewMailFolder = 32791;
constexpr int kCmdCustomizeShownFolder = 32792;
constexpr int kCmdCustomizeShownFolderToo = 32794;

// The address list and the group pane (the address-book button 32905 is above).
constexpr int kCmdNewAddressEntry = 1027;
constexpr int kCmdChangeItem = 1070;
constexpr int kCmdNewGroupList = 60004;
constexpr int kCmdAddGroupMembers = 60005;
constexpr int kCmdChangeGroupMembers = 60006;
constexpr int kCmdClearAddressMarks = 32800;
constexpr int kCmdFirstAddressMark = 20030; // 20030-20037: address-list marks 1-8
constexpr int kCmdCopyAddressItems = 32797;
constexpr int kCmdCopyAddressCell = 32798;
constexpr int kCmdNewMailToEntries = 1044;
constexpr int kCmdNewMailToGroups = 60008;
constexpr int kCmdMakeGroupFromMail = 1812;
constexpr int kCmdShowAddressList = 32941;

// Importing into the address book.
constexpr int kCmdImportVCard = 32969;
constexpr int kCmdImportContactsFolder = 6624;

// Starting a mail (new mail, reply, reply to all, forward and redirect are buttons above).
constexpr int kCmdNewMailToSender = 20002;
constexpr int kCmdNewMailSignature1 = 60001;
constexpr int kCmdNewMailSignature3 = 60003;
constexpr int kCmdNewTemplateText = 32793;
constexpr int kCmdNewTemplate = 32809;
constexpr int kCmdNewDraft = 32808;
// A new mail to the address in the hand-off file (a "mailto:" start); its number crosses copies.
constexpr int kCmdOpenHandOffFile = 1262;

// The settings dialog (the settings button 1025 is above) and the pages its commands open.
constexpr int kCmdCustomizeScreen = 33107;
constexpr int kCmdCustomizeTreeItems = 7016;
constexpr int kCmdCustomizeListItems = 7017;
constexpr int kCmdMakeSignature = 33111;

// Server operations (the menu item; the button is kBtnServer).
constexpr int kCmdServerOperations = 1161;

// Automatic forwarding and held mail (sending every held mail is the button kBtnSend).
constexpr int kCmdSendSelectedHeld = 1618;
constexpr int kCmdEditForwardSettings = 1615;

// The tray, the "mailto:" handler, the launchers and the program's own dialogs.
constexpr int kCmdMinimizeToTray = 32913;
constexpr int kCmdTrayReceive = 29000;
constexpr int kCmdRegisterMailto = 32908;
constexpr int kCmdLauncherDesktop = 32865;
constexpr int kCmdLauncherApplications = 32866;
constexpr int kCmdLauncherAutostart = 32867;
constexpr int kCmdLauncherDriveRoot = 32872;
constexpr int kCmdAbout = 32776;
constexpr int kCmdUninstallNotes = 33122;
constexpr int kCmdBugReportMail = 32869;

} // namespace mainwnd
