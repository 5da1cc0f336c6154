#pragma once
// Takes a stored S/MIME mail out of its layers: decrypts enveloped layers with the user's keys,
// checks signed layers (the signature over the content, the signer's chain to a trust anchor, the
// signer's address against the mail's From) and hands back the innermost content.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CertStore.h"
#include "platform/SmimeMessage.h"

namespace parser {

enum class SmimeVerdict { kValid, kInvalid, kCannotCheck };

// "valid", "invalid", "cannot check".
const char* SmimeVerdictWord(SmimeVerdict verdict);
// The verdict as the window shows it.
const char* SmimeVerdictText(SmimeVerdict verdict);

struct SmimeUnwrapResult {
    bool isSmime = false;                              // the mail has a signed or enveloped layer
    bool encrypted = false;                            // an enveloped layer was met
    bool decrypted = false;                            // and opened
    bool isSigned = false;                             // a signed layer was met
    SmimeVerdict verdict = SmimeVerdict::kCannotCheck; // of the signed layers, the worst
    std::string reason;                                // why the verdict is not valid
    std::vector<platform::CertificateFacts> chain;     // the signer's certificate first
    std::string fromAddress;                           // the mail's From address
    // The innermost content as the last layer gave it (decrypted bytes, the signed content, or
    // the signed part of a multipart/signed); empty when nothing could be taken out.
    std::string content;
    // The mail's own header fields without its Content-* fields: the mail to show is they in
    // front of the content (ShownMail).
    std::string header;
    // Why nothing was taken out: a code of common::GetCryptErrorText; 0 when content was.
    uint32_t error = 0;
};

// The mail to show; empty when nothing was taken out.
std::string ShownMail(const SmimeUnwrapResult& result);

// The layers of one mail; deeper than a few layers is not followed.
SmimeUnwrapResult UnwrapSmime(std::string_view mail, platform::CertStore& store);

} // namespace parser
