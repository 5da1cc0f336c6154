#pragma once
// Which child controls the main window makes, in the order it makes them: each control's id,
// kind, group, style, caption, image and spoken name. The button bar's buttons take caption and image from
// the button table.

#include <vector>

namespace mainwnd {

enum class ControlFamily {
    LargeButton,           // the button bar: 32x32 image above the caption
    SmallButton,           // 16x16 image, flat
    FramedButton,          // 16x16 image with a frame, optional caption
    FramedLargeIconButton, // 32x32 image with a frame
    Static,                // a text label (or a sunken frame line)
    IconStatic,            // an image label
    Edit,                  // a one-line or multi-line edit field
    TextView,              // the read-only text content view
    Combo,                 // an editable drop-down
    ExtendedCombo,         // a drop-down list with images
    CheckBox,
    Tab,       // the plain tab bar
    ThemedTab, // the tab bar of the themed look, fixed-width tabs
    Separator, // the split bars
    GradientCaption,
    ReportList,
    MonthCalendar,
    AnimatedPicture, // the loading indicator
    Progress,
    BrowserPlace, // an empty place that the browser library fills
    Spin,         // up and down arrows stepping the number of the control before it
    Link,         // the holiday link
};

// A control exists always, only with the web-mail tree item, or only with the broadcast item.
enum class ControlGroup { Always, WebMail, Broadcast };

// Style bits of a control.
namespace style {
constexpr unsigned kVisible = 1u << 0;    // shown when made
constexpr unsigned kRight = 1u << 1;      // text right-aligned
constexpr unsigned kVCenter = 1u << 2;    // text vertically centred
constexpr unsigned kSingleLine = 1u << 3; // one line, no word wrap, "&" shown as it stands
constexpr unsigned kEdge = 1u << 4;       // a thin frame
constexpr unsigned kSunken = 1u << 5;     // a sunken frame (the button bar's lines)
constexpr unsigned kReadOnly = 1u << 6;
constexpr unsigned kMultiLine = 1u << 7;
constexpr unsigned kDigits = 1u << 8;
constexpr unsigned kTabsTop = 1u << 9;     // tabs above the pages, else below
constexpr unsigned kNoHeader = 1u << 10;   // a list without column headings
constexpr unsigned kSorted = 1u << 11;     // items kept in ascending order
constexpr unsigned kMailFont = 1u << 12;   // takes the mail font instead of the window font
constexpr unsigned kScrollBars = 1u << 13; // both scroll bars: long lines scroll instead of wrapping
constexpr unsigned kNoScroll = 1u << 14;   // a list without scroll bars
} // namespace style

struct ControlDef {
    int id;
    ControlFamily family;
    ControlGroup group = ControlGroup::Always;
    unsigned style = 0;
    const char* caption = nullptr; // with "&" before a mnemonic letter
    const char* icon = nullptr;    // resources::Icon name
    int columns = 0;               // report lists: untitled columns made with the list
    // A spoken name for a control that has neither caption nor tool-tip text; null when the
    // control needs none (a decorative line).
    const char* spokenName = nullptr;
};

// Every control in creation order.
const std::vector<ControlDef>& MainControlTable();
// The row of a control id; null for an id that is no control of the table.
const ControlDef* FindControlDef(int id);

} // namespace mainwnd
