/*
 * Control ids of the broadcast page. Each value must differ from the others and from the page's
 * kCmd values (1201, 1220, 1222, 1225, 1228, 1230, 1605), or one id would name two controls.
 */
#pragma once
// The controls of the broadcast page in the main window; tests and the page's layout find a
// control by them.

namespace addressbook {

// The roster and send-box lists.
inline constexpr int kRosterList = 1817;
// Changing any value here breaks every layout entry and test that looks its control up by the old
// number.
inline constexpr int kSendBoxList = 1036;

inline constexpr int kBcRosterLabel = 1211;
inline constexpr int kBcSendBoxLabel = 1212;
inline constexpr int kBcSenderLabel = 1188;
inline constexpr int kBcRecipientLabel = 1205;
inline constexpr int kBcSubjectLabel = 1189;
inline constexpr int kBcBodyLabel = 1215;
inline constexpr int kBcSender = 1192;
inline constexpr int kBcRecipient = 1206;
inline constexpr int kBcSubject = 1604;
inline constexpr int kBcAttachments = 1422;
inline constexpr int kBcAttachmentsLabel = 1193;
inline constexpr int kBcHonorific = 1207;
inline constexpr int kBcIntervalLabel = 1190;
inline constexpr int kBcBody = 1603;
inline constexpr int kBcInterval = 1216;
inline constexpr int kBcIntervalSpin = 1227;
inline constexpr int kBcUnique = 1226;
inline constexpr int kBcRosterCaption = 1202;
inline constexpr int kBcBodyCaption = 1203;
inline constexpr int kBcDeleteBody = 1219;
inline constexpr int kBcBrowseBody = 1210;
inline constexpr int kBcBrowseRoster = 1208;
inline constexpr int kBcNewBody = 1200;
inline constexpr int kBcPreview = 1198;
inline constexpr int kBcLog = 1199;
inline constexpr int kBcClearBox = 1184;
inline constexpr int kBcChangeBody = 1197;
inline constexpr int kBcSendBox = 1185;
inline constexpr int kBcCopySelection = 1186;
inline constexpr int kBcCopyRoster = 1196;
inline constexpr int kBcStop = 1223;
inline constexpr int kBcRosterCombo = 1204;
inline constexpr int kBcBodyCombo = 1182;

} // namespace addressbook
