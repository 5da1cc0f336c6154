#pragma once
// The main window's commands that start a mail: new mail, reply, forward and redirect are buttons
// (id = command).

namespace compose {

inline constexpr int kBtnNewMail = 1137;
inline constexpr int kBtnReply = 20001;
inline constexpr int kBtnReplyAll = 20004;
inline constexpr int kBtnForward = 20003;
inline constexpr int kBtnRedirect = 1608;
inline constexpr int kCmdNewMailToSender = 20002;
inline constexpr int kCmdNewMailSignature1 = 60001;
inline constexpr int kCmdNewMailSignature3 = 60003;
inline constexpr int kCmdNewTemplateText = 32793;
inline constexpr int kCmdNewTemplate = 32809;
inline constexpr int kCmdNewDraft = 32808;

// A new mail to the address in the hand-off file (a "mailto:" start); its number crosses copies.
inline constexpr int kCmdOpenHandOffFile = 1262;

} // namespace compose
