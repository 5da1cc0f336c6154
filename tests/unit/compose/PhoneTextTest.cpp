// The phone preview's text and record.

#include <gtest/gtest.h>

#include "compose/PhoneText.h"

namespace {

TEST(MakePhoneText, WrapsLikeTheMailAfterCollapsingBlankLines) {
    // Width 10 Shift-JIS bytes: five double-byte characters a line.
    EXPECT_EQ(compose::MakePhoneText("あいうえおかきくけこさ\nabc", true, 10, false),
              "あいうえお\r\nかきくけこ\r\nさ\r\nabc");
    // Collapsing must not join the lines the wrap made.
    EXPECT_EQ(compose::MakePhoneText("abcdefghij12\r\n\r\nx\r\ny", true, 10, true), "abcdefghij\r\n12\r\nxy");
    // Nothing asked: line ends only become CR-LF; half-width kana and characters outside any
    // mail character set stay as they are.
    EXPECT_EQ(compose::MakePhoneText("ｶﾅ 😀\n\nz", false, 10, false), "ｶﾅ 😀\r\n\r\nz");
}

TEST(MakeKeitaiMail, SplitsTheSenderName) {
    compose::KeitaiMail mail = compose::MakeKeitaiMail("山田 太郎 <taro@example.jp>", "件名", "本文");
    EXPECT_EQ(mail.sender, "山田 太郎 <taro@example.jp>");
    EXPECT_EQ(mail.senderName, "山田 太郎");
    mail = compose::MakeKeitaiMail("taro@example.jp", "", "");
    EXPECT_EQ(mail.senderName, "");
}

} // namespace
