// The body a compose window starts with, by mode, and the caret after the signature's first line.

#include <gtest/gtest.h>

#include "compose/ComposeBody.h"
#include "store/ListIds.h"

namespace {

using compose::BuildComposeBody;

// Each row sets replyKind to mode. listId marks items taken from a stored list, and expected is
// the exact body the builder must return.
struct BodyCase {
    const char* name;
    int mode;
    int listId;
    const char* signature;
    const char* quoteHeader;
    const char* quotedText;
    const char* body;
    bool signatureQuotes;
    const char* expected;
};

// The quote header begins with a CR LF. The expected bodies place it right after the signature, or
// at the very start when there is no signature.
constexpr const char* kHeader = "\r\n----- Original Message -----\r\nSubject: s\r\n";

// signatureQuotes decides whether "[@]" is a marker. When it is set, the text before the first
// marker comes first, then the header and quote, then the text after the second marker; the text
// between the markers is dropped. When it is not set, the markers stay as plain text. A drafts
// item with mode 1 keeps its body plus a CR LF, while with mode 4 and a signature the stored body
// is replaced.
const BodyCase kCases[] = {
    {"NewMailIsTheSignature", 4, 0, "--\r\nTaro\r\n", "", "", "", false, "--\r\nTaro\r\n"},
    {"TemplateIsTheSignature", 6, 0, "sig", "", "", "ignored", false, "sig"},
    {"DraftIsTheSignature", 7, 0, "sig", "", "", "", false, "sig"},
    {"BroadcastPutsItsBodyBeforeTheSignature", 8, 0, "sig", "", "", "body\r\n", false, "body\r\nsig"},
    {"ReplySignatureThenQuote", 1, 0, "sig", kHeader, "> a\r\n> ", "", false,
     "sig\r\n\r\n----- Original Message -----\r\nSubject: s\r\n> a\r\n> "},
    {"ReplyWithoutSignatureStartsWithALineBreak", 2, 0, "", kHeader, "> a", "", false,
     "\r\n\r\n----- Original Message -----\r\nSubject: s\r\n> a"},
    {"MarkerWrapsTheQuote", 3, 0, "Hello\r\n[@]\r\nBye[@]end", kHeader, "> a\r\n", "", true,
     "Hello\r\n\r\n----- Original Message -----\r\nSubject: s\r\n> a\r\nend"},
    {"MarkerWithoutSigQuotesIsPlainText", 1, 0, "Hi[@]Bye", kHeader, "> a", "", false,
     "Hi[@]Bye\r\n\r\n----- Original Message -----\r\nSubject: s\r\n> a"},
    {"SigQuotesWithoutMarkerIsTheUsualOrder", 1, 0, "sig", kHeader, "> a", "", true,
     "sig\r\n\r\n----- Original Message -----\r\nSubject: s\r\n> a"},
    {"StoredItemIsItsBody", 5, store::kSentListId, "", "", "", "stored\r\n", false, "stored\r\n"},
    {"RedirectIsTheMailText", 9, 0, "sig", "", "", "the mail", false, "the mail"},
    {"PendingItemIsItsBody", 11, store::kPendingListId, "", "", "", "held", false, "held"},
    {"PlainDraftsItemKeepsItsBody", 1, store::kDraftsListId, "", "", "", "draft", false, "draft\r\n"},
    {"DraftsItemWithSignatureDropsTheStoredBody", 4, store::kDraftsListId, "sig", "", "", "draft", false,
     "sig"},
};

TEST(ComposeBodyTest, BodyByMode) {
    for (const BodyCase& c : kCases) {
        SCOPED_TRACE(c.name);
        common::SendItemRecord record;
        record.replyKind = c.mode;
        record.listId = c.listId;
        record.signature = c.signature;
        record.quoteHeader = c.quoteHeader;
        record.quotedText = c.quotedText;
        record.body = c.body;
        EXPECT_EQ(BuildComposeBody(record, c.signatureQuotes), c.expected);
    }
}

TEST(ComposeBodyTest, CaretGoesAfterTheFirstLineBreakOfTheSignature) {
    // The caret offset counts bytes: "--\r\n" is 4, text without a break gives its whole 8 bytes,
    // and "署名" is 6 UTF-8 bytes plus the CR LF, 8 in all.
    EXPECT_EQ(compose::SignatureCaretBytes("--\r\nTaro\r\n"), 4u);
    EXPECT_EQ(compose::SignatureCaretBytes("no break"), 8u);
    EXPECT_EQ(compose::SignatureCaretBytes(""), 0u);
    EXPECT_EQ(compose::SignatureCaretBytes("署名\r\nx"), 8u) << "UTF-8 bytes of the first line and CR LF";
}

} // namespace
