#pragma once
// The agent of file parts (kind 1): the file's name and media type in the part header and its
// bytes in base64 lines of 72 characters. It also writes the S/MIME signature and signed-data parts.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "mime/CMIMEContentAgent.h"

namespace mime {

// Writes attachments and S/MIME files as base64 parts.
class CAppOctetStream : public CMIMEContentAgent {
public:
    // Bytes read from the file at a time.
    static constexpr std::size_t kBlockSize = 108000;
    // Bytes per base64 line (72 characters).
    static constexpr std::size_t kLineBytes = 54;

    CAppOctetStream() : CMIMEContentAgent(kFilePart) {}

    // Appends the part header (with the file's name) and the file in base64; false when the file
    // does not open for reading, with nothing appended, or when a read fails part way.
    bool AppendPart(std::string_view path, std::string_view parameters, int callerValue, int callerValue2,
                    std::string& body) override;
    // "application/octet-stream".
    std::string GetContentTypeString() const override;
    // The header of a file part: Content-Type with the file's type and name, base64 transfer
    // encoding, then `parameters` (whole header lines) or a Content-Disposition line with the name.
    std::string BuildPartHeader(std::string_view path, std::string_view parameters, int callerValue,
                                bool withName) const override;
    // The header plus the base64 size of the file as it is now.
    std::uintmax_t PartSizeHint(std::string_view path, std::string_view parameters) const override;

    // The S/MIME signature part ("smime.p7s") with the file in base64; false when it cannot be read.
    bool AppendSignaturePart(const std::filesystem::path& path, std::string& body) const;
    // The S/MIME signed-data part ("smime.p7m") with the file in base64; false when it cannot be read.
    bool AppendSignedDataPart(const std::filesystem::path& path, std::string& body) const;
    // `prefix` followed by the file's base64 lines; nothing when the file cannot be read.
    std::optional<std::string> FileToBase64Text(const std::filesystem::path& path,
                                                std::string_view prefix) const;
    // Appends the file as base64 lines of 72 characters, each ended by CR-LF, and a final CR-LF;
    // false when the file does not open (nothing appended) or a read fails (the lines so far stay).
    bool AppendFileBase64(const std::filesystem::path& path, std::string& body) const;

    // The number of characters AppendFileBase64 writes for a file of `fileSize` bytes.
    static std::uintmax_t Base64FileTextSize(std::uintmax_t fileSize);
    // The value that stands in the name parameters for the file at `path`: its name without the
    // folder and without CR or LF; non-ASCII as one "=?ISO-2022-JP?B?...?=" word, or one
    // "=?UTF-8?B?...?=" word when ISO-2022-JP cannot carry it; otherwise "\" and "\"" escaped.
    static std::string EncodeAttachmentName(std::string_view path);

    // The media-type table looked up for a file's extension.
    void SetMimeTypesFile(std::filesystem::path file) { m_mimeTypesFile = std::move(file); }

private:
    std::filesystem::path m_mimeTypesFile = "/etc/mime.types";
};

} // namespace mime
