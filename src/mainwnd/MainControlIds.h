#pragma once
// The ids of the main window's own controls: the button bar's frame, the side panel, the splitters
// and the status line. Layout tables and tests find a control by them.

namespace mainwnd {

// The bar's frame line and its group separators.
inline constexpr int kBarFrame = 1088;
inline constexpr int kBarSeparator1 = 1143;
inline constexpr int kBarSeparator2 = 1144;
inline constexpr int kBarSeparator3 = 1145;
inline constexpr int kBarSeparator4 = 1146;
inline constexpr int kBarSeparator5 = 1147;

// Side panel.
inline constexpr int kFolderTree = 1086;
inline constexpr int kQuickSearchButton = 1111;
inline constexpr int kQuickSearchEdit = 1110;
inline constexpr int kSideSplitBar = 1112; // between the tree and the lower part (drag mode 3)
inline constexpr int kHideToolViewButton = 1165;
inline constexpr int kThemedSideTabs = 1620;
inline constexpr int kPlainSideTabs = 1621;
inline constexpr int kNoGroupNote = 1150;
inline constexpr int kCalendar = 1276;
inline constexpr int kHolidayLink = 1292;
inline constexpr int kTreeAuxList1 = 1166;
inline constexpr int kTreeAuxList2 = 1168;
inline constexpr int kTreeAuxList3 = 1808;

// Splitters of the list area.
inline constexpr int kVerticalSplitBar = 1106; // drag mode 2
inline constexpr int kContentSplitBar = 1107;  // the bar above the content view, drag mode 1

// Status line.
inline constexpr int kStatusLeft = 1010;
inline constexpr int kStatusMiddle = 1009;
inline constexpr int kStatusRight = 1011;
inline constexpr int kStatusIcon = 1019;
inline constexpr int kProgressBar = 1015;

} // namespace mainwnd
