// Display names as each path writes them into a header (a forward's From and Reply-To, a reply's
// To, a redirect's Resent-From, recipients taken from the address book), read back by Python's
// email package: the name comes back as it was and the address is the real one.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "addressbook/AddressEntryNames.h"
#include "common/AddressSplit.h"
#include "common/DataFolder.h"
#include "common/HeaderWords.h"
#include "common/MailRecords.h"
#include "common/TextUtil.h"
#include "compose/ForwardMail.h"
#include "compose/HeaderEncoding.h"
#include "compose/OutgoingMail.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace {

using testsupport::TempDir;

constexpr const char* kSender = "sender@example.org";

const struct {
    const char* label;
    std::string name;
} kNames[] = {
    {"at sign", "sender@example.org"},
    {"full stop", "J. R. Doe"},
    {"quote", "Taro \"T\" Yamada"},
    {"backslash", "back\\slash"},
    {"comma", "Doe, John"},
    {"Japanese", "山田 太郎"},
    {"emoji", "笑 😀"},
    {"plain", "Plain Name"},
    {"empty", ""},
};

// The first line of the field and the lines folded under it.
std::string Field(const std::string& header, const std::string& name) {
    const std::string text = "\r\n" + header;
    const std::size_t at = text.find("\r\n" + name + ": ");
    if (at == std::string::npos)
        return {};
    std::size_t end = at;
    do
        end = text.find("\r\n", end + 2);
    while (end != std::string::npos && end + 2 < text.size() &&
           (text[end + 2] == ' ' || text[end + 2] == '\t'));
    return text.substr(at + 2, end - at - 2);
}

// The name a received From line gives the program, as the mail parser reads it.
std::string ReceivedName(const std::string& name) {
    const std::string line = compose::EncodeFromHeader(common::FormatDisplayAddress(name, kSender)).value;
    std::string address, shown;
    common::SplitNameAndAddress(common::DecodeHeaderText(line), address, shown);
    return shown;
}

std::string Headers(const common::SendItemRecord& record) {
    compose::OutgoingMail mail = compose::BuildOutgoingMail(record, {});
    if (!mail.message || !mail.message->FormatMessage())
        return {};
    return mail.message->m_header;
}

struct Written {
    std::string path;
    std::string field; // "From: ..." with its folded lines
    std::string name;  // what must come back
    std::string address;
};

// Python's reading of each field's first address: "name TAB address", one line a field.
std::vector<std::string> PythonRead(const std::vector<Written>& fields) {
    std::string input;
    for (const Written& w : fields)
        input += w.field + "\r\n\f";
    const testsupport::ProcessRun run =
        testsupport::RunProcess({"/usr/bin/python3", "-c",
                                 "import sys, email\nfrom email import policy\n"
                                 "for raw in sys.stdin.read().split('\\f')[:-1]:\n"
                                 "    m = email.message_from_string(raw + '\\r\\n', policy=policy.default)\n"
                                 "    a = m[m.keys()[0]].addresses[0]\n"
                                 "    print(a.display_name + '\\t' + a.addr_spec)\n"},
                                {.input = input});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> lines;
    std::istringstream out(run.out);
    for (std::string line; std::getline(out, line);)
        lines.push_back(line);
    return lines;
}

TEST(DisplayNameHeader, EveryPathWritesNamesThatReadBackWhole) {
    TempDir dir;
    compose::ForwardEnvironment env;
    env.dataFolder = dir.path();
    env.accounts[0].identName = "main";
    env.accounts[0].senderAddress = "bench@localhost";
    compose::ForwardFolder folder;
    folder.server = "main";
    folder.forwarding.options = compose::kForwardOn;
    folder.forwarding.forwardTo = "to@example.jp";
    const std::string redirected = (dir / "R000001_00000000.eml").string();
    testsupport::WriteFile(redirected, "From: a@example.org\r\nSubject: s\r\n\r\nbody\r\n");

    std::vector<Written> written;
    for (const auto& row : kNames) {
        const std::string received = ReceivedName(row.name);

        // A forward without the account's name: the sender's name, or address, before the account's.
        common::CMailHeader header;
        header.fromName = received;
        header.fromAddress = kSender;
        const compose::ForwardPlan plan = compose::PlanForwardMail(header, folder, env);
        ASSERT_TRUE(plan.forwarded) << plan.reason;
        const std::string forward = Headers(plan.record);
        written.push_back({std::string(row.label) + " / "
                                                    "forward From",
                           Field(forward, "From"), row.name.empty() ? kSender : row.name, "bench@localhost"});
        if (!row.name.empty())
            written.push_back({std::string(row.label) + " / "
                                                        "forward Reply-To",
                               Field(forward, "Reply-To"), row.name, kSender});

        // A reply goes to the sender as the mail named it.
        common::SendItemRecord reply;
        reply.from = "bench@localhost";
        reply.to = common::FormatDisplayAddress(received, kSender);
        written.push_back({std::string(row.label) + " / "
                                                    "reply To",
                           Field(Headers(reply), "To"), row.name, kSender});

        // Address-book recipients, one after another in the To field.
        common::SendItemRecord book;
        book.from = "bench@localhost";
        book.to = common::FormatDisplayAddress(addressbook::QuoteDisplayName(row.name), "book@example.jp") +
                  "," +
                  common::FormatDisplayAddress(addressbook::QuoteDisplayName(row.name), "second@example.jp");
        written.push_back({std::string(row.label) + " / "
                                                    "address book To",
                           Field(Headers(book), "To"), row.name, "book@example.jp"});

        // A redirect names its sender in Resent-From.
        common::SendItemRecord redirect;
        redirect.forward = redirected;
        redirect.mailFrom = "bench@localhost";
        redirect.to = "to@example.jp";
        redirect.fromHeader = common::FormatDisplayAddress(row.name, "bench@localhost");
        written.push_back({std::string(row.label) + " / "
                                                    "redirect Resent-From",
                           Field(Headers(redirect), "Resent-From"), row.name, "bench@localhost"});
    }
    const std::vector<std::string> read = PythonRead(written);
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i)
        EXPECT_EQ(read[i], written[i].name + "\t" + written[i].address)
            << written[i].path << ": " << written[i].field;
}

// Names that need no quoting keep the bytes they had.
TEST(DisplayNameHeader, PlainNamesKeepTheirBytes) {
    EXPECT_EQ(compose::EncodeDisplayName("Plain Name"), "Plain Name");
    EXPECT_EQ(compose::EncodeDisplayName("山田"), "=?ISO-2022-JP?B?GyRCOzNFRBsoQg==?=");
    EXPECT_EQ(compose::EncodeFromHeader("sender@example.org <bench@localhost>").value,
              "\"sender@example.org\" <bench@localhost>");
}

} // namespace
