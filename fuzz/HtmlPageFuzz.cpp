// The page builders on arbitrary HTML and text: no crash, and what they write holds no active
// or remote markup when read back by the same tokenizer a browser's rules describe.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/MailRecords.h"
#include "common/OptionBits.h"
#include "parser/HtmlSanitizer.h"
#include "parser/HtmlTokens.h"
#include "parser/MailPage.h"

namespace {

// Prints the reason and the whole page to stderr, so the offending output appears in the fuzzer
// log next to the abort.
[[noreturn]] void Fail(const char* what, std::string_view page) {
    std::fprintf(stderr, "%s\n%.*s\n", what, static_cast<int>(page.size()), page.data());
    std::abort();
}

// Every tag of a built page is one the sanitizer keeps, with attributes it writes.
void CheckPage(std::string_view page) {
    size_t pos = 0;
    parser::HtmlToken token;
    while (parser::ReadHtmlToken(page, pos, token)) {
        if (token.kind != parser::HtmlTokenKind::StartTag)
            continue;
        // The one start tag allowed outside the sanitizer's Keep rule is the builder's own UTF-8
        // meta tag, matched by its exact raw text.
        bool ownMeta = token.lowerName == "meta" && token.raw == parser::kUtf8Meta;
        if (!ownMeta && parser::RuleForElement(token.lowerName) != parser::ElementRule::Keep)
            Fail("element kept", page);
        for (const parser::HtmlAttribute& attribute : token.attributes) {
            // Any attribute whose name starts with "on", such as onclick, fails.
            if (attribute.lowerName.rfind("on", 0) == 0)
                Fail("event attribute kept", page);
            // Every attribute value, not only link attributes, is reduced to its canonical URL
            // before its scheme is compared.
            std::string url = parser::CanonicalUrl(attribute.value);
            std::string scheme = parser::UrlScheme(url);
            if (scheme == "javascript" || scheme == "vbscript")
                Fail("script address kept", page);
            if ((attribute.lowerName == "src" || attribute.lowerName == "background") &&
                !(scheme == "file" || scheme == "data" || scheme == "cid"))
                Fail("source not local", page);
        }
    }
}

// Escaped text holds only the links the link maker writes.
void CheckText(std::string_view html) {
    size_t pos = 0;
    parser::HtmlToken token;
    while (parser::ReadHtmlToken(html, pos, token)) {
        if (token.kind == parser::HtmlTokenKind::StartTag) {
            // The only link allowed is an a tag with href plus at most one other attribute, and
            // that one must be target; <a href=x class=y> fails.
            bool link = token.lowerName == "a" && token.Find("href") && token.attributes.size() <= 2 &&
                        (token.attributes.size() == 1 || token.Find("target"));
            bool lineBreak = token.lowerName == "br" || token.lowerName == "div";
            if (!link && !lineBreak)
                Fail("markup from text", html);
        }
        // A stray or comment token fails whatever its content.
        if (token.kind == parser::HtmlTokenKind::Stray || token.kind == parser::HtmlTokenKind::Comment)
            Fail("stray markup from text", html);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    common::CMailHeader header;
    // The subject takes up to 64 input bytes and the To line up to 32, so header text reaches the
    // page too; substr shortens them for shorter inputs.
    header.subject = std::string(input.substr(0, 64));
    header.toLine = "To: " + std::string(input.substr(0, 32));
    common::CParsedMail mail;
    mail.header = &header;
    mail.mode = 0x880;
    mail.attachmentFolder = "/tmp/attf";
    // The second part carries a file name under the attachment folder and the content id "logo".
    mail.parts.resize(2);
    mail.parts[1].name = "/tmp/attf/logo.png";
    mail.parts[1].contentId = "logo";
    parser::PageContext context;
    std::string page = parser::BuildHtmlPage(input, mail, context);
    CheckPage(page);
    // The mismatch check and the non-escaping HtmlToText run only to catch crashes.
    parser::HasLinkMismatch(page);
    parser::HasLinkMismatch(input);
    parser::HtmlToText(input, mail, false);
    CheckText(parser::HtmlToText(input, mail, true));
    CheckText(parser::EscapeTextForHtml(input, true, true));
    CheckText(parser::ConvertTextToHtml(input, common::kOptionMailtoLinks));
    return 0;
}
