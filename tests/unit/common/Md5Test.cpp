/*
 * Checks the MD5 helpers against fixed digest tables and against what Python computes from the
 * same bytes. It covers the one-shot digest, the streaming context, HMAC-MD5 keyed by text and
 * key, and the CRAM-MD5 answer built from a user, a password and a Base64 challenge. The Python
 * runs get every input as hex or Base64 on the command line, so bytes such as NUL, 0xFF or UTF-8
 * reach the script unchanged and each printed line lines up with one row.
 */
#include "common/Md5.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>
#include <vector>

#include "support/Process.h"

using common::CramMd5Response;
using common::HmacMd5;
using common::Md5;
using common::Md5Hex;

namespace {

// Lowercase hex of raw bytes, high nibble first, so the byte 0xAB becomes "ab". This matches what
// Md5Hex and Python's hexdigest print, and lets arbitrary bytes pass through argv.
std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        // The byte is read as unsigned char in the loop, so the shift gives 0 to 15 even for bytes
        // at or above 0x80.
        hex.push_back(kDigits[c >> 4]);
        hex.push_back(kDigits[c & 0x0F]);
    }
    return hex;
}

// Standard padded Base64 through OpenSSL, used to hand challenges to both CramMd5Response and
// Python in the same form.
std::string Encode64(std::string_view bytes) {
    // EVP_EncodeBlock writes four characters for each started group of three bytes, then a NUL.
    // For 7 bytes that is 4 * 3 + 1 = 13 characters of room.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    // The returned count leaves out the NUL, so the resize drops it. An empty input gives n = 0
    // and an empty string.
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// Runs /usr/bin/python3 -c `script` with `args` and answers the lines it printed.
std::vector<std::string> RunPython(const std::string& script, const std::vector<std::string>& args) {
    std::vector<std::string> command = {"/usr/bin/python3", "-c", script};
    command.insert(command.end(), args.begin(), args.end());
    const testsupport::ProcessRun python = testsupport::RunProcess(command);
    // A failed run is reported here but still returns its lines. The callers then check that the
    // line count matches their rows before comparing.
    EXPECT_EQ(python.exitCode, 0) << "python3 failed: " << python.err;
    return testsupport::Lines(python.out);
}

TEST(Md5Test, Rfc1321TestSuite) {
    struct Row {
        std::string input;
        const char* digest;
    };
    const Row rows[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // SCOPED_TRACE puts the input into any failure message, since the seven digests look alike.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        EXPECT_EQ(Md5Hex(Md5(row.input)), row.digest);
    }
}

// Updates before any Init must still hash correctly, and Final must leave the context ready for a
// fresh message without another Init.
TEST(Md5Test, ContextStartsItselfAndIsReusableAfterFinal) {
    common::Md5Context context;
    common::Md5Digest digest;
    // Never started: the first update starts it.
    common::Md5Update(context, "mess");
    common::Md5Update(context, "age digest");
    common::Md5Final(digest, context);
    EXPECT_EQ(Md5Hex(digest), "f96b697d7cb7938d525a2f31aaf161d0");
    // Final cleared it: nothing of "message digest" carries over.
    common::Md5Update(context, "abc");
    common::Md5Final(digest, context);
    EXPECT_EQ(Md5Hex(digest), "900150983cd24fb0d6963f7d28e17f72");
    // Init drops what was added before it.
    common::Md5Update(context, "junk");
    common::Md5Init(context);
    common::Md5Final(digest, context);
    EXPECT_EQ(Md5Hex(digest), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Md5Test, HmacRfc2202TestCases) {
    // Key of the 25 bytes 0x01 through 0x19.
    std::string key4;
    for (int i = 1; i <= 25; ++i)
        key4.push_back(static_cast<char>(i));
    struct Row {
        std::string key;
        std::string text;
        const char* digest;
    };
    // The last two rows use 80-byte keys, longer than MD5's 64-byte block, so the key is hashed
    // first. The last row's text also runs past one block.
    const Row rows[] = {
        {std::string(16, '\x0b'), "Hi There", "9294727a3638bb1c13f48ef8158bfc9d"},
        {"Jefe", "what do ya want for nothing?", "750c783e6ab0b503eaa86e310a5db738"},
        {std::string(16, '\xaa'), std::string(50, '\xdd'), "56be34521d144c88dbb8c733f0e8b3f6"},
        {key4, std::string(50, '\xcd'), "697eaf0aca3a3aea3a75164746ffaa79"},
        {std::string(16, '\x0c'), "Test With Truncation", "56461ef2342edc00f9bab995690efd4c"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "6f630fad67cda0ee1fb1f562db3aa53e"},
    };
    int caseNumber = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE("RFC 2202 test case " + std::to_string(++caseNumber));
        // HmacMd5 takes the text first and the key second, the reverse of the order in these rows.
        EXPECT_EQ(Md5Hex(HmacMd5(row.text, row.key)), row.digest);
    }
}

// HMAC replaces a key longer than the block by its 16-byte MD5 digest. A 65-byte key, one past the
// block, must give the same result as using that digest directly as the key.
TEST(Md5Test, HmacKeyLongerThanBlockIsItsDigest) {
    const std::string key(65, 'k');
    const common::Md5Digest keyDigest = Md5(key);
    const std::string digestKey(keyDigest.begin(), keyDigest.end());
    EXPECT_EQ(HmacMd5("some text", key), HmacMd5("some text", digestKey));
}

// Keys around the block size of 64 bytes, against Python's hmac module.
TEST(Md5Test, HmacKeyLengthsAroundTheBlockSizeMatchPython) {
    const std::string text = "<12345.6789@mail.example.jp>";
    std::vector<std::string> args{Hex(text)};
    std::vector<std::string> keys;
    // 0 and 1 cover the empty and shortest keys, 63/64/65 straddle the block edge where the key is
    // zero-padded or hashed, and 200 is several blocks.
    for (std::size_t length : {0u, 1u, 63u, 64u, 65u, 200u}) {
        std::string key;
        for (std::size_t i = 0; i < length; ++i)
            key.push_back(static_cast<char>(i * 7 + 1));
        keys.push_back(key);
        args.push_back(Hex(key));
    }
    const std::vector<std::string> expected =
        RunPython("import sys, hmac\n"
                  "text = bytes.fromhex(sys.argv[1])\n"
                  "for k in sys.argv[2:]:\n"
                  "    print(hmac.new(bytes.fromhex(k), text, 'md5').hexdigest())\n",
                  args);
    // ASSERT rather than EXPECT, because a short Python output would otherwise index expected out
    // of range below.
    ASSERT_EQ(expected.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE("key of " + std::to_string(keys[i].size()) + " bytes");
        EXPECT_EQ(Md5Hex(HmacMd5(text, keys[i])), expected[i]);
    }
}

// The challenge goes in still Base64-encoded. The answer is Base64 of the user, a blank and the
// lowercase hex HMAC-MD5, as the Python script below builds it.
TEST(Md5Test, CramMd5Rfc2195Example) {
    EXPECT_EQ(CramMd5Response("tim", "tanstaaftanstaaf",
                              "PDE4OTYuNjk3MTcwOTUyQHBvc3RvZmZpY2UucmVzdG9uLm1jaS5uZXQ+"),
              "dGltIGI5MTNhNjAyYzdlZGE3YTQ5NWI0ZTZlNzMzNGQzODkw");
}

TEST(Md5Test, CramMd5MatchesPython) {
    struct Row {
        const char* name;
        std::string user;
        std::string password;
        std::string challenge; // decoded
    };
    const std::string msgId = "<1896.697170952@postoffice.reston.mci.net>";
    // Rows cover UTF-8 and empty passwords, passwords of 64 bytes and longer, and challenges whose
    // Base64 needs one or two '=' pads or none. Others are empty, hold non-ASCII bytes or hold a
    // NUL. The NUL row is built with an explicit length of 7, since a plain literal would stop at
    // the NUL.
    const Row rows[] = {
        {"plain ASCII", "tim", "tanstaaftanstaaf", msgId},
        {"Japanese UTF-8 password", "taro@example.jp", "日本語のパスワード", msgId},
        {"empty password", "tim", "", msgId},
        {"password of 64 bytes", "tim", std::string(64, 'p'), msgId},
        {"Japanese password longer than a block", "hanako", "秘密の合言葉はとても長いものにしておきましょう",
         msgId},
        {"challenge needing one pad", "tim", "secret", "<1.2@x>"},
        {"challenge needing two pads", "tim", "secret", "<12.3@x>"},
        {"empty challenge", "tim", "secret", ""},
        {"challenge with non-ASCII bytes", "tim", "secret", "<\xe3\x81\x82.1@\x82\xa0\x1b$B>"},
        {"challenge holding a NUL byte", "tim", "secret", std::string("<1\0002@x>", 7)},
    };
    // Three arguments per row in row order: hex user, hex password, Base64 challenge. The script
    // walks them in steps of three.
    std::vector<std::string> args;
    for (const Row& row : rows) {
        args.push_back(Hex(row.user));
        args.push_back(Hex(row.password));
        args.push_back(Encode64(row.challenge));
    }
    const std::vector<std::string> expected =
        RunPython("import sys, hmac, base64\n"
                  "a = sys.argv[1:]\n"
                  "for i in range(0, len(a), 3):\n"
                  "    user, key = bytes.fromhex(a[i]), bytes.fromhex(a[i + 1])\n"
                  "    digest = hmac.new(key, base64.b64decode(a[i + 2], validate=True), 'md5').hexdigest()\n"
                  "    print(base64.b64encode(user + b' ' + digest.encode()).decode())\n",
                  args);
    ASSERT_EQ(expected.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        // Row i's encoded challenge sits at args[i * 3 + 2], so CramMd5Response sees the exact
        // Base64 text that Python decoded with validate=True.
        EXPECT_EQ(CramMd5Response(rows[i].user, rows[i].password, args[i * 3 + 2]), expected[i]);
    }
}

TEST(Md5Test, CramMd5ChallengeForms) {
    const std::string challenge = "PDE4OTYuNjk3MTcwOTUyQHBvc3RvZmZpY2UucmVzdG9uLm1jaS5uZXQ+";
    const std::string answer = "dGltIGI5MTNhNjAyYzdlZGE3YTQ5NWI0ZTZlNzMzNGQzODkw";
    // The text after "334 " up to the line end, with blanks around it.
    EXPECT_EQ(CramMd5Response("tim", "tanstaaftanstaaf", "  " + challenge + " \r\n"), answer);

    // Each must give nullopt rather than an answer. Among them are lengths that are not a multiple
    // of four, padding in the middle or three pads, a character outside Base64, an inner blank and
    // leading non-ASCII bytes.
    const char* invalid[] = {
        "abc", "ab=c", "a*bc", "====", "QQ==QQ==", "QQ=", "PDE4 OTYu", "A===", "\x82\xa0QQ"};
    for (const char* text : invalid) {
        SCOPED_TRACE(text);
        EXPECT_EQ(CramMd5Response("tim", "secret", text), std::nullopt);
    }
}

} // namespace
