#pragma once
// The controls of the web-mail page in the main window; a button's id is its command.

namespace reading {

inline constexpr int kWebMailBrowser = 1632;
inline constexpr int kWebTabs = 1622;
inline constexpr int kWebAddressCombo = 1287;
inline constexpr int kWebFavorites = 1623;
inline constexpr int kWebHome = 1029;
inline constexpr int kWebSignature1 = 1803;
inline constexpr int kWebSignature2 = 1809;
inline constexpr int kWebSignature3 = 1810;
inline constexpr int kWebAddressList = 1816;
inline constexpr int kWebAddTab = 1423;
inline constexpr int kWebId = 1800;
inline constexpr int kWebPassword = 1801;
inline constexpr int kWebHistory = 1802;
inline constexpr int kWebTabKey = 1804;
inline constexpr int kWebForward = 1805;
inline constexpr int kWebBack = 1806;
inline constexpr int kWebReload = 1807;
inline constexpr int kWebLoading = 1299;

} // namespace reading
