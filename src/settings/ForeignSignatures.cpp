/*
 * Reads another mail program's signatures out of a registry export and moves the chosen ones into
 * the signature slots. ListRegistrySignatures first picks the signatures key and builds one row
 * per sub-key. For file signatures it resolves the exported Windows path inside the source folder
 * before reading the file. CheckSignatureRow, CheckSignatureImport and SignatureImportMessage then
 * keep the user's checks and slot choices in order, and ApplySignatureImport writes the rows. The
 * rows carry all state between these calls. A slot outside 0 to kSignatureCount-1 is never written
 * or counted as held.
 */
#include "settings/ForeignSignatures.h"

#include <cstdlib>

#include "common/AtomicFile.h"
#include "platform/Codepage.h"

namespace settings {

namespace {

namespace fs = std::filesystem;

// A signature file is a few lines; a bigger file is not read whole into a signature.
constexpr uintmax_t kMaxSignatureFileBytes = 1 << 20;

// Splits on both kinds of separator and drops empty parts, "." and a leading drive; ".." is kept
// and left to LiesInside. Example: "C:\Sig\\a.txt" gives {"Sig", "a.txt"}. The loop runs until pos
// passes the end so the last part is taken, and a trailing separator only adds an empty part that
// is dropped.
std::vector<std::string> PathParts(std::string_view windowsPath) {
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos <= windowsPath.size()) {
        size_t end = windowsPath.find_first_of("\\/", pos);
        if (end == std::string_view::npos)
            end = windowsPath.size();
        std::string part(windowsPath.substr(pos, end - pos));
        // The drive ("C:") names nothing inside the copied tree.
        const bool drive = parts.empty() && part.size() == 2 && part[1] == ':';
        if (!part.empty() && part != "." && !drive)
            parts.push_back(std::move(part));
        pos = end + 1;
    }
    return parts;
}

// Both paths are resolved with links and ".." followed, so a link pointing out of the root fails.
// A path that does not exist also fails. An empty relative path means none exists, and a leading
// ".." means the file lies outside.
bool LiesInside(const fs::path& file, const fs::path& root) {
    std::error_code ec;
    const fs::path realFile = fs::canonical(file, ec);
    if (ec)
        return false;
    const fs::path realRoot = fs::canonical(root, ec);
    if (ec)
        return false;
    const fs::path relative = realFile.lexically_relative(realRoot);
    return !relative.empty() && *relative.begin() != ".." && relative.is_relative();
}

std::string SignatureFileText(const fs::path& file) {
    std::error_code ec;
    // A size that cannot be read fails here as well, so the file is not read.
    if (fs::file_size(file, ec) > kMaxSignatureFileBytes || ec)
        return {};
    const std::optional<std::string> bytes = common::ReadFileBytes(file);
    if (!bytes)
        return {};
    // The byte order mark decides: UTF-16LE is converted and a UTF-8 mark is stripped. Otherwise
    // the bytes are kept as UTF-8 if they convert without loss, else read as code page 932.
    if (bytes->starts_with("\xFF\xFE"))
        return platform::ToUtf8(std::string_view(*bytes).substr(2), "UTF-16LE");
    if (bytes->starts_with("\xEF\xBB\xBF"))
        return bytes->substr(3);
    bool lossless = false;
    std::string utf8 = platform::ToUtf8(*bytes, "UTF-8", &lossless);
    return lossless ? utf8 : platform::Cp932ToUtf8(*bytes);
}

// The signatures key: the default identity's, else the newer program's own.
std::string SignaturesKey(const RegistryExport& exported) {
    // With no default identity, or no signatures key under it, falls back to the newer program's
    // key whether or not the export holds that key.
    const std::string identity = exported.Text("Identities", "Default User ID");
    if (!identity.empty()) {
        const std::string key =
            "Identities\\" + identity + "\\Software\\Microsoft\\Outlook Express\\5.0\\signatures";
        if (exported.HasKey(key))
            return key;
    }
    return "Software\\Microsoft\\Windows Mail\\signatures";
}

// "Default Signature": up to eight leading "0" left out, the rest read as a decimal number.
int DefaultSignatureNumber(const std::string& text) {
    // Example: "00000002" gives 2. A missing or non-numeric value gives 0 from atoi, which marks
    // the first listed row as the default.
    size_t zeros = 0;
    while (zeros < 8 && zeros < text.size() && text[zeros] == '0')
        ++zeros;
    return std::atoi(text.c_str() + zeros);
}

} // namespace

// Tries the whole path first, then drops leading parts one at a time, so a tree copied with only
// its last folders still matches. For {Users, me, Sig, a.txt} it tries root/Users/me/Sig/a.txt,
// then root/me/Sig/a.txt, down to root/a.txt. The first regular file that resolves inside the root
// is returned.
std::optional<fs::path> FindFileInsideSource(const fs::path& sourceRoot, std::string_view windowsPath) {
    const std::vector<std::string> parts = PathParts(windowsPath);
    for (size_t first = 0; first < parts.size(); ++first) {
        fs::path candidate = sourceRoot;
        for (size_t i = first; i < parts.size(); ++i)
            candidate /= parts[i];
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec) && LiesInside(candidate, sourceRoot))
            return candidate;
    }
    return std::nullopt;
}

