#pragma once
// The mail display's controls and commands in the main window. A button's id is its command.

namespace reading {

// Buttons: full screen, the HTML view and printing.
inline constexpr int kBtnFullScreen = 1087;
inline constexpr int kBtnHtml = 1016;
inline constexpr int kBtnPrint = 1037;

// Content views.
inline constexpr int kContentBrowser = 10000;
inline constexpr int kTextView = 1600;

// The draft's print button.
inline constexpr int kDraftPrint = 1393;

// Around the content view.
inline constexpr int kSaveAttachments = 1175;
inline constexpr int kMailFontLarger = 1173;
inline constexpr int kMailFontSmaller = 1174;
inline constexpr int kShowItemAgain = 1424;
inline constexpr int kToggleContentView = 1425;
inline constexpr int kCmdFindInShownPage = 33128;

// S/MIME buttons.
inline constexpr int kSmimeCertificate = 7032;
inline constexpr int kSmimeSignedContent = 7033;
inline constexpr int kSmimeDecrypt = 7034;

} // namespace reading
