// The S/MIME layer of stored mail: where a multipart/signed's signed part begins and ends byte for
// byte, what a PKCS #7 body decodes to, the header fields kept in front of an unwrapped mail,
// hostile layers (truncated, nested deep), and the flags a list built from headers gives.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "common/MailRecords.h"
#include "parser/LoadMailMode.h"
#include "parser/MailParser.h"
#include "parser/SmimeEntity.h"
#include "parser/SmimeUnwrap.h"
#include "support/SmimeMails.h"

namespace {

using parser::SmimeEntity;
using testsupport::SmimeMails;

// Binary mode keeps CR LF and every other byte as stored; a file that cannot be opened gives an
// empty string.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One expected layer: the kind found, the signed part byte for byte, and the blob, which is the
// body after its transfer encoding is undone; a field a kind lacks is expected empty.
struct EntityRow {
    const char* name;
    std::string mail;
    SmimeEntity::Kind kind;
    std::string signedPart;
    std::string blob;
};

TEST(SmimeEntity, LayersAreFoundAsStored) {
    // The last line holds "--b" but not at a line start, so it must stay inside the signed part;
    // the part's own trailing CR LF is kept, while the CR LF in front of the next delimiter
    // belongs to that delimiter.
    const std::string part = "Content-Type: text/plain\r\n\r\nline one\r\n--not a delimiter --b\r\n";
    // Where a signature part has no Content-Transfer-Encoding, as in the third row, the blob is
    // its literal text; a mail whose close delimiter is missing is expected as kPlain with both
    // fields empty.
    const EntityRow rows[] = {
        {"detached with CR LF",
         "From: a@example.com\r\nContent-Type: multipart/signed; protocol=\"application/pkcs7-signature\";"
         " boundary=\"b\"\r\n\r\npreamble\r\n--b\r\n" +
             part +
             "\r\n--b\r\nContent-Type: application/pkcs7-signature\r\nContent-Transfer-Encoding: base64"
             "\r\n\r\nMIIB\r\nAA==\r\n--b--\r\n",
         SmimeEntity::Kind::kMultipartSigned, part, std::string("0\x82\x01\x00", 4)},
        {"detached with LF, folded type, delimiter padded",
         "Content-Type: multipart/signed;\n\tboundary=b; protocol=application/pkcs7-signature\n\n--b \n"
         "x\ny\n--b\nContent-Transfer-Encoding: base64\n\nMIIB\n--b--\n",
         SmimeEntity::Kind::kMultipartSigned, "x\ny", "0\x82\x01"},
        {"a longer boundary's lines are not this one's",
         "Content-Type: multipart/signed; "
         "boundary=b\r\n\r\n--b\r\nx\r\n--bb\r\ny\r\n--b\r\n\r\nMIIB\r\n--b--",
         SmimeEntity::Kind::kMultipartSigned, "x\r\n--bb\r\ny", "MIIB"},
        {"no close delimiter: a truncated mail is no signed one",
         "Content-Type: multipart/signed; boundary=b\r\n\r\n--b\r\nx\r\n--b\r\nsignature",
         SmimeEntity::Kind::kPlain, "", ""},
        {"old type name",
         "Content-Type: application/x-pkcs7-mime; smime-type=enveloped-data\r\n"
         "Content-Transfer-Encoding: base64\r\n\r\nMIIB\r\n",
         SmimeEntity::Kind::kPkcs7, "", "0\x82\x01"},
        {"octet stream named smime.p7m",
         "Content-Type: application/octet-stream; name=\"smime.p7m\"\r\n\r\nraw", SmimeEntity::Kind::kPkcs7,
         "", "raw"},
        {"plain mail", "Content-Type: text/plain\r\n\r\nMIIB\r\n", SmimeEntity::Kind::kPlain, "", ""},
        {"header only", "Content-Type: application/pkcs7-mime", SmimeEntity::Kind::kPkcs7, "", ""},
    };
    // SCOPED_TRACE puts the row's name on every failure inside the loop.
    for (const EntityRow& row : rows) {
        SCOPED_TRACE(row.name);
        const SmimeEntity entity = parser::ReadSmimeEntity(row.mail);
        EXPECT_EQ(entity.kind, row.kind);
        EXPECT_EQ(entity.signedPart, row.signedPart);
        EXPECT_EQ(entity.blob, row.blob);
    }
}

TEST(SmimeEntity, ShownMailKeepsTheHeaderButItsContentFields) {
    // The Content-Type field is dropped together with its folded continuation line, and the
    // lower-case content-transfer-encoding is dropped as well, so field names match regardless of
    // case; the other fields keep their order.
    EXPECT_EQ(
        parser::HeaderWithoutContentFields("From: a@example.com\r\nContent-Type: multipart/signed;\r\n"
                                           "\tboundary=b\r\nSubject: s\r\ncontent-transfer-encoding: 7bit\r\n"
                                           "MIME-Version: 1.0\r\n"),
        "From: a@example.com\r\nSubject: s\r\nMIME-Version: 1.0\r\n");
}

TEST(SmimeUnwrap, HostileLayersEndQuietly) {
    const SmimeMails& mails = SmimeMails::Get();
    ASSERT_TRUE(mails.ok());
    platform::CertStore store(mails.certsFolder(), false);
    // Any name the store asks about gets the test password.
    store.SetPasswordSource([](const std::string&) { return std::string(SmimeMails::kPassword); });

    const std::string opaque = ReadAll(mails / "opaque.eml");
    // Half of the stored opaque mail: the result must be neither S/MIME nor partial content.
    const parser::SmimeUnwrapResult truncated =
        parser::UnwrapSmime(opaque.substr(0, opaque.size() / 2), store);
    EXPECT_FALSE(truncated.isSmime);
    EXPECT_TRUE(truncated.content.empty());

    // A signed part that is a multipart/signed again, a thousand times over: a few layers are
    // followed, and each broken signature counts.
    std::string nested = "inner\r\n";
    // Each pass wraps the previous text in a new multipart/signed with boundary b<depth>, so the
    // outermost layer uses b999 and "inner" sits 1000 layers down; each signature body "xx" is
    // unreadable.
    for (int depth = 0; depth < 1000; ++depth)
        nested = "Content-Type: multipart/signed; protocol=\"application/pkcs7-signature\"; boundary=b" +
                 std::to_string(depth) + "\r\n\r\n--b" + std::to_string(depth) + "\r\n" + nested + "\r\n--b" +
                 std::to_string(depth) + "\r\nContent-Type: application/pkcs7-signature\r\n\r\nxx\r\n--b" +
                 std::to_string(depth) + "--\r\n";
    // Despite that depth the result is still marked signed and carries content, and the verdict
    // comes out as kCannotCheck.
    const parser::SmimeUnwrapResult deep = parser::UnwrapSmime("From: a@example.com\r\n" + nested, store);
    EXPECT_TRUE(deep.isSigned);
    EXPECT_EQ(deep.verdict, parser::SmimeVerdict::kCannotCheck) << "no signature could be read";
    EXPECT_FALSE(deep.content.empty());

    // A large body that is no PKCS #7 message at all.
    const std::string large =
        "Content-Type: application/pkcs7-mime\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
        std::string(16 << 20, 'A');
    EXPECT_FALSE(parser::UnwrapSmime(large, store).isSmime);
}

TEST(SmimeUnwrap, ListsFromHeadersMarkSmimeMails) {
    const SmimeMails& mails = SmimeMails::Get();
    ASSERT_TRUE(mails.ok());
    // content.txt is expected to carry none of the three flags.
    const std::pair<const char*, uint32_t> rows[] = {
        {"opaque.eml", common::kHeaderSigned},
        {"detached.eml", common::kHeaderSigned},
        {"encrypted.eml", common::kHeaderEncrypted},
        {"content.txt", 0},
    };
    for (const auto& [name, flags] : rows) {
        SCOPED_TRACE(name);
        // Each file is read header only and in full; both reads must give the same flags, so a
        // header-only read still marks S/MIME mails.
        for (int mode : {parser::LMF_RAWTEXT | parser::LMF_HEADERONLY, parser::LMF_RAWTEXT}) {
            parser::MailParseRequest request;
            request.mode = mode;
            request.mailPath = (mails / name).string();
            std::string text;
            request.textOut = &text;
            request.countAttachmentsOnly = true;
            common::CMailHeader header;
            parser::LoadMailFile(request, header);
            // The mask includes kHeaderHasAttachment, so counting attachments must not set it for
            // any of these four files.
            EXPECT_EQ(header.flags &
                          (common::kHeaderSigned | common::kHeaderEncrypted | common::kHeaderHasAttachment),
                      flags)
                << "mode " << mode;
        }
    }
}

} // namespace
