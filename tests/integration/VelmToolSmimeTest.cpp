// velm-tool smime against the openssl command on mails it made: the verdicts agree with
// `openssl cms -verify` (the chain) and `-noverify` (the signature alone), and what is taken out
// equals what openssl takes out, byte for byte.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "integration/VelmToolRun.h"
#include "support/SmimeMails.h"

namespace {

using testsupport::RunProcess;
using testsupport::RunVelmTool;
using testsupport::SmimeMails;

// Openssl is run by absolute path, so these tests need it installed at that location and do not
// search PATH.
constexpr const char* kOpenssl = "/usr/bin/openssl";

// Opened in binary mode so the bytes compare exactly, with no line-ending translation; a file that
// cannot be opened reads as an empty string.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// With chainToo, the signer's certificate must chain to the fixtures' ca.pem; without it,
// -noverify checks only the signature over the content. Only the exit status is used (0 means it
// holds), so the content goes to /dev/null.
bool OpensslVerifies(const std::filesystem::path& mail, bool chainToo) {
    const SmimeMails& mails = SmimeMails::Get();
    std::vector<std::string> args = {kOpenssl, "cms", "-verify", "-in", mail.string(), "-out", "/dev/null"};
    if (chainToo) {
        args.insert(args.end(), {"-CAfile", (mails / "ca.pem").string()});
    } else {
        args.push_back("-noverify");
    }
    return RunProcess(args).exitCode == 0;
}

// The signed message inside an encrypted one, as openssl decrypts it.
std::filesystem::path OpensslDecrypt(const std::string& name) {
    const SmimeMails& mails = SmimeMails::Get();
    // The output sits beside the fixtures under the mail's name plus a suffix, so each mail has
    // its own file and a second call overwrites it.
    const std::filesystem::path out = mails / (name + ".openssl-decrypted");
    // Decrypts as recipient bob with his certificate and key; for signed-encrypted.eml the result
    // is itself a signed message, which OpensslVerifies can then judge.
    const auto run = RunProcess({kOpenssl, "cms", "-decrypt", "-in", (mails / name).string(), "-recip",
                                 (mails / "bob.pem").string(), "-inkey", (mails / "bob.key").string(), "-out",
                                 out.string()});
    // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return out;
}

// The two booleans are checked against openssl, not against velm-tool, so they pin down what each
// fixture mail really is.
struct Row {
    const char* mail;
    const char* output;  // the lines before the signer
    bool chainHolds;     // openssl cms -verify
    bool signatureHolds; // openssl cms -verify -noverify
};

TEST(VelmToolSmime, VerdictsAgreeWithOpenssl) {
    const SmimeMails& mails = SmimeMails::Get();
    ASSERT_TRUE(mails.ok());
    // Openssl's columns explain each verdict: altered fails both checks, so it is invalid;
    // untrusted keeps its signature but not the chain, so it cannot be checked; other-from passes
    // both, yet velm-tool still calls it invalid.
    const Row rows[] = {
        {"opaque.eml", "signed\nverdict: valid\nsigner: alice\n", true, true},
        {"detached.eml", "signed\nverdict: valid\nsigner: alice\n", true, true},
        {"signed-encrypted.eml", "encrypted\nsigned\nverdict: valid\nsigner: alice\n", true, true},
        {"altered.eml", "signed\nverdict: invalid\nsigner: alice\n", false, false},
        {"untrusted.eml", "signed\nverdict: cannot check\nsigner: mallory\n", false, true},
        // The chain holds, but the certificate is not the sender's.
        {"other-from.eml", "signed\nverdict: invalid\nsigner: alice\n", true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mail);
        // The password is fed on standard input for every row; the encrypted rows need it to
        // decrypt.
        const auto run = RunVelmTool({"smime", mails.dataFolder().string(), (mails / row.mail).string()},
                                     {.input = std::string(SmimeMails::kPassword) + "\n"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // Only as many bytes as the expected text holds are compared, so whatever velm-tool prints
        // after it is not checked.
        EXPECT_EQ(run.out.substr(0, std::string(row.output).size()), row.output) << run.out;
        const std::string name = row.mail;
        // Velm-tool gets the encrypted mail itself, but openssl verifies the inner signed message,
        // so encrypted rows are decrypted by openssl first.
        const std::filesystem::path signedMail =
            name.find("encrypted") != std::string::npos ? OpensslDecrypt(name) : mails / row.mail;
        EXPECT_EQ(OpensslVerifies(signedMail, true), row.chainHolds);
        EXPECT_EQ(OpensslVerifies(signedMail, false), row.signatureHolds);
    }
}

TEST(VelmToolSmime, ContentTakenOutEqualsOpenssl) {
    const SmimeMails& mails = SmimeMails::Get();
    ASSERT_TRUE(mails.ok());
    const std::string password = std::string(SmimeMails::kPassword) + "\n";
    const std::filesystem::path out = mails / "velm.out";

    // With --out, the taken-out content goes to the file and standard output holds only the kind
    // line.
    auto run = RunVelmTool(
        {"smime", mails.dataFolder().string(), (mails / "encrypted.eml").string(), "--out", out.string()},
        {.input = password});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "encrypted\n");
    EXPECT_EQ(ReadAll(out), ReadAll(OpensslDecrypt("encrypted.eml")));

    // Signed inside encrypted: the signed content, as openssl verifies it out of the decryption.
    run = RunVelmTool({"smime", mails.dataFolder().string(), (mails / "signed-encrypted.eml").string(),
                       "--out", out.string()},
                      {.input = password});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The reference takes two openssl steps, decrypt and then verify with -noverify writing the
    // signed content; velm-tool must match it in one call.
    const std::filesystem::path verified = mails / "signed-encrypted.openssl-verified";
    ASSERT_EQ(RunProcess({kOpenssl, "cms", "-verify", "-noverify", "-in",
                          OpensslDecrypt("signed-encrypted.eml").string(), "-out", verified.string()})
                  .exitCode,
              0);
    EXPECT_EQ(ReadAll(out), ReadAll(verified));

    // Opaque: the content as signed.
    run = RunVelmTool(
        {"smime", mails.dataFolder().string(), (mails / "opaque.eml").string(), "--out", out.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadAll(out), ReadAll(mails / "content.txt"));
}

TEST(VelmToolSmime, WithoutTheKeyNothingIsTakenOut) {
    const SmimeMails& mails = SmimeMails::Get();
    ASSERT_TRUE(mails.ok());
    // A wrong password and an empty standard input must both fail with exit 1, yet the kind line
    // is still printed first.
    for (const std::string& input : {std::string("wrong\n"), std::string()}) {
        const auto run = RunVelmTool(
            {"smime", mails.dataFolder().string(), (mails / "encrypted.eml").string()}, {.input = input});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "encrypted\n");
        EXPECT_NE(run.err.find("復号化に失敗しました"), std::string::npos) << run.err;
    }
    // A plain text file is not S/MIME: exit 1 and nothing at all on standard output, not even a
    // kind line.
    const auto plain = RunVelmTool({"smime", mails.dataFolder().string(), (mails / "content.txt").string()});
    EXPECT_EQ(plain.exitCode, 1);
    EXPECT_EQ(plain.out, "");
}

} // namespace
