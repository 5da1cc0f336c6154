// Taking a mail out of its S/MIME layers, on arbitrary bytes: no crash, no hang on layers nested
// deep or truncated payloads, and a result that holds together: content only from a layer taken
// out, a verdict only for a signed layer, the content behind the mail's header in what is shown.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "FuzzCheck.h"
#include "parser/SmimeUnwrap.h"

namespace {

void Require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // No system anchors: the run stays the same on every machine.
    static platform::CertStore store(fuzzcheck::Scratch() / "Certs", false);
    const std::string_view mail(reinterpret_cast<const char*>(data), size);
    const parser::SmimeUnwrapResult result = parser::UnwrapSmime(mail, store);
    Require(result.isSmime || (result.content.empty() && result.error != 0), "content from a plain mail");
    Require(!result.decrypted, "decrypted without a key");
    Require(result.isSigned || result.chain.empty(), "a signer without a signature");
    const std::string shown = parser::ShownMail(result);
    Require(shown.empty() == result.content.empty(), "shown mail without content");
    Require(std::string_view(shown).ends_with(result.content), "content not behind the header");
    Require(result.header.size() <= size, "a header longer than the mail");
    return 0;
}
