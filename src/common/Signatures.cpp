/*
 * Reads and writes the numbered signature files that signaturePath names under the mail root.
 * loadOne converts a file from CP932 to UTF-8, takes its first line as the name, and appends every
 * further line to the text with CR-LF. Save writes the reverse: the name on one line, then the
 * text as it stands, converted back to CP932 and written one file at a time.
 */
#include "common/Signatures.h"

#include <string>

#include "common/AtomicFile.h"
#include "common/SettingLine.h"
#include "platform/Codepage.h"

namespace common {
namespace {

std::filesystem::path signaturePath(const std::filesystem::path& mailRoot, int i) {
    return mailRoot / ("sign" + std::to_string(i) + ".txt");
}

void loadOne(const std::filesystem::path& path, std::string& name, std::string& text) {
    auto bytes = ReadFileBytes(path);
    // For a file that cannot be read, the name keeps its old value; in Load the text has already
    // been emptied.
    if (!bytes)
        return;
    name.clear();
    // Lines are taken whole: a long signature line must not gain a line break of its own.
    // Empty lines in the text are kept, so split by hand rather than with ReadCp932Lines.
    std::string utf8 = platform::Cp932ToUtf8(*bytes);
    size_t pos = 0;
    bool first = true;
    while (pos < utf8.size()) {
        // A lone CR, a lone LF or a CR-LF each end a line.
        size_t end = utf8.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = utf8.size();
        std::string_view line = std::string_view(utf8).substr(pos, end - pos);
        // Anything from a NUL byte onward is dropped from that line.
        line = line.substr(0, line.find('\0'));
        if (first) {
            name = std::string(line);
            first = false;
        } else {
            text.append(line);
            // Every text line gets CR-LF, including the last. For example, "N\r\nab" loads the
            // name "N" and the text "ab\r\n". An empty line in the middle adds just "\r\n".
            text += "\r\n";
        }
        // CR-LF is one line end.
        pos = end + ((end + 1 < utf8.size() && utf8[end] == '\r' && utf8[end + 1] == '\n') ? 2 : 1);
    }
}

} // namespace

bool LoadSaveSignatures(SignatureMode mode, CSignatureSet& signatures,
                        const std::filesystem::path& mailRoot) {
    switch (mode) {
    case SignatureMode::Load:
        // Load resets the default choice to the first signature.
        signatures.defaultChoice = 0;
        for (int i = 0; i < kSignatureCount; ++i) {
            signatures.texts[i].clear();
            loadOne(signaturePath(mailRoot, i), signatures.names[i], signatures.texts[i]);
        }
        return true;
    case SignatureMode::Save:
        for (int i = 0; i < kSignatureCount; ++i) {
            // The text is written as it stands, since each of its lines already ends with the
            // CR-LF added on load.
            std::string content = OneLine(signatures.names[i]) + "\r\n" + signatures.texts[i];
            if (!WriteFileAtomically(signaturePath(mailRoot, i), platform::Utf8ToCp932(content)))
                return false;
        }
        return true;
    case SignatureMode::Clear:
        for (std::string& text : signatures.texts)
            text.clear();
        return true;
    }
    // Reached only for a mode value outside the three named ones.
    return false;
}

} // namespace common