std::vector<ForeignSignature> ListRegistrySignatures(const RegistryExport& exported,
                                                     const fs::path& sourceRoot) {
    const std::string key = SignaturesKey(exported);
    const int defaultNumber = DefaultSignatureNumber(exported.Text(key, "Default Signature"));
    std::vector<ForeignSignature> rows;
    for (const std::string& sub : exported.SubKeys(key)) {
        // Sub-keys after kMaxForeignSignatures rows are not read.
        if (rows.size() >= static_cast<size_t>(kMaxForeignSignatures))
            break;
        const std::string subKey = key + "\\" + sub;
        // A sub-key without a "name" value ends the list; later sub-keys are not read even if they
        // have names.
        if (!exported.Find(subKey, "name"))
            break;
        ForeignSignature row;
        row.name = exported.Text(subKey, "name");
        // A missing type counts as 0. Such a row gets no body, but still sets its slot's name on
        // import.
        row.type = static_cast<int>(exported.Number(subKey, "type").value_or(0));
        row.file = exported.Text(subKey, "file");
        if (row.type == kSignatureTypeText) {
            row.text = exported.Text(subKey, "text");
        } else if (row.type == kSignatureTypeFile) {
            // A file not found inside the root leaves the body empty. The exported path stays in
            // row.file either way.
            if (const std::optional<fs::path> file = FindFileInsideSource(sourceRoot, row.file))
                row.text = SignatureFileText(*file);
        }
        // The default is matched by position in this list, counting from 0.
        row.isDefault = static_cast<int>(rows.size()) == defaultNumber;
        // The first kSignatureCount rows start checked, in slots equal to their position. Later
        // rows start unchecked, without a slot.
        row.checked = rows.size() < static_cast<size_t>(common::kSignatureCount);
        row.slot = row.checked ? static_cast<int>(rows.size()) : -1;
        rows.push_back(std::move(row));
    }
    return rows;
}

SignatureImportCheck CheckSignatureImport(const std::vector<ForeignSignature>& rows) {
    int checked = 0;
    // held marks the slots seen so far; a second checked row in a held slot sets overlap. Rows
    // with out-of-range slots count as checked but hold nothing. Results are tested in order:
    // nothing checked, then too many, then overlap.
    bool held[common::kSignatureCount] = {};
    bool overlap = false;
    for (const ForeignSignature& row : rows) {
        if (!row.checked)
            continue;
        ++checked;
        if (row.slot >= 0 && row.slot < common::kSignatureCount) {
            overlap = overlap || held[row.slot];
            held[row.slot] = true;
        }
    }
    if (checked == 0)
        return SignatureImportCheck::NothingChecked;
    if (checked > common::kSignatureCount)
        return SignatureImportCheck::TooMany;
    return overlap ? SignatureImportCheck::SlotsOverlap : SignatureImportCheck::Ok;
}

const char* SignatureImportMessage(SignatureImportCheck check) {
    switch (check) {
    case SignatureImportCheck::NothingChecked:
        return "インポートするアイテムをチェック（選択）してください";
    case SignatureImportCheck::TooMany:
        return "インポートするアイテムを最大３個までチェック（選択）してください";
    case SignatureImportCheck::SlotsOverlap:
        return "署名の挿入場所に重なりがあります。";
    case SignatureImportCheck::Ok:
        break;
    }
    return "";
}

// A row that already has a slot keeps it even when another checked row holds it; that clash is
// left to CheckSignatureImport. Example: with rows in slots 0 and 1 checked, this row gets 2. Its
// own slot is -1 at this point, so the row never counts itself.
void CheckSignatureRow(std::vector<ForeignSignature>& rows, size_t row) {
    if (row >= rows.size())
        return;
    rows[row].checked = true;
    if (rows[row].slot >= 0)
        return;
    bool held[common::kSignatureCount] = {};
    for (const ForeignSignature& other : rows) {
        if (other.checked && other.slot >= 0 && other.slot < common::kSignatureCount)
            held[other.slot] = true;
    }
    // When every slot is held, 0 is kept, which makes an overlap CheckSignatureImport reports.
    rows[row].slot = 0;
    for (int slot = 0; slot < common::kSignatureCount; ++slot) {
        if (!held[slot]) {
            rows[row].slot = slot;
            break;
        }
    }
}

// Counts and overlaps are not checked here. When two rows share a slot, the later row's values
// stay.
void ApplySignatureImport(const std::vector<ForeignSignature>& rows, common::CSignatureSet& signatures) {
    for (const ForeignSignature& row : rows) {
        if (!row.checked || row.slot < 0 || row.slot >= common::kSignatureCount)
            continue;
        // The name is the first line of its file.
        std::string name = row.name;
        // Line breaks are removed rather than split at: "a\r\nb" becomes "ab".
        std::erase_if(name, [](char c) { return c == '\r' || c == '\n'; });
        signatures.names[static_cast<size_t>(row.slot)] = name;
        // Rows of any other type replace only the name and keep the slot's old text.
        if (row.type == kSignatureTypeText || row.type == kSignatureTypeFile)
            signatures.texts[static_cast<size_t>(row.slot)] = row.text;
    }
}

} // namespace settings
