#pragma once
// Small operations on one stored mail: a file name made from a subject, the eight flag digits at
// the end of a mail file name, finding a mail file whose digits changed under us, recognising an
// e-mail address in a text and turning a dropped text with Japanese header labels into a mail.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace common {

// Bits of the mail flags word that the file name codes (besides kHeaderHasHtml 0x20 and
// kHeaderHasAttachment 0x10 of MailRecords.h).
inline constexpr uint32_t kMailFlagRead = 0x1;
inline constexpr uint32_t kMailFlagScrambled = 0x8000;
inline constexpr uint32_t kMailFlagDeletedOnServer = 0x40000;
inline constexpr uint32_t kMailFlagBackedUp = 0x4000000;
// The bits that the name does not code and that a decode takes over from the previous flags word:
// priorities, encrypted, receipt asked, own address in To and Cc, signed.
inline constexpr uint32_t kMailFileKeptFlags = 0x10069C0;

// Which flag digit to write, by the bit each one stands for (digit 1 to 8 in order): read, reply
// state, scrambled, mark, backed up, deleted on the server, HTML, attachment.
inline constexpr uint32_t kDigitRead = 0x1;
inline constexpr uint32_t kDigitReplyState = 0x1000;
inline constexpr uint32_t kDigitScrambled = 0x8000;
inline constexpr uint32_t kDigitMark = 0x8;
inline constexpr uint32_t kDigitBackedUp = 0x4000000;
inline constexpr uint32_t kDigitDeletedOnServer = 0x40000;
inline constexpr uint32_t kDigitHtml = 0x20;
inline constexpr uint32_t kDigitAttachment = 0x10;
inline constexpr uint32_t kAllFlagDigits = kDigitRead | kDigitReplyState | kDigitScrambled | kDigitMark |
                                           kDigitBackedUp | kDigitDeletedOnServer | kDigitHtml |
                                           kDigitAttachment;

// The title given to a mail without a subject.
inline constexpr std::string_view kNoSubjectTitle = "件名なし";

// A path "<folder>/<prefix><title><extension>" for saving a mail under its subject. The title is
// the subject ("件名なし" when empty) with " * / : < > ? \ | and control characters replaced by
// "_" and a leading "." or "-" replaced too, cut between characters so that folder, separator,
// prefix, title and extension count at most 254 Shift-JIS bytes and the title at most
// `maxTitleBytes` (none when 0 or less), and so that the name stays within the 255 bytes a Linux
// file name may take. The extension gets a leading "." when it has none. When something exists
// at that path, a number counting from 0 goes before the extension until the name is free.
// Without a folder the result is the name alone, not numbered. Prefix and extension are cleaned
// the same way, so the name is always one plain file name inside the folder: never ".", "..",
// empty, hidden or holding "/".
std::string MakeMailFileName(std::string_view subject, const std::filesystem::path& folder,
                             std::string_view extension, std::string_view prefix, int maxTitleBytes = 254);

// True when the name (or path) ends in the flag field: at least 13 bytes, "_" the 13th from the end.
bool HasMailFileNameFlags(std::string_view fileName);

// The flags word coded in a mail file name. Digit 1 "1" sets 0x1; digit 2's low four bits are the
// reply state; digit 3 "1" sets 0x8000; digit 4's low four bits are the mark; digit 5 "1" sets
// 0x4000000; digit 6 "1" sets 0x40000; digit 7 "1" sets 0x20 and digit 8 "1" sets 0x10, these two
// only when the settings were not written by another version. Bits 0x10069C0 come from
// `oldFlags`, every other bit from the digits. A name without the flag field gives the kept bits
// alone and leaves `replyState` and `mark` as they were.
uint32_t DecodeMailFileNameFlags(std::string_view fileName, uint32_t oldFlags, int& replyState, int& mark,
                                 bool otherVersionWrote);

// The eight flag digits of a flags word, reply state and mark (a state or mark outside 0-9 is
// written as "0").
std::string EncodeMailFileNameFlags(uint32_t flags, int replyState, int mark);

// "<base>_<eight digits>.eml", the name a new mail file is given. The base is cleaned as a title
// is (forbidden characters, controls, a leading "." or "-") and cut so the name fits 255 bytes.
std::string BuildMailFileName(std::string_view base, uint32_t flags, int replyState, int mark);

// The name (or path) with the digits chosen by `mask` (kDigit... bits) rewritten and the others
// kept. A name without the flag field first gets "_00000000" before its ".eml" (or
// "_00000000.eml" at its end when it has none), so no character of the name is overwritten.
std::string SetMailFileNameFlags(std::string_view fileName, uint32_t flags, int replyState, int mark,
                                 uint32_t mask = kAllFlagDigits);

// True when a file exists at `path` afterwards. When it is missing and its name has the flag
// field, the folder is searched for the same name with other flag digits; exactly one such file
// is moved to `path` (never over an existing file); none or two and more leave everything as is.
bool ResolveMailFileName(const std::filesystem::path& path);

// The byte tests that end an address token. In UTF-8 every byte of 0x80 or above is part of a
// non-ASCII character, which ends a token as a double-byte character does.
// NUL, tab, blank, "," ":" "<" ">", CR, LF or a byte of 0x80 or above.
bool IsAddressDelimiter(char c);
// NUL, tab, blank, "<", ">" or a byte of 0x80 or above.
bool IsAddressDelimiter2(char c);
// NUL, tab, "<", ">".
bool IsAddressDelimiter3(char c);

// The length of an e-mail address at the start of `text` (up to the first IsAddressDelimiter
// byte or the end), 0 when there is none: at most 30 characters before the "@", no more than 260
// in all, a letter or digit first, local part of letters, digits and "_" "." "-" "/", domain
// labels beginning with a letter or digit, and a last label in the top-level-domain table.
size_t ExtractMailAddress(std::string_view text);

// True when `label` (without case) is one of the 244 country codes or 14 generic names of the
// recogniser's fixed table.
bool IsKnownTopLevelDomain(std::string_view label);

// Turns a dropped text into a mail file at `outputPath` (callers use the system temp path
// "Tempx.eml"): the leading lines "送信者: ", "宛先: ", "件名 : ", "日時 : " become From, To,
// Subject and Date (the date in RFC 822 form when it reads as a Japanese date), "Cc: " stays; the
// first other line ends the header and every line after it is copied. The text may be UTF-8 or
// CP932; the mail is written as UTF-8 with CR-LF line ends. False when the text cannot be read
// or the mail cannot be written.
bool ConvertDroppedTextToMail(const std::filesystem::path& textFile, const std::filesystem::path& outputPath);

} // namespace common
