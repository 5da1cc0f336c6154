#pragma once
// The communication log "Log.txt" of the data folder: one receive or send run's dialogue with the
// mail servers, as Shift-JIS text, for diagnosing a server. It never holds a password.
//
// Secrets: a caller passes "********" (kCommLogMask) in place of any password it sends, and calls
// WriteCommLogSecret for a line whose content the log cannot recognise as secret (the AUTH LOGIN
// user and password lines, the CRAM-MD5 answer). As a safety net, sent data of the forms
// "PASS <x>", "AUTH <mechanism> <x>" and "APOP <user> <x>" is logged with <x> as "********".
//
// Process-wide; every function may be called from any thread.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace common {

// Entry kinds. Any other value writes an "Other" entry.
inline constexpr int kCommLogConnect = 0;
inline constexpr int kCommLogDisconnect = 1;
inline constexpr int kCommLogReceive = 2;
inline constexpr int kCommLogSend = 3;
inline constexpr int kCommLogOther = 4;

inline constexpr const char* kCommLogFileName = "Log.txt";
inline constexpr std::string_view kCommLogMask = "********";

// With `on`, starts the log: "<dataFolder>/Log.txt" is created empty (an earlier log is emptied)
// and the log is on; when the file cannot be created the log stays off. Without `on` the log is
// off and no file is touched. Answers whether the log is on.
bool BeginCommLog(const std::filesystem::path& dataFolder, bool on);

// Ends the log: it is off afterwards. Answers the path of the log file for the caller to open
// with the desktop when it wants to show it; empty when the log was off.
std::filesystem::path EndCommLog();

bool IsCommLogOn();

// Appends one entry while the log is on; does nothing while it is off. A write whose file cannot
// be opened is dropped.
//  connect (0):    "Connect <text>\r\n"
//  disconnect (1): "Disconnect <text>\r\n"
//  receive (2):    "\r\nReceive <n>ﾊﾞｲﾄ\r\n" then CommLogExcerpt(data)
//  send (3):       "\r\nSend <n>ﾊﾞｲﾄ\r\n" then, when n is not 0, CommLogExcerpt(data), secrets masked
//  other:          "Other <n>ﾊﾞｲﾄ <text>\r\n"
// Receive and send data are protocol bytes and go into the file as they came, n being their count.
// For the other kinds the data is the program's own UTF-8 text; it is written in CP932, at most
// 100 bytes of it without splitting a character and "..." after it when it is longer, and n is
// its CP932 byte count.
void WriteCommLog(int kind, std::string_view data);

// Writes the entry of WriteCommLog for `length` bytes of secret data, with "********" shown in
// place of the data.
void WriteCommLogSecret(int kind, std::size_t length);

// The first line of the data as the log shows it: the data up to its first CR LF (or its end),
// then CR LF, then "...\r\n" when anything follows that CR LF.
std::string CommLogExcerpt(std::string_view data);

} // namespace common
