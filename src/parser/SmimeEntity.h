#pragma once
// Reads the S/MIME layer of a MIME entity as stored: a PKCS #7 body ("application/pkcs7-mime",
// signed or enveloped) or a "multipart/signed" whose first part is signed byte for byte as it
// stands and whose second part is the signature. Nothing is copied but the decoded PKCS #7 bytes.

#include <string>
#include <string_view>

namespace parser {

struct SmimeEntity {
    enum class Kind { kPlain, kPkcs7, kMultipartSigned };
    Kind kind = Kind::kPlain;
    std::string_view header; // the header block, without the blank line behind it
    std::string_view body;
    std::string from;            // the From field's value, unfolded; empty when there is none
    std::string blob;            // the PKCS #7 bytes: the body or the signature part, decoded
    std::string_view signedPart; // multipart/signed: the first part, header and body
};

SmimeEntity ReadSmimeEntity(std::string_view bytes);

// The header block without the fields that describe the content (Content-*), for putting an
// unwrapped inner entity behind it.
std::string HeaderWithoutContentFields(std::string_view header);

} // namespace parser
