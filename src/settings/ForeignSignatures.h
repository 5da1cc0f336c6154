#pragma once
// Signatures of the other mail program from a registry export, and their import into the three
// signature slots. A signature kept in a file is read only when the file lies inside the folder
// the user chose as the source, so an export cannot make the program read any file it names.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/AccountRecords.h"
#include "settings/RegistryExport.h"

namespace settings {

inline constexpr int kSignatureTypeText = 1;
inline constexpr int kSignatureTypeFile = 2;
inline constexpr int kMaxForeignSignatures = 100;

struct ForeignSignature {
    std::string name;
    std::string text; // type 1: the text; type 2: the file's contents (empty when not read)
    std::string file; // type 2: the path as the export names it
    int type = 0;
    bool isDefault = false;
    bool checked = false;
    int slot = -1; // 0-2, or -1 while it has none
};

// The file a Windows path names, looked for inside `sourceRoot`: the whole path below the root
// (drive left out), else ever shorter tails of it. Nothing when no such file lies inside the root
// once links are followed.
std::optional<std::filesystem::path> FindFileInsideSource(const std::filesystem::path& sourceRoot,
                                                          std::string_view windowsPath);

// The signatures of the export: those of the default identity's older program, else those of the
// newer one. Up to 100, stopping at the first key without a name; the first three are checked
// and get the slots 0, 1 and 2. Files of type 2 are read inside `sourceRoot` only.
std::vector<ForeignSignature> ListRegistrySignatures(const RegistryExport& exported,
                                                     const std::filesystem::path& sourceRoot);

enum class SignatureImportCheck { Ok, NothingChecked, TooMany, SlotsOverlap };

// Whether the checked rows can be imported; the message of a refusal.
SignatureImportCheck CheckSignatureImport(const std::vector<ForeignSignature>& rows);
const char* SignatureImportMessage(SignatureImportCheck check);

// A row checked without a slot gets the first slot no checked row holds (0 when all are held).
void CheckSignatureRow(std::vector<ForeignSignature>& rows, size_t row);

// Writes the checked rows into their slots: the name and, for types 1 and 2, the body.
void ApplySignatureImport(const std::vector<ForeignSignature>& rows, common::CSignatureSet& signatures);

} // namespace settings
