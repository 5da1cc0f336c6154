#pragma once
// The three signature files "sign0.txt" to "sign2.txt" of the mail root: CP932, the first line is
// the signature's name, every further line its text.

#include <filesystem>

#include "common/AccountRecords.h"

namespace common {

enum class SignatureMode { Load = 0, Save = 1, Clear = 2 };

// Load: empties the texts and reads the three files (a missing file is passed over).
// Save: writes the three files; stops at the first file that cannot be written and answers false
// (the caller shows "設定の保存に失敗しました、環境を変えて起動してください").
// Clear: empties the three texts; the names stay.
bool LoadSaveSignatures(SignatureMode mode, CSignatureSet& signatures, const std::filesystem::path& mailRoot);

constexpr const char* kSignatureSaveFailedMessage = "設定の保存に失敗しました、環境を変えて起動してください";

} // namespace common
