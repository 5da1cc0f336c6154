#pragma once
// Commands that only the main window's keys run. Their ids lie in 64600-64699, a range that no
// stored file, button, menu or popup uses, so a key's command never meets a saved one.

namespace mainwnd {

inline constexpr int kKeySetHomePosition = 64600;  // the selected web tab's page becomes the home page
inline constexpr int kKeySelectWebTab = 64601;     // 64601-64608: tabs 1 to 8
inline constexpr int kKeySelectLastWebTab = 64609; // the last tab
inline constexpr int kKeyNextWebTab = 64610;       // wrapping round
inline constexpr int kKeyPrevWebTab = 64611;
inline constexpr int kKeyDeleteWebTab = 64612;    // the selected tab, after asking
inline constexpr int kKeyShowFirstFolder = 64613; // the first folder current, in the folder view
inline constexpr int kKeyShowPending = 64614;     // the pending items' view
inline constexpr int kKeyFocusQuickSearch = 64615;
inline constexpr int kKeyFocusCurrentList = 64616; // the control of the shown list
inline constexpr int kKeyFocusWebBrowser = 64617;  // the selected web tab's browser
inline constexpr int kKeyFocusFolderTree = 64618;
inline constexpr int kKeyGoToTypedUrl = 64619;     // the selected tab to the address typed into the combo
inline constexpr int kKeyQuickFind = 64620;        // the quick search, the focus kept in its field
inline constexpr int kKeySelectPrevFolder = 64621; // the folder tree's row above
inline constexpr int kKeySelectNextFolder = 64622; // the folder tree's row below

} // namespace mainwnd
