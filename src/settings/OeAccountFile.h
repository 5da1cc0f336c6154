#pragma once
// The account files of the other mail program (".oeaccount"): XML in UTF-16, one element per
// account setting, numbers written as hexadecimal text. Read through a real decoder, so names in
// any script survive.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "common/AccountRecords.h"

namespace settings {

// The text of every element that holds only text, by its name in lower case (a later element of
// the same name wins). Entities and character references are decoded; comments, processing
// instructions and markup declarations are passed over. The bytes may be UTF-16 of either order
// (with or without a byte-order mark) or UTF-8.
std::map<std::string, std::string> ReadOeAccountElements(std::string_view bytes);

// The account name of a file ("Account_Name"); empty when the file cannot be read or has none.
std::string ReadOeAccountName(const std::filesystem::path& file);

// Fills `account` from the elements of a file: the POP3 and SMTP ports first become 110 and 25,
// then each element found sets its fields; the others keep their values. "SMTP_Use_Sicily" 1 asks
// for SMTP authentication, 2 for authentication with the receive server's settings.
void ApplyOeAccountElements(const std::map<std::string, std::string>& elements,
                            common::CMailAccount& account);
// The same from the file; false (only the port defaults set) when it cannot be read.
bool ReadOeAccountFile(const std::filesystem::path& file, common::CMailAccount& account);

} // namespace settings
