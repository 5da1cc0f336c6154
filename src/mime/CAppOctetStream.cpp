#include "mime/CAppOctetStream.h"

#include <cstdio>
#include <memory>
#include <sys/stat.h>

#include "common/Base64.h"
#include "common/BodyEncoding.h"
#include "common/PathUtil.h"
#include "common/TextUtil.h"
#include "mime/TextFileCharset.h"

namespace mime {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLineChars = CAppOctetStream::kLineBytes / 3 * 4; // 72

constexpr const char* kSignatureHeader =
    "Content-Type: application/x-pkcs7-signature; name=\"smime.p7s\";\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "Content-Disposition: attachment;\r\n"
    " filename=\"smime.p7s\"\r\n"
    "\r\n";
constexpr const char* kSignedDataHeader =
    "Content-Type: application/x-pkcs7-mime; name=\"smime.p7m\"; smime-type=signed-data\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "Content-Disposition: attachment;\r\n"
    " filename=\"smime.p7m\"\r\n"
    "\r\n";

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// A file opened for reading with its size, or nothing for a missing, unreadable or folder path.
struct OpenFile {
    FileHandle handle;
    std::uintmax_t size = 0;
};

std::optional<OpenFile> OpenForReading(const fs::path& path) {
    FileHandle handle(std::fopen(path.c_str(), "rb"));
    if (!handle)
        return std::nullopt;
    struct stat info {};
    // A folder opens on Linux but reads nothing: it is no file to attach.
    if (::fstat(::fileno(handle.get()), &info) != 0 || S_ISDIR(info.st_mode))
        return std::nullopt;
    return OpenFile{std::move(handle), S_ISREG(info.st_mode) ? static_cast<std::uintmax_t>(info.st_size) : 0};
}

// The open file's bytes as base64 lines and a final CR-LF; false when a read fails.
bool WriteBase64(OpenFile& file, std::string& body) {
    const std::uintmax_t need = CAppOctetStream::Base64FileTextSize(file.size);
    if (body.capacity() - body.size() < need)
        body.reserve(body.size() + need);
    auto block = std::make_unique<char[]>(CAppOctetStream::kBlockSize);
    bool ok = true;
    while (true) {
        const std::size_t got = std::fread(block.get(), 1, CAppOctetStream::kBlockSize, file.handle.get());
        if (got > 0)
            // The block is a whole number of 54-byte lines: its lines are those of the whole file.
            common::AppendBase64Lines(body, std::string_view(block.get(), got), kLineChars);
        if (got < CAppOctetStream::kBlockSize) {
            ok = !std::ferror(file.handle.get());
            break;
        }
    }
    body += "\r\n";
    return ok;
}

// Inside a quoted parameter value a backslash or a double quote would end or bend the quoting.
std::string EscapeQuoted(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out;
}

} // namespace

bool CAppOctetStream::AppendPart(std::string_view path, std::string_view parameters, int callerValue,
                                 int /*callerValue2*/, std::string& body) {
    std::optional<OpenFile> file = OpenForReading(fs::path(path));
    if (!file)
        return false;
    body += BuildPartHeader(path, parameters, callerValue, true);
    return WriteBase64(*file, body);
}

std::string CAppOctetStream::GetContentTypeString() const {
    return "application/octet-stream";
}

std::string CAppOctetStream::BuildPartHeader(std::string_view path, std::string_view parameters,
                                             int /*callerValue*/, bool /*withName*/) const {
    const std::string name = EncodeAttachmentName(path);
    const std::string extension = common::GetFileExtOfPath(common::GetFileNameOfPath(path));
    std::string header = "Content-Type: ";
    std::optional<std::string> type = common::GetContentTypeOfExt(extension, m_mimeTypesFile);
    if (type && type->starts_with("text/")) {
        // A text part without its charset is read as US-ASCII; bytes of no known charset are
        // better sent as plain bytes than shown wrongly.
        if (std::optional<std::string> charset = TextFileCharset(std::string(path)))
            *type += "; charset=\"" + *charset + "\"";
        else
            type = GetContentTypeString();
    }
    if (type)
        header += *type + "; name=\"" + name + "\"\r\n";
    else
        header += GetContentTypeString() + "; file=\"" + name + "\"\r\n";
    header += "Content-Transfer-Encoding: base64\r\n";
    if (parameters.empty()) {
        header += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n";
    } else {
        header += parameters;
        // Without its line end the caller's last line would swallow the empty line below, and
        // the base64 text would be read as header lines.
        if (!parameters.ends_with("\r\n"))
            header += "\r\n";
    }
    header += "\r\n";
    return header;
}

std::uintmax_t CAppOctetStream::PartSizeHint(std::string_view path, std::string_view parameters) const {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(fs::path(path), error);
    const std::uintmax_t header = BuildPartHeader(path, parameters, 0, true).size();
    return header + (error ? 2 : Base64FileTextSize(size));
}

bool CAppOctetStream::AppendSignaturePart(const fs::path& path, std::string& body) const {
    std::optional<OpenFile> file = OpenForReading(path);
    if (!file)
        return false;
    body += kSignatureHeader;
    return WriteBase64(*file, body);
}

bool CAppOctetStream::AppendSignedDataPart(const fs::path& path, std::string& body) const {
    std::optional<OpenFile> file = OpenForReading(path);
    if (!file)
        return false;
    body += kSignedDataHeader;
    return WriteBase64(*file, body);
}

std::optional<std::string> CAppOctetStream::FileToBase64Text(const fs::path& path,
                                                             std::string_view prefix) const {
    std::string text(prefix);
    if (!AppendFileBase64(path, text))
        return std::nullopt;
    return text;
}

bool CAppOctetStream::AppendFileBase64(const fs::path& path, std::string& body) const {
    std::optional<OpenFile> file = OpenForReading(path);
    return file && WriteBase64(*file, body);
}

std::uintmax_t CAppOctetStream::Base64FileTextSize(std::uintmax_t fileSize) {
    const std::uintmax_t fullLines = fileSize / kLineBytes;
    const std::uintmax_t rest = fileSize % kLineBytes;
    const std::uintmax_t lastLine = rest == 0 ? 0 : (rest + 2) / 3 * 4 + 2;
    return fullLines * (kLineChars + 2) + lastLine + 2;
}

std::string CAppOctetStream::EncodeAttachmentName(std::string_view path) {
    std::string name;
    for (char c : common::GetFileNameOfPath(path)) {
        if (c != '\r' && c != '\n')
            name += c;
    }
    if (!common::HasNonAscii(name))
        return EscapeQuoted(name);
    bool lossless = false;
    common::Utf8ToCp932ForJis(name, &lossless);
    if (lossless)
        return "=?ISO-2022-JP?B?" + common::Base64EncodeJis(name) + "?=";
    return "=?UTF-8?B?" + common::Base64Encode(name) + "?=";
}

} // namespace mime
